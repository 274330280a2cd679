/*
 * Builds the chooser's widgets and switches them between their states: one name or several,
 * browser shown or hidden, IMAP field shown or hidden. The constructor creates the whole widget
 * tree first and reads the resources afterwards, because applying them writes into those widgets.
 * The states live in flags such as singleSelect and browserShown, and the methods that change a
 * flag also manage, unmanage or reattach the widgets that go with it. Xt callbacks are static
 * functions which get the chooser back from their client data and forward to these methods.
 */
#include "toolkit/FileChooserWinC.h"

#include "shell/CreateTextField.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "mailstore/StoreSettingsC.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <sys/stat.h>

// Shared by all choosers: the first one made registers the action for the application context, and
// later ones find it there.
static bool actionRegistered = false;

FileChooserWinC::FileChooserWinC(Widget parentWidget, const char* name, ArgList args,
                                 Cardinal count)
    : VekDialogC(name, parentWidget, args, count)
{
    selectedNames.SetSorted(true);
    selectedNames.AllowDuplicates(false);
    pickedNames.SetSorted(true);
    pickedNames.AllowDuplicates(false);
    dirNames.AllowDuplicates(false);
    fileNames.AllowDuplicates(false);
    if (!actionRegistered) {
        // One entry serves every chooser, since ActivateAct finds its object through the user data
        // of the widget it runs on.
        static XtActionsRec actions[] = {{XtText("FileChooserWinC-activate"), ActivateAct}};
        XtAppAddActions(XtWidgetToApplicationContext(shell), actions, 1);
        actionRegistered = true;
    }
    Arg paneArgs[6];
    Cardinal n = 0;
    XtSetArg(paneArgs[n], XmNmarginWidth, 0);
    n++;
    XtSetArg(paneArgs[n], XmNmarginHeight, 0);
    n++;
    XtSetArg(paneArgs[n], XmNtopAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(paneArgs[n], XmNbottomAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(paneArgs[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(paneArgs[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    pane = XmCreatePanedWindow(appForm, XtText("FileChooserC"), paneArgs, n);
    // A paned window stacks its children in the order they were created, so the selection pane
    // comes above the browser pane.
    BuildSelectForm();
    BuildListForm();
    XtManageChild(pane);
    BuildButtons();
    // Needs the widgets of the Build calls above: it queries fileList and selectLabel and sets the
    // text of filterTF.
    ReadResources();
    // Showing the browser makes the dialog larger.
    XtVaSetValues(shell, XmNallowShellResize, True, nullptr);
    XtAddCallback(shell, XmNpopupCallback, PopupCB, this);
    AddHelpCallbacks();
}

FileChooserWinC::~FileChooserWinC()
{
    DeleteCallbacks(namesCalls);
    DeleteCallbacks(okCalls);
    // The label widget hands out a copy of its compound string, so the string fetched in
    // ReadResources belongs to this object.
    if (normalLabel)
        XmStringFree(normalLabel);
}

void FileChooserWinC::ReadResources()
{
    // Must be an unsigned char, the type of this resource: Xt writes just that many bytes through
    // the address, and a wider variable would be filled only in part.
    unsigned char policy = XmBROWSE_SELECT;
    XtVaGetValues(fileList, XmNselectionPolicy, &policy, nullptr);
    const char* cls = "FileChooserC";
    imapFieldShown = GetBooleanSubresource(cls, shell, "showImapField",
                                           StoreSettings().UsingImap());
    // The list's own selection policy supplies the default: a fileList set to XmSINGLE_SELECT
    // makes the chooser single-select unless the singleSelect resource says otherwise, while
    // browse or extended selection gives False.
    singleSelect = GetBooleanSubresource(cls, shell, "singleSelect", policy == XmSINGLE_SELECT);
    showDirs = GetBooleanSubresource(cls, shell, "showDirsInFileList", False);
    showFiles = GetBooleanSubresource(cls, shell, "showFilesInFileList", True);
    acceptDoubleClick = GetBooleanSubresource(cls, shell, "acceptFileDoubleClick", True);
    singleTitle = GetStringSubresource(cls, shell, "singleTitle", "Select File");
    singleString = GetStringSubresource(cls, shell, "singleString", "Selected File");
    normalTitle = GetStringSubresource(cls, shell, "title", "");
    // Fetched before ApplySelectMode, which in single mode replaces the label text; later it would
    // save singleString and the way back to the normal label would be lost.
    XtVaGetValues(selectLabel, XmNlabelString, &normalLabel, nullptr);
    SetFilter(GetStringSubresource(cls, shell, "filter", "*"));
    XmTextFieldSetString(filterTF, filterText.data);
    ApplySelectMode();
    if (imapFieldShown)
        ShowImapField();
    else
        HideImapField();
    StringC directory = GetStringSubresource(cls, shell, "directory", ".");
    SetDirectory(directory);
    // A directory resource that leads nowhere leaves currentDir empty, and the working directory
    // then serves as the start.
    if (currentDir.length == 0)
        SetDirectory(".");
}

// selectTextForm holds both the scrolled text for several names and the one-line field for a
// single name, attached to the same edges. ApplySelectMode keeps just one of them managed.
void FileChooserWinC::BuildSelectForm()
{
    selectForm = XmCreateForm(pane, XtText("selectForm"), nullptr, 0);
    selectLabel = XmCreateLabel(selectForm, XtText("selectLabel"), nullptr, 0);
    XtVaSetValues(selectLabel, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  nullptr);
    // Created ahead of selectTextForm, whose right edge is attached to this toggle.
    listTB = XmCreateToggleButton(selectForm, XtText("listTB"), nullptr, 0);
    XtVaSetValues(listTB, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, selectLabel,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtAddCallback(listTB, XmNvalueChangedCallback, ListToggleCB, this);

    selectTextForm = XmCreateForm(selectForm, XtText("selectTextForm"), nullptr, 0);
    XtVaSetValues(selectTextForm, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, selectLabel,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET,
                  XmNrightWidget, listTB, nullptr);
    Arg args[5];
    Cardinal n = 0;
    // The way back from the widget to the chooser for ActivateAct, which as an Xt action gets no
    // client data.
    XtSetArg(args[n], XmNuserData, this);
    n++;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT);
    n++;
    selectText = CreateScrolledText(selectTextForm, "selectText", args, n);
    XtVaSetValues(XtParent(selectText), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    XtAddCallback(selectText, XmNvalueChangedCallback, SelectTextCB, this);
    XtManageChild(selectText);
    // The count of 1 passes the user data alone; the edit mode in args[1] is a resource of the
    // multi-line Text widget.
    selectTF = CreateTextField(selectTextForm, "selectTF", args, 1);
    XtVaSetValues(selectTF, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtAddCallback(selectTF, XmNvalueChangedCallback, SelectFieldCB, this);
    XtAddCallback(selectTF, XmNactivateCallback, AcceptCB, this);
    BuildImapForm();
    XtManageChild(selectLabel);
    XtManageChild(listTB);
    XtManageChild(selectTextForm);
    XtManageChild(selectForm);
}

// Leaves imapForm itself unmanaged; ShowImapField manages it when the field is wanted.
void FileChooserWinC::BuildImapForm()
{
    imapForm = XmCreateForm(selectForm, XtText("imapForm"), nullptr, 0);
    XtVaSetValues(imapForm, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    imapTB = XmCreateToggleButton(imapForm, XtText("imapTB"), nullptr, 0);
    XtVaSetValues(imapTB, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_FORM, nullptr);
    imapTF = CreateTextField(imapForm, "imapTF");
    XtVaSetValues(imapTF, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, imapTB, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    XtAddCallback(imapTF, XmNvalueChangedCallback, ImapTextCB, this);
    XtManageChild(imapTB);
    XtManageChild(imapTF);
}

// One side of the browser: a label, a text field with its push button at
// its right, a label and a scrolled list, top to bottom.
struct ListColumnC {
    Widget form, top, field, push, under, list;
};

// names must hold seven entries in this order: column form, top label, row form, text field, push
// button, lower label, list. For the left column names[3] is "dirNameTF" and names[4] "dirNamePB".
// The column form is returned unmanaged, so that the caller can attach it before it is laid out.
static ListColumnC BuildListColumn(Widget parent, const char* const names[7])
{
    ListColumnC c;
    c.form = XmCreateForm(parent, XtText(names[0]), nullptr, 0);
    c.top = XmCreateLabel(c.form, XtText(names[1]), nullptr, 0);
    XtVaSetValues(c.top, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  nullptr);
    Widget row = XmCreateForm(c.form, XtText(names[2]), nullptr, 0);
    XtVaSetValues(row, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, c.top, XmNleftAttachment,
                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    // The button comes before the field because the field's right edge is attached to it and so
    // takes the width the button leaves.
    c.push = XmCreatePushButton(row, XtText(names[4]), nullptr, 0);
    XtVaSetValues(c.push, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    c.field = CreateTextField(row, names[3]);
    XtVaSetValues(c.field, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET,
                  XmNrightWidget, c.push, nullptr);
    c.under = XmCreateLabel(c.form, XtText(names[5]), nullptr, 0);
    XtVaSetValues(c.under, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, row, XmNleftAttachment,
                  XmATTACH_FORM, nullptr);
    Arg args[1];
    // Lets the list grow to its widest item while there is room, and gives it a horizontal scroll
    // bar after that.
    XtSetArg(args[0], XmNlistSizePolicy, XmRESIZE_IF_POSSIBLE);
    c.list = XmCreateScrolledList(c.form, XtText(names[6]), args, 1);
    // XmCreateScrolledList returns the list, but the form's child is the scrolled window around
    // it, so the attachments go on the parent.
    XtVaSetValues(XtParent(c.list), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, c.under,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    Widget inRow[] = {c.push, c.field};
    XtManageChildren(inRow, 2);
    Widget inColumn[] = {c.top, c.under};
    XtManageChildren(inColumn, 2);
    XtManageChild(row);
    XtManageChild(c.list);
    return c;
}

// Puts the directory column in the left half (position 50 of the form's default 100), a separator
// against it, and the file column in what remains. listForm stays unmanaged until ShowList. The
// local arrays dirNames and fileNames hold widget names and hide the members of the same names.
void FileChooserWinC::BuildListForm()
{
    listForm = XmCreateForm(pane, XtText("listForm"), nullptr, 0);
    static const char* const dirNames[] = {"dirForm",   "dirNameLabel", "dirNameForm", "dirNameTF",
                                           "dirNamePB", "dirListLabel", "dirList"};
    ListColumnC dir = BuildListColumn(listForm, dirNames);
    XtVaSetValues(dir.form, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_POSITION,
                  XmNrightPosition, 50, nullptr);
    dirNameTF = dir.field;
    dirList = dir.list;
    // XmNsingleSelectionCallback, used below, is called only under this policy.
    XtVaSetValues(dirList, XmNselectionPolicy, XmSINGLE_SELECT, nullptr);
    XtAddCallback(dirNameTF, XmNactivateCallback, EnterDirectoryCB, this);
    XtAddCallback(dir.push, XmNactivateCallback, EnterDirectoryCB, this);
    XtAddCallback(dirList, XmNsingleSelectionCallback, DirSelectCB, this);
    XtAddCallback(dirList, XmNdefaultActionCallback, DirOpenCB, this);

    Arg args[1];
    XtSetArg(args[0], XmNorientation, XmVERTICAL);
    Widget sep = XmCreateSeparator(listForm, XtText("dirFileSep"), args, 1);
    XtVaSetValues(sep, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, dir.form, nullptr);

    static const char* const fileNames[] = {"fileForm", "filterLabel",   "filterForm", "filterTF",
                                            "filterPB", "fileListLabel", "fileList"};
    ListColumnC file = BuildListColumn(listForm, fileNames);
    XtVaSetValues(file.form, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, sep, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    filterLabel = file.top;
    filterTF = file.field;
    fileListLabel = file.under;
    fileList = file.list;
    XtAddCallback(filterTF, XmNactivateCallback, FilterCB, this);
    XtAddCallback(file.push, XmNactivateCallback, FilterCB, this);
    // A list calls just the callback that matches its current selection policy. Registering all
    // four keeps FileSelectCB working when ApplySelectMode changes the policy.
    for (const char* reason : {XmNbrowseSelectionCallback, XmNsingleSelectionCallback,
                               XmNextendedSelectionCallback, XmNmultipleSelectionCallback})
        XtAddCallback(fileList, reason, FileSelectCB, this);
    XtAddCallback(fileList, XmNdefaultActionCallback, FileOpenCB, this);
    Widget children[] = {dir.form, sep, file.form};
    XtManageChildren(children, 3);
}

void FileChooserWinC::BuildButtons()
{
    AddButtonBox();
    okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, AcceptCB, this);
    Widget clearPB = XmCreatePushButton(buttonRC, XtText("clearPB"), nullptr, 0);
    XtAddCallback(clearPB, XmNactivateCallback, ClearCB, this);
    cancelPB = XmCreatePushButton(buttonRC, XtText("cancelPB"), nullptr, 0);
    // The cast to the base class must happen before the pointer turns into an XtPointer: a void
    // pointer can't be adjusted later if the base part lies at another address.
    XtAddCallback(cancelPB, XmNactivateCallback, DoHide, static_cast<VekShellC*>(this));
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget buttons[] = {okPB, clearPB, cancelPB, helpPB};
    XtManageChildren(buttons, 4);
    // Nothing is chosen while the dialog is being built, so OK starts insensitive.
    XtSetSensitive(okPB, False);
}

void FileChooserWinC::SetTitle(const StringC& title)
{
    char* text = title.data ? title.data : XtText("");
    XtVaSetValues(shell, XmNtitle, text, XmNiconName, text, nullptr);
}

// Equal minimum and maximum stop the pane from being resized: at a height of 60 both become 60. A
// height of zero means the form has no size yet, and fixing is skipped, since a pane pinned to
// nothing would be useless; PopupCB tries again. Unfixing restores the paned window's default
// limits, 1 and 1000.
void FileChooserWinC::FixSelectPane(bool fixed)
{
    Dimension height = 0;
    XtVaGetValues(selectForm, XmNheight, &height, nullptr);
    if (fixed && height > 0)
        XtVaSetValues(selectForm, XmNpaneMinimum, height, XmNpaneMaximum, height, nullptr);
    else if (!fixed)
        XtVaSetValues(selectForm, XmNpaneMinimum, 1, XmNpaneMaximum, 1000, nullptr);
}

// Brings list policy, text widget, pane limits, title and label in line with singleSelect. For the
// multi-line text it is the scrolled window that is managed or unmanaged, so that the scroll bars
// go with it. The old widget leaves before the new one comes, as both fill the same form.
void FileChooserWinC::ApplySelectMode()
{
    XtVaSetValues(fileList, XmNselectionPolicy, singleSelect ? XmSINGLE_SELECT : XmEXTENDED_SELECT,
                  nullptr);
    Widget shown = singleSelect ? selectTF : XtParent(selectText);
    Widget hidden = singleSelect ? XtParent(selectText) : selectTF;
    XtUnmanageChild(hidden);
    XtManageChild(shown);
    FixSelectPane(singleSelect);
    if (singleSelect) {
        SetTitle(singleTitle);
        XmString label = XmStringCreateLocalized(singleString.data ? singleString.data
                                                                   : XtText(""));
        XtVaSetValues(selectLabel, XmNlabelString, label, nullptr);
        // The label keeps its own copy. normalLabel, in the other branch, is not freed because it
        // is needed at each return to this mode.
        XmStringFree(label);
    } else {
        SetTitle(normalTitle);
        XtVaSetValues(selectLabel, XmNlabelString, normalLabel, nullptr);
    }
    ShowSelectedNames();
}

// Does nothing when the mode stays the same. ReadResources therefore sets the flag and calls
// ApplySelectMode itself, as even an initial false has to reach the widgets.
void FileChooserWinC::SingleSelect(bool on)
{
    if (on == singleSelect)
        return;
    singleSelect = on;
    ApplySelectMode();
}

// The text area ends above the IMAP form while that is shown and otherwise reaches down to the
// edge of the pane.
void FileChooserWinC::AttachSelectTextForm()
{
    if (imapFieldShown)
        XtVaSetValues(selectTextForm, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                      imapForm, nullptr);
    else
        XtVaSetValues(selectTextForm, XmNbottomAttachment, XmATTACH_FORM, nullptr);
}

void FileChooserWinC::ShowImapField()
{
    imapFieldShown = true;
    XtManageChild(imapForm);
    AttachSelectTextForm();
}

// The toggle keeps its state, but ImapChosen tests imapFieldShown too and so returns false while
// the field is hidden. Showing the field again brings the earlier choice back.
void FileChooserWinC::HideImapField()
{
    imapFieldShown = false;
    XtUnmanageChild(imapForm);
    AttachSelectTextForm();
}

void FileChooserWinC::SuggestName(const StringC& text)
{
    XmTextFieldSetString(selectTF, const_cast<char*>(text.data ? text.data : ""));
    XmTextPosition end = XmTextFieldGetLastPosition(selectTF);
    XmTextFieldSetInsertionPosition(selectTF, end);
    // For "report.txt" end is 10 and characters 0 to 10 are selected; an empty field has nothing
    // to select. Owning the selection takes the time of a real event, hence the last timestamp Xt
    // processed.
    if (end > 0)
        XmTextFieldSetSelection(selectTF, 0, end, XtLastTimestampProcessed(XtDisplay(selectTF)));
}

bool FileChooserWinC::ImapChosen() const
{
    return imapFieldShown && XmToggleButtonGetState(imapTB);
}

void FileChooserWinC::Show(Widget w)
{
    if (imapFieldShown)
        ShowImapField();
    else
        HideImapField();
    VekDialogC::Show(w);
    // The name is what one types first; the dialog's own first field is the
    // list toggle.
    XmProcessTraversal(singleSelect ? selectTF : selectText, XmTRAVERSE_CURRENT);
    // A hidden browser needs no check here, because ShowList reads the directory when it opens.
    if (!browserShown || currentDir.length == 0)
        return;
    struct stat info;
    // With the IMAP choice on, currentDir is a mailbox prefix and not a path to stat. A
    // directory's modification time moves when entries are added, removed or renamed: with dirTime
    // 1000, a time of 1005 causes a new reading and 1000 does not. If stat fails, the lists stay
    // as they are.
    if (!ImapChosen() && stat(currentDir.data, &info) == 0 && info.st_mtime > dirTime)
        Reread();
}

void FileChooserWinC::ShowList()
{
    BusyCursor(true);
    XtManageChild(listForm);
    // The final False suppresses the value-changed callback, which would enter ShowList again
    // through ListToggleCB.
    XmToggleButtonSetState(listTB, True, False);
    browserShown = true;
    Reread();
    BusyCursor(false);
}

void FileChooserWinC::HideList()
{
    XtUnmanageChild(listForm);
    XmToggleButtonSetState(listTB, False, False);
    browserShown = false;
    TakeSelectionText();
}

// While the browser is hidden only the flag changes; the next ShowList reads the directory with
// it. ShowFilesInFileList works the same way.
void FileChooserWinC::ShowDirsInFileList(bool on)
{
    showDirs = on;
    if (browserShown)
        Reread();
}

void FileChooserWinC::ShowFilesInFileList(bool on)
{
    showFiles = on;
    if (browserShown)
        Reread();
}

// The choice is held in the list highlight, selectedNames and pickedNames, and all three must be
// cleared together. A name left in pickedNames would still count as picked when the user later
// typed the same text. Deselecting from the program calls no selection callback.
void FileChooserWinC::DeselectAll()
{
    XmListDeselectAllItems(fileList);
    selectedNames.RemoveAll();
    pickedNames.RemoveAll();
    ShowSelectedNames();
}

void FileChooserWinC::ListToggleCB(Widget, XtPointer self, XtPointer callData)
{
    auto* win = static_cast<FileChooserWinC*>(self);
    if (static_cast<XmToggleButtonCallbackStruct*>(callData)->set)
        win->ShowList();
    else
        win->HideList();
}

// Any change of the server text turns the IMAP choice on, even emptying the field. The choice is
// then on without a server, a case FileNameCompleterC::Complete answers with false.
void FileChooserWinC::ImapTextCB(Widget, XtPointer self, XtPointer)
{
    XmToggleButtonSetState(static_cast<FileChooserWinC*>(self)->imapTB, True, False);
}

void FileChooserWinC::PopupCB(Widget, XtPointer self, XtPointer)
{
    auto* win = static_cast<FileChooserWinC*>(self);
    // If the form had no height yet when ApplySelectMode ran, the pane is still unfixed, so it is
    // fixed here.
    if (win->singleSelect)
        win->FixSelectPane(true);
    // A resource can start the toggle in the set state without any callback being called; this
    // brings the browser in line with it.
    if (XmToggleButtonGetState(win->listTB) && !win->browserShown)
        win->ShowList();
}

// Return in a multi-line Text widget normally starts a new line, so accepting from there goes
// through this action. On a widget without user data it does nothing.
void FileChooserWinC::ActivateAct(Widget w, XEvent*, String*, Cardinal*)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    if (data)
        static_cast<FileChooserWinC*>(data)->Accept();
}
