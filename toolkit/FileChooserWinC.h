// The dialog with which the user names files, folders or IMAP mailboxes:
// names typed into the selection field, or picked in a browser of a
// directory (a directory list, a file list and a file-name filter), or of
// the mailboxes on an IMAP server.  Each caller makes its own chooser under
// its own dialog name, sets the directory and the mode, adds an OK callback
// and shows it; the callbacks get the chosen names as full paths or IMAP
// names (a StringListC* as call data).
//
// Names picked from the lists are never expanded; typed names are, in
// process and without running anything (FileNameCompleterC).  The OK
// callbacks are called only when the names could be completed.
#ifndef QRV_TOOLKIT_FILECHOOSERWINC_H
#define QRV_TOOLKIT_FILECHOOSERWINC_H

#include "foundation/CallbackListC.h"
#include "foundation/RegexC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "shell/VekDialogC.h"

#include <Xm/Xm.h>

#include <ctime>

class FileChooserWinC : public VekDialogC {
public:
    FileChooserWinC(Widget parent, const char* name, ArgList args = nullptr, Cardinal count = 0);
    ~FileChooserWinC() override;

    // Shows the IMAP field or not as set, shows the dialog over w and reads
    // a shown directory again when it changed since it was read.
    void Show(Widget w);
    void Show() override { Show(parent); }
    // The name field holds text as a suggestion: all of it selected, so
    // that what the user types replaces it (empty text: an empty field).
    // Called once the dialog is shown.
    void SuggestName(const StringC& text);

    // A path that does not resolve to a directory is ignored (with the IMAP
    // choice on, the path is a mailbox prefix and taken as it is).
    void SetDirectory(const StringC& path);
    // Where typed relative names go while the browser is hidden.
    void SetDefaultDir(const StringC& path) { defaultDir = path; }
    void ShowList();
    void HideList();
    void ShowDirsInFileList(bool on);
    void ShowFilesInFileList(bool on);
    void SingleSelect(bool on);
    void ShowImapField();
    void HideImapField();
    bool ImapChosen() const;

    // OK callbacks get the completed names; names callbacks get the file
    // names and then the directory names of each reading (StringListC*),
    // and may remove names before they are shown.
    void AddOkCallback(CallbackFn fn, void* data) { AddCallback(okCalls, fn, data); }
    void RemoveOkCallback(CallbackFn fn, void* data) { RemoveCallback(okCalls, fn, data); }
    void AddNamesCallback(CallbackFn fn, void* data) { AddCallback(namesCalls, fn, data); }
    void RemoveNamesCallback(CallbackFn fn, void* data) { RemoveCallback(namesCalls, fn, data); }
    // An OK callback clears it to keep the dialog up.
    void SetAccepted(bool on) { accepted = on; }
    void DeselectAll();

    // The names chosen so far, as the user gave them.
    const StringListC& SelectedNames() const { return selectedNames; }
    const StringC& CurrentDirectory() const { return currentDir; }
    Widget SelectTF() const { return selectTF; }
    Widget SelectText() const { return selectText; }
    Widget SelectLabel() const { return selectLabel; }
    Widget PanedWindow() const { return pane; }
    Widget OkPB() const { return okPB; }
    Widget CancelPB() const { return cancelPB; }
    Widget FilterLabel() const { return filterLabel; }
    Widget FileListLabel() const { return fileListLabel; }
    Widget FileList() const { return fileList; }
    Widget DirList() const { return dirList; }
    Widget DirNameTF() const { return dirNameTF; }
    Widget FilterTF() const { return filterTF; }
    Widget ImapTB() const { return imapTB; }
    Widget ImapTF() const { return imapTF; }

    // Reading (FileChooserRead.cpp).
    void ReadDirectory();
    void ReadImapDirectory();
    void ApplyFilter();
    void EnterDirectory();
    // Accepting (FileChooserAccept.cpp).
    void Accept();
    bool CompleteNames(StringListC& names);

private:
    void ReadResources();
    void BuildSelectForm();
    void BuildImapForm();
    void BuildListForm();
    void BuildButtons();
    void ApplySelectMode();
    void AttachSelectTextForm();
    void FixSelectPane(bool fixed);
    void SetTitle(const StringC& title);

    void ChangeDirectory(const StringC& path, bool expand);
    void Reread();
    void ShowDirNames();
    bool ServerText(StringC& server);
    void SetFilter(const StringC& text);
    StringC Resolved(const StringC& typed, bool expand) const;

    void ShowSelectedNames();
    void TakeSelectionText();
    void TakeFileSelection();
    void UpdateOk();

    static void ListToggleCB(Widget, XtPointer self, XtPointer callData);
    static void SelectTextCB(Widget, XtPointer self, XtPointer);
    static void SelectFieldCB(Widget, XtPointer self, XtPointer);
    static void AcceptCB(Widget, XtPointer self, XtPointer);
    static void ImapTextCB(Widget, XtPointer self, XtPointer);
    static void DirSelectCB(Widget, XtPointer self, XtPointer);
    static void DirOpenCB(Widget, XtPointer self, XtPointer callData);
    static void EnterDirectoryCB(Widget, XtPointer self, XtPointer);
    static void FileSelectCB(Widget, XtPointer self, XtPointer);
    static void FileOpenCB(Widget, XtPointer self, XtPointer callData);
    static void FilterCB(Widget, XtPointer self, XtPointer);
    static void ClearCB(Widget, XtPointer self, XtPointer);
    static void PopupCB(Widget, XtPointer self, XtPointer);
    static void ActivateAct(Widget w, XEvent*, String*, Cardinal*);

    Widget pane = nullptr;
    Widget selectForm = nullptr;
    Widget selectLabel = nullptr;
    Widget listTB = nullptr;
    Widget selectTextForm = nullptr;
    Widget selectText = nullptr;
    Widget selectTF = nullptr;
    Widget imapForm = nullptr;
    Widget imapTB = nullptr;
    Widget imapTF = nullptr;
    Widget listForm = nullptr;
    Widget dirNameTF = nullptr;
    Widget dirList = nullptr;
    Widget filterLabel = nullptr;
    Widget filterTF = nullptr;
    Widget fileListLabel = nullptr;
    Widget fileList = nullptr;
    Widget okPB = nullptr;
    Widget cancelPB = nullptr;

    StringC currentDir;
    StringC defaultDir;
    StringC filterText;
    RegexC filterRegex;
    StringListC dirNames;
    StringListC fileNames;
    StringListC filteredNames;
    StringListC selectedNames;
    // The selected names that were picked from a list, not typed.
    StringListC pickedNames;
    CallbackListC namesCalls;
    CallbackListC okCalls;

    bool singleSelect = false;
    bool showDirs = false;
    bool showFiles = true;
    bool acceptDoubleClick = true;
    bool imapFieldShown = false;
    bool browserShown = false;
    bool accepted = false;
    bool updating = false;
    StringC singleTitle;
    StringC singleString;
    StringC normalTitle;
    XmString normalLabel = nullptr;
    std::time_t dirTime = 0;
};

#endif
