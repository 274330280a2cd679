// The folder items acting on one, the selected or every open folder:
// re-reading, closing and deleting, and the table of the File and Folder
// menus' actions.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MainWinActions.h"
#include "app/MainWinC.h"
#include "app/MainWinHostC.h"
#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "prefs/ConfirmPrefC.h"
#include "toolkit/QueryDialog.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/MessageB.h>

// ---- Closing.

void MainWinP::CloseFolders(FolderListC& folders)
{
    // Any answer but OK or No leaves before a folder or the window has been touched. OK saves
    // changed folders first, No closes them unsaved.
    int answer = QuerySave(&folders);
    if (answer != QUERY_OK && answer != QUERY_NO)
        return;
    pub->BusyCursor(true);
    folderBox->DeferRefresh(true);
    // Saved first: a folder whose save fails is kept open with its changes.
    FolderListC closing;
    // Only folders that go on to "closing" are closed. With OK, a writable changed folder gets
    // there only if SaveFolder succeeds; a read-only or unchanged one gets there without a save.
    for (unsigned i = 0; i < folders.Size(); i++) {
        FolderC* folder = folders[i];
        bool save = answer == QUERY_OK && folder->writable && folder->IsChanged();
        if (!save || SaveFolder(folder))
            closing.Add(folder);
    }
    // The current folder is taken off the window while it still exists. Otherwise curFolder would
    // point at a deleted object when CurFolder() is asked again below.
    FolderC* current = pub->CurFolder();
    if (current && closing.Includes(current)) {
        HideReadWindows(false);
        current->Deactivate();
        pub->curFolder = nullptr;
    }
    for (unsigned i = closing.Size(); i-- > 0;) {
        FolderC* folder = closing[i];
        // popupFolder is a bare pointer that PopupFolders reads later, so it must not outlive the
        // folder.
        if (pub->popupFolder == folder)
            pub->popupFolder = nullptr;
        FolderPrefs().FolderClosed(folder);
        delete folder;
    }
    // With no current folder left the window falls back to the in-box. If the current one stayed
    // open, only the buttons need to follow the shorter list.
    if (!pub->CurFolder())
        pub->ShowInBox();
    else
        pub->EnableButtons();
    folderBox->DeferRefresh(false);
    pub->BusyCursor(false);
}

static void CloseCurrent(MainWinP& win, Widget, bool)
{
    FolderC* current = win.pub->CurFolder();
    // The in-box is never closed from this item, and without a current folder there is nothing to
    // do.
    if (!current || current->inBox)
        return;
    FolderListC folders;
    folders.Add(current);
    win.CloseFolders(folders);
}

static void CloseSelected(MainWinP& win, Widget, bool)
{
    FolderListC folders = win.SelectedFolders();
    win.CloseFolders(folders);
}

static void CloseAll(MainWinP& win, Widget, bool)
{
    FolderListC folders = FolderPrefs().OpenFolders();
    win.CloseFolders(folders);
}

// The popup's folder alone, or the selection it was posted over.
static FolderListC PopupFolders(MainWinP& win)
{
    if (win.pub->popupOnSelection)
        return win.SelectedFolders();
    FolderListC folders;
    FolderC* folder = win.pub->popupFolder;
    // No popup folder, or the in-box, gives an empty list.
    if (folder && !folder->inBox)
        folders.Add(folder);
    return folders;
}

static void ClosePopup(MainWinP& win, Widget, bool)
{
    FolderListC folders = PopupFolders(win);
    win.CloseFolders(folders);
}

// ---- Deleting.

static void DeleteChosen(MainWinP& win, const FolderListC& folders)
{
    // The choice is kept in the window because the confirmation returns at once; DeleteFolders
    // reads it when OK is pressed later.
    win.deleteList = folders;
    win.App().Broadcast("");
    win.ConfirmDeleteFolders();
}

static void DeleteCurrent(MainWinP& win, Widget, bool)
{
    FolderListC folders;
    FolderC* current = win.pub->CurFolder();
    if (current && !current->inBox)
        folders.Add(current);
    DeleteChosen(win, folders);
}

static void DeleteSelected(MainWinP& win, Widget, bool)
{
    win.pub->BusyCursor(true);
    DeleteChosen(win, win.SelectedFolders());
    win.pub->BusyCursor(false);
}

static void DeleteAll(MainWinP& win, Widget, bool)
{
    // The open folders are passed unfiltered; ConfirmDeleteFolders takes out the in-box and the
    // read-only ones.
    DeleteChosen(win, FolderPrefs().OpenFolders());
}

static void DeletePopup(MainWinP& win, Widget, bool)
{
    DeleteChosen(win, PopupFolders(win));
}

// The confirmation's introduction ends in exactly one empty line.
StringC DeleteFoldersText(const StringC& intro, const FolderListC& folders)
{
    // An introduction without a newline at its end gets two, one with a single newline gets one
    // more, and the built-in default, which has both, stays as it is. The length test comes first
    // so that a text shorter than two characters is not indexed before its start.
    StringC text = intro;
    while (text.length < 2 || text.data[text.length - 1] != '\n' ||
           text.data[text.length - 2] != '\n')
        text += "\n";
    for (unsigned i = 0; i < folders.Size(); i++)
        if (!folders[i]->inBox)
            text += folders[i]->label + "\n";
    return text;
}

static void DeleteFoldersCB(Widget, XtPointer clientData, XtPointer)
{
    static_cast<MainWinP*>(clientData)->DeleteFolders();
}

// Filters deleteList, then either deletes at once or asks. The filter runs from the end so that a
// removal does not shift entries still to be looked at.
void MainWinP::ConfirmDeleteFolders()
{
    // Read-only folders are never deleted, whichever way they were chosen.
    for (unsigned i = deleteList.Size(); i-- > 0;)
        if (!deleteList[i]->writable || deleteList[i]->inBox)
            deleteList.Remove(i);
    if (deleteList.Size() == 0)
        return;
    // With the confirmation turned off in the preferences the same DeleteFolders runs directly, on
    // the list already filtered.
    if (!ConfirmPrefs().confirmDeleteFolder) {
        DeleteFolders();
        return;
    }
    // The dialog is made on first use and kept. The callback is added only then; added on each
    // call, one OK would run DeleteFolders several times.
    if (!deleteFolderWin) {
        deleteFolderWin = MakeConfirmDialog(pub->Shell(), "deleteFolderWin");
        XtAddCallback(deleteFolderWin, XmNokCallback, DeleteFoldersCB, this);
    }
    StringC intro = GetStringResource(deleteFolderWin, "messageString",
                                      "Really delete these folders:\n\n");
    StringC text = DeleteFoldersText(intro, deleteList);
    XmString message = XmStringCreateLtoR(text.data, XmFONTLIST_DEFAULT_TAG);
    XtVaSetValues(deleteFolderWin, XmNmessageString, message, nullptr);
    // The widget keeps its own copy of the string, so this one is released here.
    XmStringFree(message);
    XtManageChild(deleteFolderWin);
    // Managing a dialog that is already up does nothing, so its shell is raised explicitly in case
    // it lies behind other windows.
    XMapRaised(XtDisplay(deleteFolderWin), XtWindow(XtParent(deleteFolderWin)));
}

void MainWinP::DeleteFolders()
{
    pub->BusyCursor(true);
    folderBox->DeferRefresh(true);
    App().Broadcast("");
    FolderC* current = pub->CurFolder();
    if (current && deleteList.Includes(current)) {
        HideReadWindows(false);
        current->Deactivate();
        pub->curFolder = nullptr;
    }
    for (unsigned i = 0; i < deleteList.Size(); i++) {
        FolderC* folder = deleteList[i];
        // The message is built before the delete, as the label goes with the folder.
        StringC text = folder->label + " deleted";
        if (pub->popupFolder == folder)
            pub->popupFolder = nullptr;
        FolderPrefs().FolderClosed(folder);
        // Has to be set before the delete. It is what this loop does to a folder beyond what
        // CloseFolders does.
        folder->removeStorage = true;
        delete folder;
        App().Broadcast(text.data);
    }
    // The entries now point at deleted folders and must not be met again.
    deleteList.RemoveAll();
    pub->ReadItems().RemoveAll();
    if (!pub->CurFolder())
        pub->ShowInBox();
    else
        pub->EnableButtons();
    folderBox->DeferRefresh(false);
    pub->BusyCursor(false);
}

// FindMenuAction looks up a pressed item here by its widget name, so a name must match the one
// given to AddPush exactly. The null entry ends the search loop and has to stay last.
const MenuActionC folderActions[] = {
    {"folderCloseCurPB", CloseCurrent},
    {"folderCloseSelPB", CloseSelected},
    {"folderCloseAllPB", CloseAll},
    {"folderPUClosePB", ClosePopup},
    {"folderDelCurPB", DeleteCurrent},
    {"folderDelSelPB", DeleteSelected},
    {"folderDelAllPB", DeleteAll},
    {"folderPUDelPB", DeletePopup},
    {nullptr, nullptr},
};
