// The message rows of the mail store in the main window's message list:
// MsgItemC rows in the message view box.
#ifndef QRV_APP_MAINMSGLISTHOSTC_H
#define QRV_APP_MAINMSGLISTHOSTC_H

#include "mailstore/MsgListHostC.h"

#include <X11/Intrinsic.h>

class VBoxC;

class MainMsgListHostC : public MsgListHostC {
public:
    ~MainMsgListHostC() override;

    VItemC* CreateMsgItem(MsgC* message) override;
    void UpdateMsgItem(VItemC* item) override;
    void DeleteMsgItem(VItemC* item) override;
    SortMgrC* DefaultSortMgr() override;
    void DeleteMsg(MsgC* message) override;
    void DeleteMsgs(VItemListC& rows) override;
    void DeferMsgBoxRefresh(bool on) override;
    void SortMsgBox() override;
    void AddMsgItem(VItemC* row) override;
    void ShowMsgItems(VItemListC& shown, VItemListC& deleted) override;
    void RemoveAllMsgItems() override;
    void ScrollToMsgItem(VItemC* row) override;
    void ScrollToUnread() override;
    int MsgBoxScrollPosition() override;
    void SetMsgBoxScrollPosition(int position) override;
    void SelectedMsgItems(VItemListC& rows) override;
    void SelectMsgItems(VItemListC& rows) override;
    void StartRestoreScroll(FolderC* folder) override;
    MsgC* ItemMsg(VItemC* row) override;
    VItemC* NextInThread(VItemC* row) override;
    void LinkInThread(VItemC* previous, VItemC* row) override;
    void LoadMsgItemFields(VItemC* row) override;

private:
    VBoxC* Box() const;
    static void RestoreScrollCB(XtPointer host, XtIntervalId* id);

    XtIntervalId restoreTimer = 0;
    FolderC* restoreFolder = nullptr;
};

// Scrolls the box's current view so that the last and then the first
// displayed row that is neither deleted nor read are visible, or the first
// row when there is none such.
void ScrollToFirstUnread(VBoxC* box);

#endif
