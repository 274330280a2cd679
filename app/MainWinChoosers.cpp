// The Folder menu's two choosers: the new-folder chooser and the open
// chooser with its choice between opening only and opening and making the
// first folder current.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MainWinC.h"
#include "app/MainWinHostC.h"
#include "foundation/StringListC.h"
#include "foundation/Trace.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapNames.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/FileChooserWinC.h"
#include "toolkit/VBoxC.h"

#include <Xm/Frame.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Runs the two folder choosers: each Show method picks a starting directory, builds its window the
// first time, and has PrepareChooser set it up again on every show. The chooser then calls back
// with a list of names. CreateFolderCB takes the first name and makes a folder; FilterOpenNames
// thins out the listed names, and OpenChosenCB opens the ones picked. Both OK callbacks hand the
// folder to AddFolder and to the recent folders, and use SetAccepted(false) to refuse a name.
// MainWinP travels as the client data and holds both windows.
static bool Readable(const StringC& dir)
{
    return dir.length > 0 && access(dir.data, R_OK | X_OK) == 0;
}

static bool ImapWithLocal()
{
    return GeneralPrefs().usingImap && FolderPrefs().UsingLocal();
}

// Where a chooser starts, and what it lists.
static void PrepareChooser(FileChooserWinC* chooser, const StringC& start)
{
    // With IMAP and local folders both in use, start is ignored; ShowNewFolderWin relies on this
    // and skips its directory test in that case.
    if (ImapWithLocal()) {
        chooser->SetDirectory(StringC());
        chooser->SetDefaultDir(StringC());
    } else {
        chooser->SetDirectory(start);
        chooser->SetDefaultDir(GeneralPrefs().ExpandedFolderDirectory());
    }
    chooser->ShowDirsInFileList(FolderPrefs().usingMh);
    chooser->ShowFilesInFileList(FolderPrefs().usingUnix || FolderPrefs().usingMmdf);
    // Names picked the last time were opened or made then.
    chooser->DeselectAll();
}

static void ShowError(MainWinHostC& app, const StringC& text)
{
    app.PopupMessage(text.data, XmDIALOG_ERROR);
}

// ---- New.

static void CreateFolderCB(void* callData, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    auto* names = static_cast<StringListC*>(callData);
    FileChooserWinC* chooser = self->newFolderWin.get();
    StringC name = names && names->Size() > 0 ? *(*names)[0] : StringC();
    // The name is tested as typed, before ExpandFolderName, so whatever the expansion adds is not
    // searched for blanks.
    if (name.length == 0 || name.Find(' ') || name.Find('\t')) {
        ShowError(self->App(), name.length == 0 ? "Please enter a folder name."
                                                : "Spaces are not allowed in folder names.");
        chooser->SetAccepted(false);
        return;
    }
    self->App().ExpandFolderName(name);
    Trace(1, "Trying to create folder: %s", name.data);
    // An IMAP name skips this test and goes straight to GetFolder; a local name must be of unknown
    // type, which is taken to mean that nothing is there yet.
    if (!IsImapName(name) && FolderPrefs().FolderType(name, false) != FOLDER_UNKNOWN) {
        ShowError(self->App(), name + " already exists");
        chooser->SetAccepted(false);
        return;
    }
    // Cleared so that a nonzero value after a failure comes from this attempt. If it is still
    // zero, the message ends after the folder's name, with no system text.
    errno = 0;
    FolderC* folder = FolderPrefs().GetFolder(name, true);
    if (!folder) {
        // The user has already been told of this failure, so a second dialog is not raised.
        if (FolderPrefs().FailureShown())
            return;
        StringC text = "Could not create folder: " + name + ".\n";
        if (errno)
            text += SystemErrorText(errno);
        ShowError(self->App(), text);
        return;
    }
    self->pub->AddFolder(folder);
    GeneralPrefs().AddRecentFolder(folder->name);
}

void MainWinP::ShowNewFolderWin()
{
    StringC start = GeneralPrefs().ExpandedFolderDirectory();
    // The fallbacks are tried in turn: the folder directory, then the home directory, then the
    // current one, which is taken untested.
    if (!ImapWithLocal() && !Readable(start))
        start = Readable(App().Home()) ? App().Home() : StringC(".");
    if (!newFolderWin) {
        pub->BusyCursor(true);
        newFolderWin.reset(new FileChooserWinC(pub->Shell(), "newFolderWin"));
        newFolderWin->SingleSelect(true);
        newFolderWin->HideList();
        newFolderWin->AddOkCallback(CreateFolderCB, this);
        pub->BusyCursor(false);
    }
    PrepareChooser(newFolderWin.get(), start);
    newFolderWin->Show(pub->Shell());
}

// ---- Open.

// Drops lock files and what cannot be read, tested through a descriptor of
// the listed directory so the process never changes its working
// directory; then what is open already.
static void FilterOpenNames(void* callData, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    auto* names = static_cast<StringListC*>(callData);
    FileChooserWinC* chooser = self->openSelectWin.get();
    StringC dir = chooser->CurrentDirectory();
    // Names chosen over IMAP are not files in a local directory, so only the test for folders
    // already open applies to them.
    if (!chooser->ImapChosen()) {
        int dirFd = open(dir.data, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Runs from the end because Remove closes the gap: with a, b.lock and c, removing index 1
        // moves c there, but c was tested already and index 0 is next.
        for (unsigned i = names->Size(); i-- > 0;) {
            const StringC& name = *(*names)[i];
            // For "work.lock", 9 characters long, the comparison starts at offset 4. The length
            // test keeps the offset from going below zero for shorter names.
            bool lock = name.length >= 5 && std::strcmp(name.data + name.length - 5, ".lock") == 0;
            // If the directory could not be opened, dirFd is negative and the whole list is
            // emptied.
            if (lock || dirFd < 0 || faccessat(dirFd, name.data, R_OK, 0) != 0)
                names->Remove(i);
        }
        if (dirFd >= 0)
            close(dirFd);
    }
    StringC prefix = dir + "/";
    FolderListC& open = FolderPrefs().OpenFolders();
    for (unsigned i = names->Size(); i-- > 0;) {
        // Open folders are known by full name, so the listed name is joined to its directory
        // first: "mail" and "work" are compared as "mail/work".
        StringC full = prefix + *(*names)[i];
        for (unsigned j = 0; j < open.Size(); j++) {
            if (open[j]->name.Compare(full) == 0) {
                names->Remove(i);
                break;
            }
        }
    }
}

static void OpenChosenCB(void* callData, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    auto* names = static_cast<StringListC*>(callData);
    self->pub->BusyCursor(true);
    self->folderBox->DeferRefresh(true);
    self->msgVBox->DeferRefresh(true);
    self->filing = true;
    // Accepted is assumed first; a single name that fails to open turns it to false, while the
    // names after it are still tried.
    self->openSelectWin->SetAccepted(true);
    bool activate = XmToggleButtonGetState(self->openActTB);
    for (unsigned i = 0; names && i < names->Size(); i++) {
        const StringC& name = *(*names)[i];
        errno = 0;
        FolderC* folder = FolderPrefs().GetFolder(name, false);
        if (!folder) {
            self->ReportOpenFailure(name);
            self->openSelectWin->SetAccepted(false);
            continue;
        }
        self->pub->AddFolder(folder);
        GeneralPrefs().AddRecentFolder(folder->name);
        // The choice is used up only when MakeCurrent succeeds. Of three names where the first
        // fails to open, the second becomes current and the third is just opened; if the second
        // could not be made current, the third would be tried.
        if (activate && self->MakeCurrent(folder))
            activate = false;
    }
    self->msgVBox->DeferRefresh(false);
    self->folderBox->DeferRefresh(false);
    self->pub->BusyCursor(false);
    self->EndFiling();
}

// The frame below the chooser's parts keeps its height when the pane is
// resized.
static void FixFrameHeight(Widget frame, XtPointer, XEvent* event, Boolean*)
{
    // StructureNotifyMask also brings resize and other events; the height is read only once the
    // frame is mapped, when it has been laid out.
    if (event->type != MapNotify)
        return;
    Dimension height = 0;
    XtVaGetValues(frame, XmNheight, &height, nullptr);
    // Equal minimum and maximum leave the pane no room to change: a frame 40 high is held at 40.
    XtVaSetValues(frame, XmNpaneMinimum, height, XmNpaneMaximum, height, nullptr);
    // One measurement is enough, so the handler takes itself off. Xt finds it by procedure and
    // client data, which must match those given in BuildActivateChoice.
    XtRemoveEventHandler(frame, StructureNotifyMask, False, FixFrameHeight, nullptr);
}

static Widget BuildActivateChoice(MainWinP& win, Widget pane)
{
    Widget center = XmCreateFrame(pane, XtText("centerFrame"), nullptr, 0);
    XtVaSetValues(center, XmNshadowThickness, 0, nullptr);
    Widget frame = XmCreateFrame(center, XtText("activateFrame"), nullptr, 0);
    XtVaSetValues(frame, XmNchildType, XmFRAME_TITLE_CHILD, XmNchildHorizontalAlignment,
                  XmALIGNMENT_CENTER, nullptr);
    Widget radio = XmCreateRadioBox(frame, XtText("activateRadio"), nullptr, 0);
    XtVaSetValues(radio, XmNorientation, XmHORIZONTAL, nullptr);
    Widget only = XmCreateToggleButton(radio, XtText("openOnlyTB"), nullptr, 0);
    Widget act = XmCreateToggleButton(radio, XtText("openActTB"), nullptr, 0);
    // Making the first folder current is the default. The last False sets the state without
    // calling the button's callbacks.
    XmToggleButtonSetState(act, True, False);
    XtManageChild(only);
    XtManageChild(act);
    XtManageChild(radio);
    XtManageChild(frame);
    XtManageChild(center);
    XtAddEventHandler(center, StructureNotifyMask, False, FixFrameHeight, nullptr);
    win.pub->AddHelpCallbacks(center, true);
    return act;
}

void MainWinP::ShowOpenFolderWin()
{
    StringC start = GeneralPrefs().ExpandedFolderDirectory();
    // An IMAP name is no path that access could test, so it passes as it is. An unreadable local
    // directory is reported and replaced by the home directory; if that fails too, no chooser
    // appears.
    if (!IsImapName(start) && !Readable(start)) {
        ShowError(App(),
                  "Could not open folder directory: " + start + ".\n" + SystemErrorText(errno));
        start = App().Home();
        if (!Readable(start)) {
            ShowError(App(),
                      "Could not open folder directory: " + start + ".\n" + SystemErrorText(errno));
            return;
        }
    }
    if (!openSelectWin) {
        pub->BusyCursor(true);
        openSelectWin.reset(new FileChooserWinC(pub->Shell(), "openSelectWin"));
        openActTB = BuildActivateChoice(*this, openSelectWin->PanedWindow());
        openSelectWin->SingleSelect(false);
        openSelectWin->HideList();
        openSelectWin->AddNamesCallback(FilterOpenNames, this);
        openSelectWin->AddOkCallback(OpenChosenCB, this);
        pub->BusyCursor(false);
    }
    PrepareChooser(openSelectWin.get(), start);
    openSelectWin->Show(pub->Shell());
}
