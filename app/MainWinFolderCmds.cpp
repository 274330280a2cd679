// What the File menu, the Folder menu and the folder popup do to folders:
// making a folder current, saving, re-reading, closing and deleting them.
// Every path that saves, closes or deletes leaves a folder whose save failed
// open, with its changes.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MainWinActions.h"
#include "app/MainWinC.h"
#include "app/MainWinHostC.h"
#include "app/MenuLabels.h"
#include "app/MsgItemC.h"
#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/QueryDialog.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "windows/ReadWinC.h"

#include <Xm/MessageB.h>

#include <cerrno>
#include <cstring>

// ---- Shared steps.

FolderListC MainWinP::SelectedFolders() const
{
    // The result follows the order of the selection. A selected icon that belongs to no open
    // folder is left out, so the list can be shorter than the selection.
    FolderListC chosen;
    FolderListC& open = FolderPrefs().OpenFolders();
    const VItemListC& selection = folderBox->SelectedItems();
    for (unsigned i = 0; i < selection.Size(); i++) {
        for (unsigned j = 0; j < open.Size(); j++) {
            if (open[j]->icon == selection[i]) {
                chosen.Add(open[j]);
                break;
            }
        }
    }
    return chosen;
}

// With true, the windows the user has pinned stay up, as when changing folders; with false all are
// hidden, as for sleep and exit.
void MainWinP::HideReadWindows(bool unpinnedOnly)
{
    PtrListC& readers = App().ReadWindows();
    for (unsigned i = 0; i < readers.Size(); i++) {
        auto* reader = static_cast<ReadWinC*>(*readers[i]);
        if (!unpinnedOnly || !reader->IsPinned())
            reader->Hide();
    }
}

// Switches from the old folder to the new one and tells whether it worked. On failure the old
// folder is activated and shown again; if there was none, the caller has to choose what to show.
bool MainWinP::MakeCurrent(FolderC* folder)
{
    FolderC* old = pub->CurFolder();
    HideReadWindows(true);
    msgVBox->DeferRefresh(true);
    if (old)
        old->Deactivate();
    folder->Activate();
    // Activate() gives no result here, so success is read from the folder's own flag afterwards.
    bool active = folder->active;
    if (active) {
        pub->ShowFolder(folder);
    } else if (old) {
        old->Activate();
        pub->ShowFolder(old);
    }
    msgVBox->DeferRefresh(false);
    return active;
}

// Run for an icon in the folder box, and called by the menu commands with the same arguments. The
// folder comes from the icon's user data.
void MainWinP::ActivateFolder(void* item, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    auto* icon = static_cast<VItemC*>(item);
    auto* folder = static_cast<FolderC*>(icon->UserData());
    if (!folder)
        return;
    if (folder->inBox)
        self->folderBox->DeselectItem(icon, true);
    // Activating the folder that is already current asks for new mail at once instead of
    // switching.
    if (folder == self->pub->CurFolder()) {
        self->App().CheckMailNow();
        return;
    }
    self->pub->BusyCursor(true);
    // MakeCurrent goes back to the old folder by itself, so the in-box is needed only when there
    // was no folder to go back to.
    if (!self->MakeCurrent(folder) && !self->pub->CurFolder())
        self->pub->ShowInBox();
    self->pub->BusyCursor(false);
}

// ---- The save query.

// The names of the folders needing saving and whether all considered do.
static StringListC NamesToSave(const FolderListC* given, FolderC* inBox, bool& all)
{
    // Considers the given folders, or else the in-box and all the open ones.
    FolderListC considered;
    if (given) {
        considered = *given;
    } else {
        if (inBox)
            considered.Add(inBox);
        FolderListC& open = FolderPrefs().OpenFolders();
        for (unsigned i = 0; i < open.Size(); i++)
            considered.Add(open[i]);
    }
    StringListC names;
    all = true;
    for (unsigned i = 0; i < considered.Size(); i++) {
        FolderC* folder = considered[i];
        // An in-box in a given list is never named, and it makes all false. For example, with the
        // in-box changed and one open folder unchanged, a call without a list gives one name and
        // all false.
        bool needs = folder->writable && folder->IsChanged() && !(given && folder->inBox);
        if (needs)
            names.Add(folder->inBox ? StringC("In-box") : folder->name);
        all &= needs;
    }
    return names;
}

// Needs at least one name. "All folders" is said only when no list was given and each folder
// considered needs saving; otherwise the names are listed.
static StringC SaveQueryText(const StringListC& names, bool givenList, bool all)
{
    if (names.Size() == 1) {
        if (std::strcmp(names[0]->data, "In-box") == 0)
            return "Save changes to in-box?";
        return "Save changes to folder \"" + *names[0] + "\"?";
    }
    if (!givenList && all)
        return "Save changes to all folders?";
    StringC text = "Save changes to these folders?:\n";
    for (unsigned i = 0; i < names.Size(); i++)
        text += "\n" + *names[i];
    return text;
}

// With null it asks about all folders, otherwise about those given. When the question is turned
// off in the preferences it answers OK, which means save; when nothing needs saving it answers No
// without asking.
int MainWinP::QuerySave(const FolderListC* folders)
{
    if (!ConfirmPrefs().confirmSaveOnExit)
        return QUERY_OK;
    bool all = false;
    StringListC names = NamesToSave(folders, App().InBox(), all);
    if (names.Size() == 0)
        return QUERY_NO;
    if (!saveQueryWin)
        saveQueryWin = MakeQueryDialog("saveQueryWin", &saveQueryAnswer, "noPB");
    int answer = AskQuery(saveQueryWin, &saveQueryAnswer,
                          SaveQueryText(names, folders != nullptr, all), nullptr);
    // Lets the server finish with the dialog and redraws what it covered, before the caller goes
    // on to a save that may take a while.
    XSync(XtDisplay(saveQueryWin), False);
    XmUpdateDisplay(saveQueryWin);
    // An answer still waiting means the dialog ended without a choice. It counts as a cancel, so
    // nothing is saved or dropped by accident.
    return answer == QUERY_WAITING ? QUERY_CANCEL : answer;
}

// ---- Saving.

// Read in-box messages go to the archive folder and are marked deleted
// there, so the save that follows takes them out of the in-box.
static void ArchiveReadMessages(MainWinHostC& app, FolderC* inBox)
{
    GeneralPrefC& prefs = GeneralPrefs();
    StringC name = prefs.ExpandedArchiveFolder();
    app.Broadcast(("Archiving read messages to " + name).data);
    errno = 0;
    FolderC* archive = FolderPrefs().GetFolder(name, true);
    if (!archive) {
        StringC text = "Could not create archive folder: " + name + ".\n";
        if (errno)
            text += SystemErrorText(errno);
        app.PopupMessage(text.data, XmDIALOG_ERROR);
        return;
    }
    // Works on its own list of rows and from the end, since marking messages deleted may change
    // what is shown. The i-- > 0 form suits an unsigned index: 3 rows give 2, 1, 0, and none give
    // no step.
    VItemListC rows = *inBox->shownItems;
    for (unsigned i = rows.Size(); i-- > 0;) {
        MsgC* message = static_cast<MsgItemC*>(rows[i])->Msg();
        // The message is marked deleted only once AddMsg has succeeded, so one that could not be
        // archived stays in the in-box.
        if (message->IsRead() && archive->AddMsg(message))
            message->SetDeleted();
    }
}

// Saves one folder, with the in-box's archiving before it, and reports the result to the user and
// the caller. The folder must not be null.
bool MainWinP::SaveFolder(FolderC* folder)
{
    pub->BusyCursor(true);
    // Taken once at the start, so that the two DeferRefresh calls stay paired even if the folder's
    // state changes during the save.
    bool shown = folder->active && App().DisplayOpen();
    if (shown)
        msgVBox->DeferRefresh(true);
    if (folder->inBox && GeneralPrefs().archiveOnSave)
        ArchiveReadMessages(App(), folder);
    // Windows showing a deleted message are hidden before the save, which is what takes such
    // messages out of the folder. This comes after archiving, which marks more of them.
    if (shown) {
        PtrListC& readers = App().ReadWindows();
        for (unsigned i = 0; i < readers.Size(); i++) {
            auto* reader = static_cast<ReadWinC*>(*readers[i]);
            if (reader->IsShown() && reader->Msg() && reader->Msg()->IsDeleted())
                reader->Hide();
        }
    }
    StringC text = folder->inBox ? StringC("In-box ") : "Folder \"" + folder->label + "\" ";
    bool saved = folder->Save();
    if (saved) {
        // Emptied before EnableButtons, which turns the undelete-last item on or off by the size
        // of this list.
        lastDeleted.RemoveAll();
        text += "updated";
        if (App().DisplayOpen()) {
            pub->EnableButtons();
            pub->UpdateTitle();
        }
        // A save can leave the remaining messages with other numbers, so the titles of the visible
        // reading windows are set again.
        PtrListC& readers = App().ReadWindows();
        for (unsigned i = 0; shown && i < readers.Size(); i++) {
            auto* reader = static_cast<ReadWinC*>(*readers[i]);
            if (reader->IsShown() && reader->Msg())
                reader->UpdateTitle(reader->Msg()->Number());
        }
    } else {
        text += "NOT saved";
    }
    if (shown)
        msgVBox->DeferRefresh(false);
    App().Broadcast(text.data);
    pub->BusyCursor(false);
    return saved;
}

// Skips a null folder, a read-only one and one without changes, so callers need not test.
static void SaveIfChanged(MainWinP& win, FolderC* folder)
{
    if (folder && folder->writable && folder->IsChanged())
        win.SaveFolder(folder);
}

// Saves the in-box first, then the open folders. A failed save does not stop the rest; SaveFolder
// reports each result itself.
void MainWinP::SaveAll()
{
    App().Broadcast("");
    SaveIfChanged(*this, App().InBox());
    FolderListC open = FolderPrefs().OpenFolders();
    for (unsigned i = 0; i < open.Size(); i++)
        SaveIfChanged(*this, open[i]);
}
