// The save manager's choosers: "saveFolderWin" picks a folder, "saveFileWin"
// a plain file, each with an optional choice between moving and copying.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/SaveMgrC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "foundation/MessageReporterC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/FileChooserWinC.h"

#include <Xm/Frame.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Tells whether a chooser can start in this directory: an empty path is refused before access is
// asked, and the user needs both read and write permission.
static bool UsableDir(const StringC& path)
{
    return path.length > 0 && access(path.data, R_OK | W_OK) == 0;
}

// The state is set with notify False, so no value-changed callback runs while a chooser is being
// built.
static Widget MakeToggle(Widget radio, const char* name, bool set)
{
    Widget toggle = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, radio, nullptr);
    XmToggleButtonSetState(toggle, set, False);
    return toggle;
}

static Cardinal ChildCount(Widget w)
{
    Cardinal count = 0;
    XtVaGetValues(w, XmNnumChildren, &count, nullptr);
    return count;
}

// The operation frame below the chooser's lists, unmanaged until a Show
// offers the move.
void SaveMgrC::AddMoveChoice(FileChooserWinC* chooser, MoveChoiceC& choice)
{
    Widget pane = chooser->PanedWindow();
    // The index equals the number of children already in the pane, unmanaged ones included, so the
    // frame goes below the chooser's own panes. The resource is a short, hence the cast.
    choice.opFrame = XtVaCreateWidget("opFrame", xmFrameWidgetClass, pane, XmNshadowThickness, 0,
                                      XmNallowResize, True, XmNpositionIndex,
                                      static_cast<short>(ChildCount(pane)), nullptr);
    Widget radioFrame = XtVaCreateManagedWidget(
        "radioFrame", xmFrameWidgetClass, choice.opFrame, XmNchildType, XmFRAME_TITLE_CHILD,
        XmNchildHorizontalAlignment, XmALIGNMENT_CENTER, nullptr);
    Arg args[2];
    XtSetArg(args[0], XmNorientation, XmHORIZONTAL);
    XtSetArg(args[1], XmNpacking, XmPACK_TIGHT);
    Widget radio = XmCreateRadioBox(radioFrame, XtText("opRadio"), args, 2);
    choice.moveTB = MakeToggle(radio, "moveTB", false);
    choice.copyTB = MakeToggle(radio, "copyTB", true);
    XtManageChild(radio);
    chooser->AddHelpCallbacks(choice.opFrame, true);
}

// Runs at each showing, once the chooser and so the toggles exist. The preselected answer comes
// from the deleteAfterSave preference, so a choice made at an earlier showing does not carry over.
void SaveMgrC::OfferMove(MoveChoiceC& choice, bool offerMove)
{
    if (!offerMove) {
        XtUnmanageChild(choice.opFrame);
        return;
    }
    bool move = GeneralPrefs().deleteAfterSave;
    // With notify False the two toggles are set one by one to opposite states: deleteAfterSave on
    // gives move True and copy False.
    XmToggleButtonSetState(choice.moveTB, move, False);
    XmToggleButtonSetState(choice.copyTB, !move, False);
    XtManageChild(choice.opFrame);
}

// The toggle alone is not enough, since it may still be on from an earlier showing that offered
// the move. OfferMove leaves the frame unmanaged when there is no offer, and then the answer is
// false and nothing is deleted.
bool SaveMgrC::MoveChosen(const MoveChoiceC& choice)
{
    return XtIsManaged(choice.opFrame) && XmToggleButtonGetState(choice.moveTB);
}

// The two Remember forms keep one rule: either saveMsg is set and saveRows is empty, or saveMsg is
// null and the rows count. The OK callbacks choose between the single and the list save by testing
// saveMsg alone.
void SaveMgrC::Remember(MsgC* message)
{
    saveMsg = message;
    saveRows.RemoveAll();
}

void SaveMgrC::ReplaceMessage(MsgC* message, MsgC* replacement)
{
    if (saveMsg == message)
        saveMsg = replacement;
}

// Copies the row pointers, so the caller's list may change while the chooser is up. The rows are
// not owned here: one about to be destroyed must leave through ForgetRow, or the OK callback would
// follow a dangling pointer.
void SaveMgrC::Remember(VItemListC& rows)
{
    saveMsg = nullptr;
    saveRows.RemoveAll();
    for (unsigned i = 0; i < rows.Size(); ++i)
        saveRows.Add(rows[i]);
}

// ---- The folder chooser.

void SaveMgrC::MakeFolderWin(Widget parent)
{
    // The first usable of three is taken: the folder directory, the home directory, and the
    // working directory when neither of those can be read and written.
    StringC start = StoreSettings().FolderDirectory();
    if (!UsableDir(start))
        start = UsableDir(mailApp->home) ? mailApp->home : StringC(".");
    folderWin = std::make_unique<FileChooserWinC>(parent, "saveFolderWin");
    AddMoveChoice(folderWin.get(), folderChoice);
    folderWin->SingleSelect(true);
    folderWin->AddNamesCallback(FilterFolderList, folderWin.get());
    folderWin->AddOkCallback(SaveFolderOk, this);
    folderWin->HideList();
    folderWin->SetDirectory(start);
}

// The chooser comes up with the last name given still in its field, as a
// suggestion that what the user types replaces.
static void ShowSuggesting(FileChooserWinC* chooser, Widget parent)
{
    chooser->Show(parent);
    // The text field hands back an allocated copy, which XtFree releases after the suggestion is
    // made.
    char* last = XmTextFieldGetString(chooser->SelectTF());
    chooser->SuggestName(StringC(last ? last : ""));
    XtFree(last);
}

// The folder formats decide what can be picked: MH folders are directories, Unix and MMDF folders
// are plain files, and with both kinds in use both are listed. The settings are read at each
// showing, so a changed preference takes effect without remaking the window.
static void ShowFolderChooser(FileChooserWinC* chooser)
{
    const FolderPrefC& folders = FolderPrefs();
    bool local = folders.usingMh || folders.usingUnix || folders.usingMmdf;
    chooser->SetDefaultDir(GeneralPrefs().usingImap && local ? StringC("")
                                                             : StoreSettings().FolderDirectory());
    chooser->ShowDirsInFileList(folders.usingMh);
    chooser->ShowFilesInFileList(folders.usingUnix || folders.usingMmdf);
}

// The window is made on first use and kept. It must exist before OfferMove touches its toggles,
// and the message is remembered before Show because the OK callback saves whatever was remembered
// last.
void SaveMgrC::ShowSaveFolderWin(MsgC* message, Widget parent, bool offerMove)
{
    StoreAppHost().BusyCursor(true);
    if (!folderWin)
        MakeFolderWin(parent);
    ShowFolderChooser(folderWin.get());
    OfferMove(folderChoice, offerMove);
    Remember(message);
    ShowSuggesting(folderWin.get(), parent);
    StoreAppHost().BusyCursor(false);
}

void SaveMgrC::ShowSaveFolderWin(VItemListC& rows, Widget parent, bool offerMove)
{
    StoreAppHost().BusyCursor(true);
    if (!folderWin)
        MakeFolderWin(parent);
    ShowFolderChooser(folderWin.get());
    OfferMove(folderChoice, offerMove);
    Remember(rows);
    ShowSuggesting(folderWin.get(), parent);
    StoreAppHost().BusyCursor(false);
}

// Keeps the chooser up with its text field marked and the reason shown.
static void Refuse(FileChooserWinC* chooser, const char* text)
{
    chooser->SetAccepted(false);
    SetInvalidColors(chooser->SelectTF(), true, true);
    ReportMessage(text, ERROR_MESSAGE);
}

// Selection is single, so only the first name counts, and an empty list is treated like an empty
// name. A blank or tab anywhere is refused: "old mail" is turned down, "old-mail" goes on to the
// save.
void SaveMgrC::SaveFolderOk(void* names, void* self)
{
    SaveMgrC* manager = static_cast<SaveMgrC*>(self);
    const StringListC* chosen = static_cast<StringListC*>(names);
    StringC name = chosen->Size() > 0 ? *(*chosen)[0] : StringC();
    if (name.length == 0) {
        Refuse(manager->folderWin.get(), "Please enter a folder name.");
        return;
    }
    if (std::string(name.data, name.length).find_first_of(" \t") != std::string::npos) {
        Refuse(manager->folderWin.get(), "Spaces are not allowed in folder names.");
        return;
    }
    bool move = MoveChosen(manager->folderChoice);
    if (manager->saveMsg)
        manager->SaveMsgToFolder(manager->saveMsg, name, move);
    else
        manager->SaveMsgsToFolder(manager->saveRows, name, move);
}

// ---- The file chooser.

void SaveMgrC::MakeFileWin(Widget parent)
{
    fileWin = std::make_unique<FileChooserWinC>(parent, "saveFileWin");
    Widget pane = fileWin->PanedWindow();
    // Position index 0 puts the header choice above the chooser's own panes, while AddMoveChoice
    // puts its frame last.
    Widget frame = XtVaCreateManagedWidget("saveHdrFrame", xmFrameWidgetClass, pane, XmNallowResize,
                                           True, XmNpositionIndex, 0, nullptr);
    Widget radio = XmCreateRadioBox(frame, XtText("saveHdrRadio"), nullptr, 0);
    saveHdrAllTB = MakeToggle(radio, "saveHdrAllTB", false);
    saveHdrDispTB = MakeToggle(radio, "saveHdrDispTB", false);
    saveHdrNoneTB = MakeToggle(radio, "saveHdrNoneTB", true);
    XtManageChild(radio);
    fileWin->AddHelpCallbacks(frame, true);
    AddMoveChoice(fileWin.get(), fileChoice);
    fileWin->SingleSelect(true);
    fileWin->AddNamesCallback(FilterFolderList, fileWin.get());
    fileWin->AddOkCallback(SaveFileOk, this);
    fileWin->HideList();
    fileWin->SetDirectory(".");
    fileWin->SetDefaultDir(".");
    fileWin->ShowDirsInFileList(false);
    fileWin->ShowFilesInFileList(true);
}

void SaveMgrC::ShowSaveFileWin(MsgC* message, Widget parent, bool offerMove)
{
    if (!fileWin)
        MakeFileWin(parent);
    OfferMove(fileChoice, offerMove);
    Remember(message);
    ShowSuggesting(fileWin.get(), parent);
}

void SaveMgrC::ShowSaveFileWin(VItemListC& rows, Widget parent, bool offerMove)
{
    if (!fileWin)
        MakeFileWin(parent);
    OfferMove(fileChoice, offerMove);
    Remember(rows);
    ShowSuggesting(fileWin.get(), parent);
}

// Only an empty name is refused and keeps the chooser up; spaces pass here, unlike in
// SaveFolderOk.
void SaveMgrC::SaveFileOk(void* names, void* self)
{
    SaveMgrC* manager = static_cast<SaveMgrC*>(self);
    const StringListC* chosen = static_cast<StringListC*>(names);
    StringC name = chosen->Size() > 0 ? *(*chosen)[0] : StringC();
    if (name.length == 0) {
        Refuse(manager->fileWin.get(), "Please enter a file name.");
        return;
    }
    manager->SaveChosenFile(name);
}

// The chooser closes whatever happens here.
void SaveMgrC::SaveChosenFile(const StringC& file)
{
    struct stat info;
    // A path that stat cannot reach goes to MakeFile, a directory ends the save, and for an
    // existing file the user is asked.
    if (stat(file.data, &info) != 0) {
        if (!MakeFile(file, MissingDirs::Refuse))
            return;
    } else if (S_ISDIR(info.st_mode)) {
        ReportMessage((file + "is a directory.").data, ERROR_MESSAGE);
        return;
    } else {
        int answer = QueryFileExists(file);
        if (answer == 3)
            return;
        // Replacing means emptying the file here, since the save below appends. Answer 1 leaves
        // the old contents in front of the new.
        if (answer == 2 && truncate(file.data, 0) != 0) {
            ReportMessage(("Could not replace file: " + file + "\n" + SystemErrorText(errno)).data,
                          ERROR_MESSAGE);
            return;
        }
    }
    bool move = MoveChosen(fileChoice);
    // Three toggles become two flags: none gives withHeaders false, all gives both true, and
    // displayed, the remaining case, gives withHeaders true and allHeaders false.
    bool withHeaders = !XmToggleButtonGetState(saveHdrNoneTB);
    bool allHeaders = XmToggleButtonGetState(saveHdrAllTB);
    if (saveMsg)
        SaveMsgToFile(saveMsg, file, move, withHeaders, allHeaders);
    else
        SaveMsgsToFile(saveRows, file, move, withHeaders, allHeaders);
}

// ---- The listing filter.

static bool Hidden(int dir, const StringC& name)
{
    // Judged by the last five characters, inbox.lock is hidden whatever its permissions. A closing
    // slash is dropped before the permission test, so work/ is tested as work. An entry that
    // cannot be reached is hidden like one that cannot be written.
    std::string text(name.data ? name.data : "", name.length);
    if (text.size() >= 5 && text.compare(text.size() - 5, 5, ".lock") == 0)
        return true;
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return faccessat(dir, text.c_str(), W_OK, 0) != 0;
}

// Entries are tested relative to the directory itself: the working
// directory stays what it is.
void SaveMgrC::FilterFolderList(void* names, void* chooserData)
{
    StringListC* listing = static_cast<StringListC*>(names);
    FileChooserWinC* chooser = static_cast<FileChooserWinC*>(chooserData);
    StringC dir = chooser->CurrentDirectory();
    if (!chooser->ImapChosen()) {
        int fd = open(dir.data ? dir.data : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            // Walks from the last entry to the first, so a removal does not shift entries still to
            // be tested. If the directory could not be opened, the listing stays unfiltered.
            for (unsigned i = listing->Size(); i-- > 0;)
                if (Hidden(fd, *(*listing)[i]))
                    listing->Remove(i);
            close(fd);
        }
    }
    if (dir.length == 0 || dir.data[dir.length - 1] != '/')
        dir += "/";
    FolderC* current = mailApp && mailApp->MainWin() ? mailApp->MainWin()->CurFolder() : nullptr;
    // With dir /mail/ and the current folder /mail/inbox, the entry inbox is removed. The slash
    // added above keeps /mail from matching /mailbox, and the length test keeps the remainder from
    // being empty.
    if (current && current->name.length > dir.length && current->name.StartsWith(dir)) {
        listing->Remove(StringC(current->name.data + dir.length));
    }
}
