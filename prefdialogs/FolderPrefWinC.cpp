/*
 * Lays out the folder settings as three stacked groups and copies them between the widgets and the
 * preference records. Show loads the widgets from the records each time, and Apply reads them
 * back, writes the folder record and may refresh folder icons; in between, edits live in the
 * widgets alone. DoUseType keeps the local format toggles in step with "useNoneTB", both on a
 * user's click and while Show loads. Show and ChosenFolderType share one numbering of the folder
 * types, so a change to one needs the same change in the other.
 */
#include "prefdialogs/FolderPrefWinC.h"

#include "content/MailText.h"
#include "foundation/StringListC.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "richtext/MimeRichTextC.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>

namespace {

Widget MakeToggle(Widget parent, const char* name)
{
    return XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, parent, nullptr);
}

// Returned unmanaged: the caller adds the children first and manages the box last, so the layout
// is worked out for the full box at once.
Widget VerticalRC(Widget parent, const char* name)
{
    return XtVaCreateWidget(name, xmRowColumnWidgetClass, parent, XmNorientation, XmVERTICAL,
                            XmNpacking, XmPACK_TIGHT, nullptr);
}

bool IsSet(Widget toggle)
{
    return XmToggleButtonGetState(toggle);
}

}  // namespace

FolderPrefWinC::FolderPrefWinC(Widget parentWidget, FolderPrefC& folderRecord)
    : PrefWinC(parentWidget, "folderPrefWin"), record(folderRecord)
{
    // The order matters: BuildTypes attaches its box below viewRC, BuildInitial attaches its form
    // below typeRC, and ShowImapChoices needs two toggles that BuildTypes makes.
    BuildView();
    BuildTypes();
    BuildInitial();
    ShowImapChoices(GeneralPrefs().usingImap);
    AddHelpCallbacks();
}

// Defined here because the header only declares MimeRichTextC, and unique_ptr needs the full type
// to delete it.
FolderPrefWinC::~FolderPrefWinC() = default;

// Widget names grow from the stem, and X resources address the widgets by them: "view" with radio
// true gives "viewForm", "viewLabel", "viewFrame" and "viewRadio", while "useType" with false ends
// in "useTypeRC". The innermost box is returned, already managed, for the caller to put its
// toggles in.
Widget FolderPrefWinC::BuildLabelledBox(Widget parent, const char* stem, bool radio)
{
    std::string name(stem);
    Widget form = XmCreateForm(parent, XtText((name + "Form").c_str()), nullptr, 0);
    Widget label = XtVaCreateManagedWidget(
        (name + "Label").c_str(), xmLabelWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    Widget frame = XtVaCreateManagedWidget((name + "Frame").c_str(), xmFrameWidgetClass, form,
                                           XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label,
                                           XmNrightAttachment, XmATTACH_FORM, nullptr);
    std::string boxName = name + (radio ? "Radio" : "RC");
    Widget box = radio ? XmCreateRadioBox(frame, XtText(boxName.c_str()), nullptr, 0)
                       : XmCreateRowColumn(frame, XtText(boxName.c_str()), nullptr, 0);
    XtVaSetValues(box, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, nullptr);
    XtManageChild(box);
    XtManageChild(form);
    return box;
}

void FolderPrefWinC::BuildView()
{
    viewRC = VerticalRC(appForm, "viewRC");
    XtVaSetValues(viewRC, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    Widget viewRadio = BuildLabelledBox(viewRC, "view", true);
    viewLargeTB = MakeToggle(viewRadio, "viewLargeTB");
    viewSmallTB = MakeToggle(viewRadio, "viewSmallTB");
    viewNameTB = MakeToggle(viewRadio, "viewNameTB");
    sortTB = MakeToggle(viewRC, "sortTB");
    statusTB = MakeToggle(viewRC, "statusTB");
    XtManageChild(viewRC);
}

void FolderPrefWinC::BuildTypes()
{
    typeRC = VerticalRC(appForm, "typeRC");
    XtVaSetValues(typeRC, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, viewRC,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    Widget useTypeRC = BuildLabelledBox(typeRC, "useType", false);
    useUnixTB = MakeToggle(useTypeRC, "useUnixTB");
    useMhTB = MakeToggle(useTypeRC, "useMhTB");
    useMmdfTB = MakeToggle(useTypeRC, "useMmdfTB");
    useNoneTB = MakeToggle(useTypeRC, "useNoneTB");
    // This box is a plain row-column without radio behaviour, since several formats may be set
    // together; the callback is what keeps "useNoneTB" apart from them.
    for (Widget toggle : {useUnixTB, useMhTB, useMmdfTB, useNoneTB})
        XtAddCallback(toggle, XmNvalueChangedCallback, DoUseType, this);
    Widget typeRadio = BuildLabelledBox(typeRC, "type", true);
    typeImapTB = MakeToggle(typeRadio, "typeImapTB");
    typeUnixTB = MakeToggle(typeRadio, "typeUnixTB");
    typeMhTB = MakeToggle(typeRadio, "typeMhTB");
    typeMmdfTB = MakeToggle(typeRadio, "typeMmdfTB");
    confirmTypeTB = MakeToggle(typeRC, "confirmTypeTB");
    XtManageChild(typeRC);
}

void FolderPrefWinC::BuildInitial()
{
    Widget initForm = XtVaCreateWidget("initForm", xmFormWidgetClass, appForm, XmNtopAttachment,
                                       XmATTACH_WIDGET, XmNtopWidget, typeRC, XmNleftAttachment,
                                       XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                       XmNbottomAttachment, XmATTACH_FORM, nullptr);
    Widget initLabel = XtVaCreateManagedWidget("initLabel", xmLabelWidgetClass, initForm,
                                               XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                               XmATTACH_FORM, nullptr);
    // Made before the text because the text's bottom edge attaches to it. The label holds to the
    // form's top and this toggle to its bottom, so the text between them takes up a change in
    // height.
    rememberTB = XtVaCreateManagedWidget("rememberTB", xmToggleButtonWidgetClass, initForm,
                                         XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                         XmATTACH_FORM, nullptr);
    Arg size[2];
    XtSetArg(size[0], XtText("rows"), 5);
    XtSetArg(size[1], XtText("columns"), 40);
    initText = std::make_unique<MimeRichTextC>(initForm, "initText", size, 2);
    XtVaSetValues(initText->MainWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                  initLabel, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, rememberTB,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtManageChild(initText->MainWidget());
    initText->SetEditable(true);
    initText->SetTextType(RichTextType::Plain);
    XtManageChild(initForm);
}

// Unmanaging hides a toggle but leaves its state as it is, which ChosenFolderType counts on. Show
// calls this again, as the use of IMAP may have changed since the constructor ran.
void FolderPrefWinC::ShowImapChoices(bool on)
{
    for (Widget toggle : {useNoneTB, typeImapTB}) {
        if (on)
            XtManageChild(toggle);
        else
            XtUnmanageChild(toggle);
    }
}

// Searches by widget name and returns null for a name outside the table; a new toggle has to be
// added to the table to be found.
Widget FolderPrefWinC::Toggle(const char* name) const
{
    const Widget toggles[] = {viewLargeTB, viewSmallTB, viewNameTB, sortTB,        statusTB,
                              useUnixTB,   useMhTB,     useMmdfTB,  useNoneTB,     typeImapTB,
                              typeUnixTB,  typeMhTB,    typeMmdfTB, confirmTypeTB, rememberTB};
    for (Widget toggle : toggles)
        if (std::strcmp(XtName(toggle), name) == 0)
            return toggle;
    return nullptr;
}

// "useNoneTB" stands for none of the three formats: setting it clears them,
// clearing the last of them sets it.
void FolderPrefWinC::DoUseType(Widget w, XtPointer self, XtPointer callData)
{
    FolderPrefWinC* me = static_cast<FolderPrefWinC*>(self);
    bool set = static_cast<XmToggleButtonCallbackStruct*>(callData)->set != 0;
    Widget formats[] = {me->useUnixTB, me->useMhTB, me->useMmdfTB};
    if (w == me->useNoneTB) {
        // The formats are cleared without notification, so this callback is not entered again for
        // them. Unsetting "useNoneTB" changes no format, and Apply does not read that toggle, so
        // with all four off the record still gets no local format.
        if (set)
            for (Widget format : formats)
                XmToggleButtonSetState(format, False, False);
        return;
    }
    // With Unix and MH set, clearing Unix changes nothing more; clearing MH as well leaves no
    // format and sets "useNoneTB".
    if (set)
        XmToggleButtonSetState(me->useNoneTB, False, False);
    else if (!IsSet(me->useUnixTB) && !IsSet(me->useMhTB) && !IsSet(me->useMmdfTB))
        XmToggleButtonSetState(me->useNoneTB, True, False);
}

void FolderPrefWinC::Show()
{
    ShowImapChoices(GeneralPrefs().usingImap);
    XmToggleButtonSetState(sortTB, record.SortFolders(), True);
    XmToggleButtonSetState(statusTB, record.showFolderStatus, True);
    XmToggleButtonSetState(confirmTypeTB, ConfirmPrefs().confirmFolderType, True);
    // Notification lets DoUseType follow the changes. "useNoneTB" comes last so that its final
    // state is taken from the record and not from a half-loaded set of formats.
    XmToggleButtonSetState(useUnixTB, record.usingUnix, True);
    XmToggleButtonSetState(useMhTB, record.usingMh, True);
    XmToggleButtonSetState(useMmdfTB, record.usingMmdf, True);
    XmToggleButtonSetState(useNoneTB, !record.UsingLocal(), True);
    XmToggleButtonSetState(rememberTB, record.rememberFolders, True);
    // A value other than large or small shows as names. Setting with notification makes the radio
    // box clear the toggle chosen before.
    int view = record.ViewType();
    XmToggleButtonSetState(view == FOLDER_VIEW_LARGE   ? viewLargeTB
                           : view == FOLDER_VIEW_SMALL ? viewSmallTB
                                                       : viewNameTB,
                           True, True);
    // Each toggle is set or unset by itself, quietly when unset: the radio
    // box leaves a hidden "typeImapTB" alone and keeps one shown toggle set
    // against an unset with notification.
    const Widget types[] = {typeMhTB, typeUnixTB, typeMmdfTB, typeImapTB};
    // Types count from 1 in the order of the table, hence the index type - 1. For a stored 3,
    // "typeMmdfTB" is set with notification and the other three are unset without it.
    for (int type = 1; type <= 4; type++) {
        bool on = type == record.defaultFolderType;
        XmToggleButtonSetState(types[type - 1], on, on);
    }
    LoadInitialFolders();
    PrefWinC::Show();
}

// Splits the stored string on the record's separators and shows one folder per line. The line
// break goes before each word but the first, so none trails at the end and an empty list gives an
// empty text.
void FolderPrefWinC::LoadInitialFolders()
{
    StringListC words;
    ExtractList(record.InitialFolders(), words, FolderPrefC::FolderSeparators);
    StringC text;
    for (unsigned i = 0; i < words.Size(); i++) {
        if (i)
            text += "\n";
        text += *words[i];
    }
    initText->Defer(true);
    initText->SetString(text);
    initText->Defer(false);
}

int FolderPrefWinC::ChosenViewType() const
{
    return IsSet(viewLargeTB)   ? FOLDER_VIEW_LARGE
           : IsSet(viewSmallTB) ? FOLDER_VIEW_SMALL
                                : FOLDER_VIEW_NAMES;
}

// A type toggle hidden while IMAP is off stays set when the record's type
// is IMAP, so that type survives an Apply.
int FolderPrefWinC::ChosenFolderType() const
{
    // The numbers match the table in Show: 1 MH, 2 Unix, 3 MMDF, 4 IMAP. Unix has no test of its
    // own, so 2 is also the result when no type toggle is set.
    return IsSet(typeMhTB) ? 1 : IsSet(typeMmdfTB) ? 3 : IsSet(typeImapTB) ? 4 : 2;
}

bool FolderPrefWinC::Apply()
{
    BusyCursor(true);
    record.SetViewType(ChosenViewType());
    record.SetSortFolders(IsSet(sortTB));
    record.showFolderStatus = IsSet(statusTB);
    record.defaultFolderType = ChosenFolderType();
    ConfirmPrefs().confirmFolderType = IsSet(confirmTypeTB);
    record.usingMh = IsSet(useMhTB);
    record.usingMmdf = IsSet(useMmdfTB);
    record.usingUnix = IsSet(useUnixTB);
    record.rememberFolders = IsSet(rememberTB);
    StringC folders;
    initText->GetString(folders, RichForm::Plain);
    // Undoes the one-per-line form of LoadInitialFolders: line breaks become spaces in place, so
    // the length stays the same and "inbox\nwork" is stored as "inbox work".
    for (unsigned i = 0; i < folders.length; i++)
        if (folders.data[i] == '\n')
            folders.data[i] = ' ';
    record.SetInitialFolders(folders);
    // Comes after all the changes to the record, so that one write carries them together.
    WriteRecord(record);
    if (record.showFolderStatus)
        RefreshIcons();
    BusyCursor(false);
    return true;
}

// Skips null slots in the open list and folders already marked as scanned. Apply calls this only
// when folder status is to be shown.
void FolderPrefWinC::RefreshIcons()
{
    FolderListC& open = record.OpenFolders();
    for (unsigned i = 0; i < open.Size(); i++)
        if (open[i] && !open[i]->scanned)
            open[i]->UpdateIcon();
}
