// Deleting and undeleting messages: the main window's operations that the
// menus, the reading windows, the save manager, the undelete dialog and
// the folders call, with the reading windows moving on to a successor and
// hideDeleted moving rows between the list and the undelete dialog.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinC.h"

#include "app/MainWinHostC.h"
#include "app/MainWinP.h"
#include "app/MsgItemC.h"
#include "app/SaveMgrC.h"
#include "app/UndelWinC.h"
#include "mailstore/FolderC.h"
#include "mailstore/SortMgrC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/ViewC.h"
#include "windows/ReadWinC.h"

#include <vector>

namespace {

// Deletes and undeletes messages and keeps the list, the reading windows and the undelete dialog
// in step. Work that changes the list runs between BeginMsgChange, which holds back redrawing and
// shows the busy cursor, and EndDelete or EndUndelete, which release both. In between, messages
// are marked, and a delete looks for a successor with NextMsg, then PrevMsg, for a reading window
// to show. Rows are remembered by pointer in readItems and lastDeleted, so ForgetRow must run
// before a row is destroyed.
std::vector<ReadWinC*> ShownReadersOf(MainWinHostC& app, MsgC* message)
{
    std::vector<ReadWinC*> found;
    PtrListC& readers = app.ReadWindows();
    for (unsigned i = 0; i < readers.Size(); i++) {
        auto* reader = static_cast<ReadWinC*>(*readers[i]);
        if (reader->IsShown() && reader->Msg() == message)
            found.push_back(reader);
    }
    return found;
}

bool Threaded(FolderC* folder)
{
    SortMgrC* sorter = folder ? folder->SortMgr() : nullptr;
    return sorter && sorter->threaded;
}

}  // namespace

// Each call needs one EndDelete or EndUndelete after it; a return in between would leave the list
// without redrawing and the cursor busy.
void MainWinC::BeginMsgChange()
{
    app.RestartMailTimer(false);
    BusyCursor(true);
    ClearMessage();
    MsgVBox()->DeferRefresh(true);
}

// Steps that end every delete: hidden deleted rows go to the undelete
// dialog, a threaded list is sorted again, the title, menus and status.
void MainWinC::EndDelete(FolderC* folder, const char* text)
{
    VBoxC* box = MsgVBox();
    if (GeneralPrefs().hideDeleted) {
        box->RemoveItems(*folder->deletedItems);
        if (UndelWinC* undelete = app.UndelWin())
            undelete->SetItems(*folder->deletedItems);
    }
    // Sorting waits while any row is being read, so the order does not change under the reading
    // windows.
    if (readItems.Size() == 0 && Threaded(folder))
        box->Sort();
    box->DeferRefresh(false);
    UpdateTitle();
    EnableButtons();
    Message(text);
    BusyCursor(false);
}

bool MainWinC::DeleteMsg(MsgC* message)
{
    FolderC* folder = message ? message->Folder() : nullptr;
    if (!folder)
        return true;
    // Without a row in the shown list there is nothing to redraw or move on from, so the mark is
    // enough.
    if (!folder->active || !message->Item()) {
        message->SetDeleted();
        return true;
    }
    BeginMsgChange();
    VItemC* row = message->Item();
    // Taken before the row is marked and its place in the list changes; it decides below whether
    // the selection follows to the successor.
    bool wasSelected = MsgVBox()->SelectedItems().Includes(row);
    message->SetDeleted();
    priv->lastDeleted.RemoveAll();
    priv->lastDeleted.Add(row);
    std::vector<ReadWinC*> readers = ShownReadersOf(app, message);
    if (!readers.empty()) {
        readItems.Remove(row);
        // The walk starts from the deleted message, so it must come before EndDelete, which may
        // take the row out of the list. Where the walk skips nothing, deleting 2 of 1, 2, 3 shows
        // 3, and deleting 3 shows 2.
        MsgC* successor = NextMsg(message);
        if (!successor)
            successor = PrevMsg(message);
        if (!successor) {
            readers.front()->Hide();
        } else {
            VItemC* next = successor->Item();
            // SelectItemOnly drops the rest of the selection, so it is not used while the walks go
            // through the selected rows.
            if (wasSelected && !walkSelection && next)
                MsgVBox()->SelectItemOnly(next);
            if (next && MsgVBox()->Realized() && MsgVBox()->CurrentView())
                MsgVBox()->CurrentView()->ShowItem(next);
            app.DisplayMessage(successor, readers.front());
        }
    }
    StringC text = StringC("Message ") + message->Number() + " deleted.";
    EndDelete(folder, text.data);
    return true;
}

bool MainWinC::DeleteMsgs(VItemListC& rows)
{
    if (rows.Size() == 1)
        return DeleteMsg(static_cast<MsgItemC*>(rows[0])->Msg());
    if (rows.Size() == 0 || !curFolder)
        return true;
    // The caller may pass a list that the steps below change, such as the rows being read, so they
    // work on a copy.
    VItemListC copy = rows;
    BeginMsgChange();
    curFolder->ItemsDeleted(copy);
    std::vector<ReadWinC*> windows;
    for (unsigned i = 0; i < copy.Size(); i++) {
        MsgC* message = static_cast<MsgItemC*>(copy[i])->Msg();
        message->SetDeleted();
        for (ReadWinC* reader : ShownReadersOf(app, message)) {
            reader->ClearPushPin();
            windows.push_back(reader);
        }
    }
    priv->lastDeleted = copy;
    MsgC* successor = nullptr;
    ReadWinC* kept = nullptr;
    // Equal counts mean that the reading windows lose all they show. With three rows read and
    // three windows found, one window is kept for the successor and two are hidden; with two
    // found, both are hidden and the third row stays open.
    if (!windows.empty() && windows.size() == readItems.Size()) {
        MsgC* last = static_cast<MsgItemC*>(readItems.Last())->Msg();
        successor = NextMsg(last);
        if (!successor)
            successor = PrevMsg(last);
        if (successor) {
            kept = windows.back();
            windows.pop_back();
            readItems.Remove(readItems.Last());
        }
    }
    // The row is looked up through the window's message, so it leaves readItems before the window
    // is hidden.
    for (ReadWinC* reader : windows) {
        if (reader->Msg() && reader->Msg()->Item())
            readItems.Remove(reader->Msg()->Item());
        reader->Hide();
    }
    if (successor)
        app.DisplayMessage(successor, kept);
    EndDelete(curFolder, "Message(s) deleted");
    return true;
}

// The rows come back into the list with their popup menu.
void MainWinC::EndUndelete(FolderC* folder, const VItemListC& rows)
{
    VBoxC* box = MsgVBox();
    for (unsigned i = 0; i < rows.Size(); i++)
        rows[i]->SetMenu(priv->msgPU);
    if (folder == curFolder && folder->active)
        box->AddItems(rows);
    if (readItems.Size() == 0 && Threaded(folder))
        box->Sort();
    box->DeferRefresh(false);
    priv->lastDeleted.RemoveAll();
    UpdateTitle();
    EnableButtons();
    Message("Message(s) undeleted");
    BusyCursor(false);
}

bool MainWinC::UndeleteMsg(MsgC* message)
{
    if (!message)
        return true;
    BeginMsgChange();
    message->ClearDeleted();
    VItemListC rows;
    // A message without a row only loses its mark; EndUndelete then gets an empty list.
    if (VItemC* row = message->Item()) {
        rows.Add(row);
        if (UndelWinC* undelete = app.UndelWin())
            undelete->RemoveItem(row);
    }
    EndUndelete(message->Folder(), rows);
    return true;
}

bool MainWinC::UndeleteMsgs(VItemListC& rows)
{
    // Copied because RemoveItem below takes the rows out of the undelete dialog, whose own list
    // may be the one passed in.
    VItemListC copy = rows;
    BeginMsgChange();
    if (curFolder)
        curFolder->ItemsUndeleted(copy);
    for (unsigned i = 0; i < copy.Size(); i++)
        static_cast<MsgItemC*>(copy[i])->Msg()->ClearDeleted();
    if (UndelWinC* undelete = app.UndelWin())
        for (unsigned i = 0; i < copy.Size(); i++)
            undelete->RemoveItem(copy[i]);
    EndUndelete(curFolder, copy);
    return true;
}

void MainWinC::ApplyHideDeleted()
{
    VBoxC* box = MsgVBox();
    box->DeferRefresh(true);
    bool hide = GeneralPrefs().hideDeleted;
    // Undeleting the selection from the menu makes sense only while deleted rows stay in the list,
    // so the item is shown only then.
    Widget selected = priv->Item("msgUndelSelPB");
    if (hide)
        XtUnmanageChild(selected);
    else
        XtManageChild(selected);
    UndelWinC* undelete = app.UndelWin();
    // The other branch also serves hiding with no current folder: the dialog is emptied and
    // hidden, and no rows are added.
    if (curFolder && hide) {
        box->RemoveItems(*curFolder->deletedItems);
        if (undelete)
            undelete->SetItems(*curFolder->deletedItems);
    } else {
        if (undelete) {
            undelete->Clear();
            undelete->Hide();
        }
        if (curFolder && curFolder->active)
            box->AddItems(*curFolder->deletedItems);
    }
    if (Threaded(curFolder))
        box->Sort();
    box->DeferRefresh(false);
    EnableButtons();
}

// Must be called while the row still exists. A message is matched to the row through Item(), so
// popupMsg is cleared only if it belongs to this row.
void MainWinC::ForgetRow(VItemC* row)
{
    readItems.Remove(row);
    priv->lastDeleted.Remove(row);
    if (popupMsg && popupMsg->Item() == row)
        popupMsg = nullptr;
    if (SaveMgrC* saver = app.SaveMgr())
        saver->ForgetRow(row);
    if (UndelWinC* undelete = app.UndelWin())
        undelete->RemoveItem(row);
}
