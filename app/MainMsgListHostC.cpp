// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainMsgListHostC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MsgItemC.h"
#include "app/UndelWinC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/StoreSettingsC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/ViewC.h"

#include <Xm/ScrollBar.h>

// A pending timeout holds this object as its client data, so it must go too: otherwise
// RestoreScrollCB would run on a deleted host.
MainMsgListHostC::~MainMsgListHostC()
{
    if (restoreTimer)
        XtRemoveTimeOut(restoreTimer);
}

static MainWinC* TheMainWindow()
{
    return mailApp ? mailApp->MainWin() : nullptr;
}

VBoxC* MainMsgListHostC::Box() const
{
    // Once the display is gone nothing may reach the box's windows.
    return TheMainWindow() && mailApp->DisplayOpen() ? TheMainWindow()->MsgVBox() : nullptr;
}

// The row is made but not shown; AddMsgItem or ShowMsgItems puts it in the box. Only the main
// window is needed here, so rows can be made even when Box() gives null. Every row handed back to
// this host is cast to MsgItemC, so no other kind of item may be passed in.
VItemC* MainMsgListHostC::CreateMsgItem(MsgC* message)
{
    if (!TheMainWindow())
        return nullptr;
    auto* row = new MsgItemC(message);
    TheMainWindow()->InitMsgItem(row);
    return row;
}

void MainMsgListHostC::UpdateMsgItem(VItemC* item)
{
    if (item)
        static_cast<MsgItemC*>(item)->UpdateStatus();
}

void MainMsgListHostC::DeleteMsgItem(VItemC* item)
{
    if (!item)
        return;
    if (Box())
        Box()->RemoveItem(item);
    // The window's own references to the row are dropped even after the display is gone, when
    // Box() is null, and before the row is freed.
    if (TheMainWindow())
        TheMainWindow()->ForgetRow(item);
    delete static_cast<MsgItemC*>(item);
}

SortMgrC* MainMsgListHostC::DefaultSortMgr()
{
    return TheMainWindow() ? TheMainWindow()->DefaultSortMgr() : nullptr;
}

void MainMsgListHostC::DeleteMsg(MsgC* message)
{
    if (TheMainWindow())
        TheMainWindow()->DeleteMsg(message);
}

void MainMsgListHostC::DeleteMsgs(VItemListC& rows)
{
    if (TheMainWindow())
        TheMainWindow()->DeleteMsgs(rows);
}

void MainMsgListHostC::DeferMsgBoxRefresh(bool on)
{
    if (Box())
        Box()->DeferRefresh(on);
}

void MainMsgListHostC::SortMsgBox()
{
    if (Box())
        Box()->Sort();
}

void MainMsgListHostC::AddMsgItem(VItemC* row)
{
    if (Box() && row)
        Box()->AddItem(row);
}

// Hidden deleted rows wait in the undelete dialog when it exists.
void MainMsgListHostC::ShowMsgItems(VItemListC& shown, VItemListC& deleted)
{
    VBoxC* box = Box();
    if (!box)
        return;
    box->DeferRefresh(true);
    box->AddItems(shown);
    // With deleted rows hidden and no undelete dialog, the deleted rows are put nowhere here and
    // stay with the caller.
    if (!StoreSettings().HideDeleted())
        box->AddItems(deleted);
    else if (UndelWinC* undelete = mailApp->UndelWin())
        undelete->SetItems(deleted);
    box->DeferRefresh(false);
}

void MainMsgListHostC::RemoveAllMsgItems()
{
    if (Box())
        Box()->RemoveAllItems();
    if (mailApp && mailApp->UndelWin())
        mailApp->UndelWin()->Clear();
}

void MainMsgListHostC::ScrollToMsgItem(VItemC* row)
{
    VBoxC* box = Box();
    if (row && box && box->Realized() && box->CurrentView())
        box->CurrentView()->ShowItem(row);
}

static bool IsUnreadRow(VItemC* row)
{
    MsgC* message = static_cast<MsgItemC*>(row)->Msg();
    // A deleted message doesn't count as unread, even if it was never read.
    return !message->IsDeleted() && !message->IsRead();
}

void ScrollToFirstUnread(VBoxC* box)
{
    if (!box || !box->Realized() || !box->CurrentView())
        return;
    const VItemListC& rows = box->DisplayedItems();
    if (rows.Size() == 0)
        return;
    VItemC* first = nullptr;
    VItemC* last = nullptr;
    // One pass finds both ends of the unread rows. With rows 3, 5 and 9 unread, first ends up as
    // row 3 and last as row 9; with a single unread row both are the same.
    for (unsigned i = 0; i < rows.Size(); i++) {
        if (!IsUnreadRow(rows[i]))
            continue;
        if (!first)
            first = rows[i];
        last = rows[i];
    }
    if (!first) {
        box->CurrentView()->ShowItem(rows[0]);
        return;
    }
    // The order matters: the last unread row is brought into view, then the first. When both don't
    // fit, the first has the final say and stays visible.
    box->CurrentView()->ShowItem(last);
    box->CurrentView()->ShowItem(first);
}

void MainMsgListHostC::ScrollToUnread()
{
    ScrollToFirstUnread(Box());
}

int MainMsgListHostC::MsgBoxScrollPosition()
{
    return Box() ? Box()->ScrollY() : 0;
}

void MainMsgListHostC::SetMsgBoxScrollPosition(int position)
{
    VBoxC* box = Box();
    if (!box || !box->VScrollBar())
        return;
    int maximum = 0, minimum = 0, slider = 0;
    XtVaGetValues(box->VScrollBar(), XmNmaximum, &maximum, XmNminimum, &minimum, XmNsliderSize,
                  &slider, nullptr);
    // A scroll bar's value can't exceed its maximum less the slider size. With minimum 0, maximum
    // 1000 and slider 200, a position of 900 becomes 800 and one of -5 becomes 0. The minimum is
    // tested last, so it wins should the two limits cross.
    if (position > maximum - slider)
        position = maximum - slider;
    if (position < minimum)
        position = minimum;
    // The final True runs the scroll bar's value-changed callbacks, as a user's drag would;
    // without it only the slider would move.
    XmScrollBarSetValues(box->VScrollBar(), position, slider, 0, 0, True);
}

// Adds to what the caller's list already holds; the list is not emptied first, and stays as it is
// without a box.
void MainMsgListHostC::SelectedMsgItems(VItemListC& rows)
{
    if (!Box())
        return;
    const VItemListC& selected = Box()->SelectedItems();
    for (unsigned i = 0; i < selected.Size(); i++)
        rows.Add(selected[i]);
}

void MainMsgListHostC::SelectMsgItems(VItemListC& rows)
{
    if (Box() && rows.Size() > 0)
        Box()->SelectItems(rows);
}

// One restore waits at a time: a second call within the 100 milliseconds drops the first and its
// folder, so the folder asked for last is the one scrolled.
void MainMsgListHostC::StartRestoreScroll(FolderC* folder)
{
    if (!mailApp || !mailApp->DisplayOpen())
        return;
    if (restoreTimer)
        XtRemoveTimeOut(restoreTimer);
    restoreFolder = folder;
    restoreTimer = XtAppAddTimeOut(mailApp->context, 100, RestoreScrollCB, this);
}

// The folder may have been closed meanwhile: only one still open scrolls.
void MainMsgListHostC::RestoreScrollCB(XtPointer clientData, XtIntervalId*)
{
    auto* self = static_cast<MainMsgListHostC*>(clientData);
    // The timeout has expired, so its id must not be removed later. Both fields are cleared before
    // RestoreScroll runs, so that a restore started from there keeps its own timer and folder.
    self->restoreTimer = 0;
    FolderC* folder = self->restoreFolder;
    self->restoreFolder = nullptr;
    if (!folder)
        return;
    // The saved pointer may be stale, so it is only compared with the open folders and not
    // followed until it is found among them. The in-box is tested separately.
    if (mailApp && (folder == mailApp->InBox() || FolderPrefs().OpenFolders().Includes(folder)))
        folder->RestoreScroll();
}

MsgC* MainMsgListHostC::ItemMsg(VItemC* row)
{
    return row ? static_cast<MsgItemC*>(row)->Msg() : nullptr;
}

VItemC* MainMsgListHostC::NextInThread(VItemC* row)
{
    return row ? static_cast<MsgItemC*>(row)->NextInThread() : nullptr;
}

// Only the row itself is required; a null previous is passed on to LinkAfter as null.
void MainMsgListHostC::LinkInThread(VItemC* previous, VItemC* row)
{
    if (row)
        static_cast<MsgItemC*>(row)->LinkAfter(static_cast<MsgItemC*>(previous));
}

void MainMsgListHostC::LoadMsgItemFields(VItemC* row)
{
    if (row)
        static_cast<MsgItemC*>(row)->LoadFields();
}
