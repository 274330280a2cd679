// The File menu's commands (comment, print, sleep, quit, exit), the exit
// callback's steps, the user guide, and the Folder menu's ways of opening
// and making folders current.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MainWinActions.h"
#include "app/MainWinC.h"
#include "app/MainWinHostC.h"
#include "app/MenuLabels.h"
#include "foundation/ShellQuote.h"
#include "foundation/Trace.h"
#include "proc/ExecuteCommand.h"
#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/ReadPrefC.h"
#include "prefs/SigPrefC.h"
#include "toolkit/FileChooserWinC.h"
#include "toolkit/QueryDialog.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>

#include <cerrno>

// ---- Sleep.

void MainWinP::Sleep()
{
    // Asks about unsaved folders before any window is touched, so a cancelled sleep leaves things
    // as they were. "No" goes on without saving; only OK saves.
    int answer = QuerySave(nullptr);
    if (answer != QUERY_OK && answer != QUERY_NO)
        return;
    if (answer == QUERY_OK)
        SaveAll();
    HideReadWindows(false);
    PtrListC& senders = App().SendWindows();
    for (unsigned i = 0; i < senders.Size(); i++) {
        auto* sender = static_cast<SendWinC*>(*senders[i]);
        if (sender->IsShown())
            sender->Close(true);
    }
    // XIconifyWindow wants the number of the screen, while XtScreen gives a pointer to it, hence
    // the conversion.
    XIconifyWindow(XtDisplay(pub->Shell()), XtWindow(pub->Shell()),
                   XScreenNumberOfScreen(XtScreen(pub->Shell())));
    App().SetAsleep(true);
    if (pub->CurFolder())
        pub->CurFolder()->Deactivate();
}

// ---- Quit and exit.

static bool AnythingUnsaved(FolderC* inBox)
{
    // The in-box counts as unsaved as soon as it has changes, the other folders only if they are
    // writable too. The answer only chooses the wording of the quit question.
    if (inBox && inBox->IsChanged())
        return true;
    FolderListC& open = FolderPrefs().OpenFolders();
    for (unsigned i = 0; i < open.Size(); i++)
        if (open[i]->writable && open[i]->IsChanged())
            return true;
    return false;
}

// Also called directly by ConfirmLeave with a null widget, so it must use nothing but clientData.
static void LeaveCB(Widget, XtPointer clientData, XtPointer)
{
    VekAppC::DoExit(static_cast<MainWinP*>(clientData)->App().AppShell(), nullptr, nullptr);
}

// A cancelled Quit leaves the next exit an Exit.
static void StayCB(Widget, XtPointer clientData, XtPointer)
{
    auto* self = static_cast<MainWinP*>(clientData);
    self->quitting = false;
    self->App().SetExitKind(ExitKind::Exit);
}

// Either leaves at once or puts up a dialog whose buttons run LeaveCB or StayCB. When the dialog
// is used the method returns before the user has answered.
void MainWinP::ConfirmLeave(bool quit)
{
    // The kind of exit is set before anything else because LeaveCB may run from here without a
    // dialog, and the exit steps ask for the kind to decide about saving. StayCB sets it back.
    quitting = quit;
    App().SetExitKind(quit ? ExitKind::Quit : ExitKind::Exit);
    if (!ConfirmPrefs().confirmExit) {
        LeaveCB(nullptr, this, nullptr);
        return;
    }
    // A reference to the member, so the dialog made below is kept there and used again. The
    // callbacks are added only when it is made; adding them on each call would run them several
    // times per click.
    Widget& dialog = quit ? quitWin : exitWin;
    if (!dialog) {
        dialog = MakeConfirmDialog(pub->Shell(), quit ? "quitWin" : "exitWin");
        XtAddCallback(dialog, XmNokCallback, LeaveCB, this);
        XtAddCallback(dialog, XmNcancelCallback, StayCB, this);
    }
    const char* resource = quit && AnythingUnsaved(App().InBox()) ? "unsavedMessageString"
                                                                  : "messageString";
    StringC text = GetStringResource(dialog, resource,
                                     quit ? "Really quit $APP" : "Really exit $APP?");
    // Done after the lookup, so that $APP is replaced in a text from the resources as well as in
    // the default one.
    text.ReplaceAll("$APP", App().AppName());
    XmString message = XmStringCreateLtoR(text.data, XmFONTLIST_DEFAULT_TAG);
    XtVaSetValues(dialog, XmNmessageString, message, nullptr);
    // Motif's widgets keep their own copy of a compound string, so this one is freed here.
    XmStringFree(message);
    XtManageChild(dialog);
    // The dialog's parent is its shell, whose window is the one to raise. This brings an already
    // managed dialog to the front again when the command is repeated.
    XMapRaised(XtDisplay(dialog), XtWindow(XtParent(dialog)));
}

WindowGeometryC MainWinP::WindowGeometry() const
{
    WindowGeometryC geometry;
    // XtVaGetValues writes through these addresses in the resource's own size, so the variables
    // must be Position and Dimension rather than the types of the geometry's fields.
    Position x = 0, y = 0;
    XtVaGetValues(pub->Shell(), XmNx, &x, XmNy, &y, nullptr);
    geometry.mainX = x;
    geometry.mainY = y;
    Dimension width = 0, height = 0;
    XtVaGetValues(folderBox->ViewDA(), XmNwidth, &width, XmNheight, &height, nullptr);
    geometry.folderWidth = width;
    geometry.folderHeight = height;
    return geometry;
}

// Steps 1 and 2 of the exit callback: whether to save (asked unless the
// exit's kind decides) and the composition windows closed; false when the
// user cancelled or a composition window refused to close.
bool MainWinP::PrepareExit(bool forced, bool& save)
{
    // Any answer but Nothing starts as "save". AfterQuery then lets the user decide: OK keeps it
    // true, No makes it false, and anything else stops the exit.
    ExitSaving saving = App().CurrentExitSaving();
    save = saving != ExitSaving::Nothing;
    if (saving == ExitSaving::AfterQuery) {
        int answer = QuerySave(nullptr);
        if (answer != QUERY_OK && answer != QUERY_NO)
            return false;
        save = answer == QUERY_OK;
    }
    // Without a display there are no windows to measure or close, so the exit simply goes on with
    // the choice made about saving.
    if (!App().DisplayOpen())
        return true;
    // Measured here while the main window is still up, since FinishExit hides it later.
    if (GeneralPrefs().rememberWindows)
        GeneralPrefs().WriteGeometry(WindowGeometry());
    // A forced exit closes the compositions without a question and cannot
    // be held up; their text goes to the dead letter as a close would.
    PtrListC& senders = App().SendWindows();
    // A normal exit calls Close(true, false), and a false result stops it; compositions closed
    // earlier in the loop stay closed. A forced exit calls Close(false, true) and goes on whatever
    // the result.
    for (unsigned i = 0; i < senders.Size(); i++) {
        auto* sender = static_cast<SendWinC*>(*senders[i]);
        if (sender->IsShown() && !sender->Close(!forced, forced) && !forced)
            return false;
    }
    return true;
}

// Steps 4 to 6: the lists written, the folders saved, the windows hidden.
void MainWinP::FinishExit(bool save)
{
    // The lists and the folders come before the test of the display, so they are written even when
    // the connection to it is gone. Only the hiding of windows needs it.
    GeneralPrefs().WriteRecentFolders();
    if (FolderPrefs().rememberFolders)
        FolderPrefs().WriteInitialFolders();
    if (save)
        SaveAll();
    if (!App().DisplayOpen())
        return;
    HideReadWindows(false);
    // The two choosers may not have been made yet, so null pointers are passed over.
    for (FileChooserWinC* chooser : {openSelectWin.get(), newFolderWin.get()})
        if (chooser)
            chooser->Hide();
    pub->Hide();
}

// ---- The user guide.

// The guide's address goes into the browser command quoted, so no address
// can add words or commands to it.
void MainWinP::ShowGuideCB(Widget, XtPointer clientData, XtPointer)
{
    auto* self = static_cast<MainWinP*>(clientData);
    self->pub->BusyCursor(true);
    StringC url = GetStringResource(self->App().AppShell(), "userGuideURL", "");
    StringC command;
    const StringC& browser = ReadPrefs().webBrowserCommand;
    // When the address cannot be put into the command, nothing is run. The busy cursor must be
    // taken back on this way out too.
    if (!ReplaceQuoted(browser, "%s", url, command)) {
        self->pub->BusyCursor(false);
        return;
    }
    Trace(1, "Executing command: %s", command.data);
    // The closing & makes the shell run the browser in the background. "viewer %s" ends up as
    // "viewer ... &", while a command that already ends in & is left alone. The length is tested
    // first because an empty text has no last character.
    if (command.length == 0 || command.data[command.length - 1] != '&')
        command += " &";
    ExecuteCommand(command.data);
    self->pub->BusyCursor(false);
}

// ---- Opening by name: recent and quick items.

void MainWinP::ReportOpenFailure(const StringC& name)
{
    // If a message about the failure has been shown already, a second one would only repeat it.
    if (FolderPrefs().FailureShown())
        return;
    StringC text = "Could not open folder: " + name + ".\n";
    // Relies on the caller having set errno to 0 before trying to open; otherwise an older error
    // could be given as the reason.
    if (errno)
        text += SystemErrorText(errno);
    App().PopupMessage(text.data, XmDIALOG_ERROR);
}

// Opens a folder by name and makes it current. A folder that cannot be had is reported, one that
// is already active is left as it is, and one that cannot be made current is closed again and the
// in-box shown.
void MainWinP::OpenNamedFolder(const StringC& name)
{
    pub->BusyCursor(true);
    errno = 0;
    FolderC* folder = FolderPrefs().GetFolder(name, false);
    if (!folder) {
        ReportOpenFailure(name);
    } else if (!folder->active) {
        // Holds back redrawing of the icons until the folder has been added and either kept or
        // removed. Both branches reach the matching call with false.
        folderBox->DeferRefresh(true);
        pub->AddFolder(folder);
        if (MakeCurrent(folder)) {
            // Added only after the folder has become current, so a name that fails to open does
            // not enter the recent list through here.
            GeneralPrefs().AddRecentFolder(name);
        } else {
            // FolderPrefs() is told while the folder still exists. The delete must come after it,
            // and nothing below may use the pointer.
            FolderPrefs().FolderClosed(folder);
            delete folder;
            pub->ShowInBox();
        }
        folderBox->DeferRefresh(false);
    }
    pub->BusyCursor(false);
}

void MainWinP::OpenRecentCB(Widget w, XtPointer clientData, XtPointer)
{
    static_cast<MainWinP*>(clientData)->OpenNamedFolder(LabelText(w));
}

void MainWinP::QuickOpenCB(Widget w, XtPointer clientData, XtPointer)
{
    static_cast<MainWinP*>(clientData)->OpenNamedFolder(QuickFolderName(w));
}

// ---- The items.

// The comment window, made on first use and kept among the composition
// windows, which GetSendWin never hands out.  It is made on the
// application shell like the others, so that it goes with them at exit.
static SendWinC* CommentWindow(MainWinHostC& app)
{
    // The comment window is recognised by its kind in the shared list, so no separate pointer to
    // it is kept that could go stale.
    PtrListC& senders = app.SendWindows();
    for (unsigned i = 0; i < senders.Size(); i++) {
        auto* sender = static_cast<SendWinC*>(*senders[i]);
        if (sender->IsComment())
            return sender;
    }
    auto* comment = new SendWinC("sendWin", app.AppShell(), SendKind::Comment);
    // Being in this list is what lets the next call find the window, and it also puts it among
    // those that Sleep and PrepareExit close.
    senders.Add(comment);
    return comment;
}

static void CommentItem(MainWinP& win, Widget, bool)
{
    win.pub->BusyCursor(true);
    SendWinC* comment = CommentWindow(win.App());
    // The same window serves each time, so what was left from the last comment is emptied before
    // it is shown.
    comment->SetSubject("");
    comment->SetCc("");
    comment->SetBcc("");
    comment->SetOtherHeaders("");
    comment->SetBody("");
    comment->SetAddSignature(SigPrefs().appendSignature);
    comment->Show();
    win.pub->BusyCursor(false);
}

static void SleepItem(MainWinP& win, Widget, bool)
{
    win.Sleep();
}

static void QuitItem(MainWinP& win, Widget, bool)
{
    win.ConfirmLeave(true);
}

static void ExitItem(MainWinP& win, Widget, bool)
{
    win.ConfirmLeave(false);
}

static void NewItem(MainWinP& win, Widget, bool)
{
    win.ShowNewFolderWin();
}

static void OpenItem(MainWinP& win, Widget, bool)
{
    win.ShowOpenFolderWin();
}

// Goes through the icon because ActivateFolder finds the folder from the icon's user data. A null
// folder or one without an icon is ignored.
static void ActivateIcon(MainWinP& win, FolderC* folder)
{
    if (folder && folder->icon)
        MainWinP::ActivateFolder(folder->icon, &win);
}

static void ActivateInBox(MainWinP& win, Widget, bool)
{
    ActivateIcon(win, win.App().InBox());
}

static void ActivateSelected(MainWinP& win, Widget, bool)
{
    FolderListC chosen = win.SelectedFolders();
    // Checks the count itself and does not rely on the menu item being off, since two folders
    // cannot both become current.
    if (chosen.Size() == 1)
        ActivateIcon(win, chosen[0]);
}

static void ActivatePopup(MainWinP& win, Widget, bool)
{
    // Does nothing when the popup stands for several icons, matching the item that FolderMenuCB
    // turns off in that case.
    if (!win.pub->popupOnSelection)
        ActivateIcon(win, win.pub->popupFolder);
}

static void SaveCurrent(MainWinP& win, Widget, bool)
{
    win.App().Broadcast("");
    if (win.pub->CurFolder())
        win.SaveFolder(win.pub->CurFolder());
}

static void SaveSelected(MainWinP& win, Widget, bool)
{
    win.App().Broadcast("");
    win.pub->BusyCursor(true);
    FolderListC chosen = win.SelectedFolders();
    for (unsigned i = 0; i < chosen.Size(); i++)
        if (chosen[i]->IsChanged())
            win.SaveFolder(chosen[i]);
    win.pub->BusyCursor(false);
}

// Uses the choice FolderMenuCB recorded when the popup was prepared: the whole selection, or the
// one folder in popupFolder.
static void SavePopup(MainWinP& win, Widget w, bool popup)
{
    if (win.pub->popupOnSelection) {
        SaveSelected(win, w, popup);
        return;
    }
    if (win.pub->popupFolder)
        win.SaveFolder(win.pub->popupFolder);
}

static void SaveAllItem(MainWinP& win, Widget, bool)
{
    win.SaveAll();
}

static void Rescan(MainWinP& win, FolderC* folder)
{
    if (!folder)
        return;
    folder->Rescan();
    // The title and the menu items describe the current folder, so re-reading another one leaves
    // them alone.
    if (folder == win.pub->CurFolder()) {
        win.pub->UpdateTitle();
        win.pub->EnableButtons();
    }
}

static void ReadCurrent(MainWinP& win, Widget, bool)
{
    win.App().Broadcast("");
    Rescan(win, win.pub->CurFolder());
}

static void ReadSelected(MainWinP& win, Widget, bool)
{
    win.pub->BusyCursor(true);
    win.App().Broadcast("");
    FolderListC chosen = win.SelectedFolders();
    for (unsigned i = 0; i < chosen.Size(); i++)
        Rescan(win, chosen[i]);
    win.pub->BusyCursor(false);
}

static void ReadPopup(MainWinP& win, Widget w, bool popup)
{
    if (win.pub->popupOnSelection) {
        ReadSelected(win, w, popup);
        return;
    }
    win.pub->BusyCursor(true);
    Rescan(win, win.pub->popupFolder);
    win.pub->BusyCursor(false);
}

static void ReadAll(MainWinP& win, Widget, bool)
{
    win.App().Broadcast("");
    Rescan(win, win.App().InBox());
    // A local list rather than a reference as in the loops that only look, so the loop does not
    // run over the shared list while folders are being re-read.
    FolderListC open = FolderPrefs().OpenFolders();
    for (unsigned i = 0; i < open.Size(); i++)
        Rescan(win, open[i]);
}

static void SelectIcons(MainWinP& win, Widget, bool)
{
    win.pub->BusyCursor(true);
    win.pub->FolderVBox()->SelectAll();
    win.pub->BusyCursor(false);
}

static void DeselectIcons(MainWinP& win, Widget, bool)
{
    win.pub->FolderVBox()->DeselectAll();
}

// Ties each menu item's name to its function. The functions are static, so this table is how they
// are reached from elsewhere. The pair of nulls marks the end and must stay last.
const MenuActionC fileActions[] = {
    {"fileCommentPB", CommentItem},    {"fileSleepPB", SleepItem},
    {"fileQuitPB", QuitItem},          {"fileExitPB", ExitItem},
    {"folderNewPB", NewItem},          {"folderOpenPB", OpenItem},
    {"folderActSysPB", ActivateInBox}, {"folderActSelPB", ActivateSelected},
    {"folderPUActPB", ActivatePopup},  {"folderSavePB", SaveCurrent},
    {"folderSaveSelPB", SaveSelected}, {"folderPUSavePB", SavePopup},
    {"folderSaveAllPB", SaveAllItem},  {"folderReadCurPB", ReadCurrent},
    {"folderReadSelPB", ReadSelected}, {"folderPUReadPB", ReadPopup},
    {"folderReadAllPB", ReadAll},      {"folderSelPB", SelectIcons},
    {"folderDeselPB", DeselectIcons},  {nullptr, nullptr},
};
