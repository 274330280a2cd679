// The message list of the main window as the mail store sees it: the
// message rows (MsgItemC, items of the toolkit's view box, which the mail
// store holds only as VItemC pointers in VItemListC lists), their threads,
// the message box (a VBoxC) with its scrolling and sorting, and the
// undelete dialog (UndelWinC) that holds hidden deleted rows.
// The application installs a host that forwards to its main window; until
// then, and in headless programs and tests, there are no rows and nothing
// is shown.
#ifndef QRV_MAILSTORE_MSGLISTHOSTC_H
#define QRV_MAILSTORE_MSGLISTHOSTC_H

#include "foundation/Installed.h"

class FolderC;
class MsgC;
class VItemC;
class VItemListC;
class SortMgrC;

class MsgListHostC {
public:
    virtual ~MsgListHostC() = default;

    // A new MsgItemC for the message, handed to MainWinC::InitMsgItem; null
    // when there is no main window.
    virtual VItemC* CreateMsgItem(MsgC* message);
    // MsgItemC::UpdateStatus and the row's (virtual) destructor.
    virtual void UpdateMsgItem(VItemC* item);
    virtual void DeleteMsgItem(VItemC* item);
    // The main window's default sort manager; null without a main window.
    virtual SortMgrC* DefaultSortMgr();
    virtual void DeleteMsg(MsgC* message);
    virtual void DeleteMsgs(VItemListC& rows);
    virtual void DeferMsgBoxRefresh(bool on);
    // VBoxC::Sort: the displayed rows sorted again, then refreshed.
    virtual void SortMsgBox();
    virtual void AddMsgItem(VItemC* row);
    // Rebuilds the box from the rows: the shown ones, the deleted ones too
    // unless hideDeleted (then they go to the undelete dialog), sorted.
    virtual void ShowMsgItems(VItemListC& shown, VItemListC& deleted);
    // Empties the box and the undelete dialog.
    virtual void RemoveAllMsgItems();
    // The current view scrolls to the row.
    virtual void ScrollToMsgItem(VItemC* row);
    // With scrollToNew: scrolls to the last and then the first displayed
    // row that is neither deleted nor read.
    virtual void ScrollToUnread();
    virtual int MsgBoxScrollPosition();  // 0
    // Sets the vertical scroll position, lowered to the scroll bar's
    // maximum less the slider size.
    virtual void SetMsgBoxScrollPosition(int position);
    virtual void SelectedMsgItems(VItemListC& rows);
    virtual void SelectMsgItems(VItemListC& rows);
    // Starts the 100 ms timer that runs FolderC::RestoreScroll.
    virtual void StartRestoreScroll(FolderC* folder);
    virtual MsgC* ItemMsg(VItemC* row);  // null
    virtual VItemC* NextInThread(VItemC* row);
    // Makes row the next-in-thread of previous, previous row's previous.
    virtual void LinkInThread(VItemC* previous, VItemC* row);
    // MsgItemC::LoadFields.
    virtual void LoadMsgItemFields(VItemC* row);
};

// The installed one, or the built-in one; never null.
inline MsgListHostC& MsgListHost()
{
    return Installed<MsgListHostC>::Get();
}
// Installs one (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
inline MsgListHostC* SetMsgListHost(MsgListHostC* host)
{
    return Installed<MsgListHostC>::Set(host);
}

#endif
