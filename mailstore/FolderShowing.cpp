// Showing a folder: its icon, activating it, and its messages' list rows.
#include "mailstore/FolderC.h"

#include "foundation/ProgressPacer.h"
#include "mailstore/FolderBoxHostC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/MsgC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"

#include <string>
#include <vector>

// ---- Showing the folder.

void FolderC::CreateIcon()
{
    if (icon)
        return;
    icon = FolderBoxHost().CreateFolderIcon(this, label);
    UpdateIcon();
}

void FolderC::UpdateIcon()
{
    if (!icon)
        return;
    // Only a held icon of an unscanned folder waits; HoldIcon(false) then draws it. Once scanned,
    // the icon is drawn even while held, and nothing is owed any more.
    iconOwed = iconHeld && !scanned;
    if (iconOwed)
        return;
    FolderPrefC& prefs = FolderPrefs();
    bool showStatus = prefs.showFolderStatus;
    bool newMail = (inBox || showStatus) && HasNewMsgs();
    // The index adds up three facts: an active folder other than the in-box with new mail gives 4
    // + 2 + 1 = 7, an inactive in-box without new mail gives 0.
    unsigned picture = (inBox ? 0 : 4) + (active ? 2 : 0) + (newMail ? 1 : 0);
    FolderBoxHost().SetFolderIconPixmaps(icon, prefs.LargePicture(picture),
                                         prefs.SmallPicture(picture));
    FolderBoxHost().SetFolderIconDropTarget(icon, !active && !inBox && writable);
    if (showStatus)
        SetLabelTag(IsChanged(), newMail);
}

void FolderC::HoldIcon(bool hold)
{
    iconHeld = hold;
    if (!hold && iconOwed)
        UpdateIcon();
}

// Empties the message list, scans the folder or fetches its new mail, and then fills the list with
// its rows. Each way out after this point must end the refresh deferral and release the lock.
void FolderC::Activate()
{
    if (active || !icon)
        return;
    StoreAppHost().Broadcast("");
    FolderBoxHost().ShowFolderIcon(icon);
    MsgListHost().DeferMsgBoxRefresh(true);
    MsgListHost().RemoveAllMsgItems();

    Lock(true);
    if (!scanned) {
        // Scan reports through the scanned flag, tested after the lock is released. A POP in-box
        // that is already scanned takes neither branch and shows what it has.
        Scan();
    } else if (!(inBox && StoreSettings().UsingPop())) {
        if (!ReadyToActivate()) {
            MsgListHost().DeferMsgBoxRefresh(false);
            Lock(false);
            return;
        }
        NewMail();
    }
    Lock(false);

    if (!scanned) {
        MsgListHost().DeferMsgBoxRefresh(false);
        return;
    }
    // Set before UpdateIcon, whose picture and drop target depend on it.
    active = true;
    UpdateIcon();
    CreateMsgItems();
    // The selection consists of rows, so it can only be restored once CreateMsgItems has shown
    // them.
    MsgListHost().SelectMsgItems(*savedSelection);
    MsgListHost().DeferMsgBoxRefresh(false);
    MsgListHost().StartRestoreScroll(this);
}

void FolderC::RestoreScroll()
{
    if (!icon)
        return;
    // The newest message wins over the saved position only when the setting asks for it and the
    // message has a row.
    MsgC* newest = StoreSettings().ScrollToNew() ? LastNewMsg() : nullptr;
    if (newest && newest->Item())
        MsgListHost().ScrollToMsgItem(newest->Item());
    else
        MsgListHost().SetMsgBoxScrollPosition(scrollPosition);
}

void FolderC::Deactivate()
{
    if (!active || !icon)
        return;
    active = false;
    // Position and selection must be read before the rows are removed; Activate and RestoreScroll
    // use them later.
    scrollPosition = MsgListHost().MsgBoxScrollPosition();
    savedSelection->RemoveAll();
    MsgListHost().SelectedMsgItems(*savedSelection);
    MsgListHost().DeferMsgBoxRefresh(true);
    MsgListHost().RemoveAllMsgItems();
    MsgListHost().DeferMsgBoxRefresh(false);
    UpdateIcon();
}

// Makes rows only for messages that have none, so it can run again after messages were added.
void FolderC::CreateMsgItems()
{
    bool progress = StoreAppHost().MainWindowShown() && shownItems->Size() == 0;
    ProgressPacerC pacer;
    unsigned count = msgList->Size();
    std::vector<MsgC*> made;
    for (unsigned i = 0; i < count; ++i) {
        // The pacer is asked only at every tenth message, and only when no rows were shown at the
        // start.
        if (progress && i % 10 == 0 && pacer.Due()) {
            StringC text = label +
                           " - Creating message icons: " + StringC(std::to_string(i).c_str());
            StoreAppHost().MainWindowMessage(text.data);
        }
        MsgC* message = (*msgList)[i];
        if (message->Item())
            continue;
        message->CreateItem();
        if (!message->Item())
            continue;
        // Kept in msgList order, which ThreadNewRows relies on when it matches this list against
        // msgList in one pass.
        made.push_back(message);
        if (message->IsDeleted())
            deletedItems->Add(message->Item());
        else
            shownItems->Add(message->Item());
    }
    // Threads are linked once all rows exist, and before the rows are shown.
    ThreadNewRows(made);
    if (progress) {
        StringC text = label +
                       " - Creating message icons: " + StringC(std::to_string(count).c_str());
        StoreAppHost().MainWindowMessage(text.data);
    }
    MsgListHost().DeferMsgBoxRefresh(true);
    MsgListHost().ShowMsgItems(*shownItems, *deletedItems);
    if (StoreSettings().ScrollToNew())
        MsgListHost().ScrollToUnread();
    MsgListHost().DeferMsgBoxRefresh(false);
    UpdateIcon();
    StoreAppHost().MainWindowMessage(" ");
}

void FolderC::UpdateMsgItems()
{
    if (!icon)
        return;
    // Deleted rows are reloaded too, as they may be on show.
    for (VItemListC* rows : {shownItems, deletedItems}) {
        for (unsigned i = 0; i < rows->Size(); ++i)
            MsgListHost().LoadMsgItemFields((*rows)[i]);
    }
}
