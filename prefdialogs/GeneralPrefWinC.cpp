/*
 * Builds the form of the general preferences, fills it from the record and writes it back. The
 * constructor works from top to bottom, because the lower blocks are attached to the ones above
 * them. Show copies the record into the widgets. Apply reads the checked text fields into a
 * FieldsC, stops at the first broken rule in Check, and otherwise hands the same strings to Store
 * before the remaining switches go in and the record is written. The two save toggles are tied
 * together by callbacks that also run when code sets the text of their fields, so the order of
 * steps in Show matters.
 */
#include "prefdialogs/GeneralPrefWinC.h"

#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/AlertPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefdialogs/MainWinPrefHostC.h"
#include "prefdialogs/OpenWindowsHostC.h"
#include "prefdialogs/PrefFields.h"
#include "toolkit/RowColC.h"
#include "windows/ReadWinC.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Scale.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string TrimmedField(Widget field)
{
    return TrimmedText(FieldText(field));
}

// The order is shared with patternPBs: entry i becomes button i, which Store turns into
// SAVE_BY_USER + i. Moving a name here changes what a choice in the menu stores.
const char* const patternNames[5] = {"saveUserPB", "saveAddrPB", "savePatternPB", "savePatUserPB",
                                     "savePatAddrPB"};

// A null text empties the field. Setting the string runs the field's value-changed callbacks just
// as typing does, which matters for the two save fields.
void SetField(Widget field, const char* text)
{
    XmTextFieldSetString(field, XtText(text ? text : ""));
}

bool IsSet(Widget toggle)
{
    return XmToggleButtonGetState(toggle);
}

// The number at the start of the text, leading blanks skipped; 0 without
// digits.
int LeadingNumber(const std::string& text)
{
    // Text after the digits is ignored: "15 min" gives 15, and "abc" gives 0.
    return std::atoi(text.c_str());
}

}  // namespace

// The fields Apply checks, trimmed.
struct GeneralPrefWinC::FieldsC {
    // Apply fills this by position, and the members share one type, so a changed order here would
    // compile and put the texts in the wrong places.
    std::string saveFolder, imap, pop, popCmd, savePattern, archive;
};

// BuildArchive attaches its form to checkRC, and BuildFields looks that form up by name, so the
// three build calls must keep this order.
GeneralPrefWinC::GeneralPrefWinC(Widget parentWidget, GeneralPrefC& generalRecord)
    : PrefWinC(parentWidget, "prefWin"), record(generalRecord)
{
    BuildChecks();
    BuildArchive();
    BuildFields();
    AddHelpCallbacks();
}

// Defined here, where RowColC is a complete type; the header only declares it, and the unique_ptr
// members need the full type to delete their grids.
GeneralPrefWinC::~GeneralPrefWinC() = default;

// Returns the form around the three parts, not the text field. Callers get the field with
// XtNameToWidget, under the name they passed as field.
Widget GeneralPrefWinC::LabelledField(Widget parent, const char* form, const char* left,
                                      const char* field, const char* right)
{
    Widget box = XmCreateForm(parent, XtText(form), nullptr, 0);
    Widget leftLabel = MakeLabel(box, left);
    Widget text = CreateTextField(box, field);
    Widget rightLabel = MakeLabel(box, right);
    Widget row[] = {leftLabel, text, rightLabel};
    AttachInRow(row, 3, false);
    return box;
}

void GeneralPrefWinC::BuildChecks()
{
    Arg args[3];
    // There is no bottom attachment: the grid ends where its rows end, and the archive form hangs
    // below it.
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNrightAttachment, XmATTACH_FORM);
    checkRC = std::make_unique<RowColC>(appForm, "checkRC", args, 3);
    checkRC->Defer(true);
    checkRC->SetOrientation(GridOrder::RowMajor);
    checkRC->SetColCount(2);
    checkRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Beginning));
    checkRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Preferred));
    checkRC->SetAllColResize(false);
    Widget checkForm = LabelledField(*checkRC, "checkForm", "checkLabel", "checkTF",
                                     "checkSecLabel");
    checkTF = XtNameToWidget(checkForm, "checkTF");
    alertTB = MakeToggle(*checkRC, "alertTB");
    showNewTB = MakeToggle(*checkRC, "showNewTB");
    hideDelTB = MakeToggle(*checkRC, "hideDelTB");
    delSaveTB = MakeToggle(*checkRC, "delSaveTB");
    newUnreadTB = MakeToggle(*checkRC, "newUnreadTB");
    windowPosTB = MakeToggle(*checkRC, "windowPosTB");
    quickHelpTB = MakeToggle(*checkRC, "quickHelpTB");
    Widget recentForm = LabelledField(*checkRC, "recentForm", "recentLabel1", "recentTF",
                                      "recentLabel2");
    recentTF = XtNameToWidget(recentForm, "recentTF");
    // The order here is the order on screen. With two columns filled row by row, the check
    // interval stands beside alertTB, showNewTB beside hideDelTB, and so on; the ninth cell,
    // recentForm, has the last row to itself.
    Widget cells[] = {checkForm,   alertTB,     showNewTB,   hideDelTB, delSaveTB,
                      newUnreadTB, windowPosTB, quickHelpTB, recentForm};
    checkRC->SetChildren(cells, 9);
    checkRC->Defer(false);
    XtManageChild(*checkRC);
}

void GeneralPrefWinC::BuildArchive()
{
    // Needs checkRC, which gives the form its upper edge. BuildFields later finds this form by the
    // name "archiveForm", so the two strings must agree.
    Widget form = XtVaCreateWidget("archiveForm", xmFormWidgetClass, appForm, XmNtopAttachment,
                                   XmATTACH_WIDGET, XmNtopWidget, checkRC->WidgetOf(),
                                   XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                   XmATTACH_FORM, nullptr);
    archiveTB = MakeToggle(form, "archiveTB");
    Widget label = MakeLabel(form, "archiveLabel");
    archiveTF = CreateTextField(form, "archiveTF");
    // The toggle and the label stand as high as the field, their texts
    // on its line.
    XtVaSetValues(archiveTB, XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtVaSetValues(label, XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // The field lies between the toggle and the label, so it is attached once both exist and takes
    // the width they leave when the dialog is resized.
    XtVaSetValues(archiveTF, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, archiveTB,
                  XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, label, XmNtopAttachment,
                  XmATTACH_FORM, nullptr);
    Widget children[] = {archiveTB, label, archiveTF};
    XtManageChildren(children, 3);
    XtManageChild(form);
}

// Builds the two ways of saving, a fixed folder or a pattern with its directory, one form below
// the other. The frame is returned unmanaged, and BuildFields places it in the grid as a single
// cell.
Widget GeneralPrefWinC::BuildSaveFrame(Widget parent)
{
    Widget frame = XmCreateFrame(parent, XtText("saveFrame"), nullptr, 0);
    Widget saveRC = XtVaCreateWidget("saveRC", xmRowColumnWidgetClass, frame, XmNorientation,
                                     XmVERTICAL, XmNpacking, XmPACK_TIGHT, nullptr);
    Widget folderForm = XmCreateForm(saveRC, XtText("saveFolderForm"), nullptr, 0);
    saveFolderTB = MakeToggle(folderForm, "saveFolderTB");
    saveFolderTF = CreateTextField(folderForm, "saveFolderTF");
    Widget folderRow[] = {saveFolderTB, saveFolderTF};
    AttachInRow(folderRow, 2, true);
    Widget patternForm = XmCreateForm(saveRC, XtText("savePatternForm"), nullptr, 0);
    savePatternTB = MakeToggle(patternForm, "savePatternTB");
    Widget pulldown = XmCreatePulldownMenu(patternForm, XtText("savePatternPD"), nullptr, 0);
    for (int i = 0; i < 5; i++) {
        patternPBs[i] = XmCreatePushButton(pulldown, XtText(patternNames[i]), nullptr, 0);
        // Picking a pattern counts as typing in the pattern field: it switches the pattern choice
        // on.
        XtAddCallback(patternPBs[i], XmNactivateCallback, DoSavePatternTyped, this);
    }
    XtManageChildren(patternPBs, 5);
    Arg args[1];
    // The option menu takes its pulldown at creation, so the pulldown and its buttons are made
    // first.
    XtSetArg(args[0], XmNsubMenuId, pulldown);
    savePatternOM = XmCreateOptionMenu(patternForm, XtText("savePatternOM"), args, 1);
    Widget patternLabel = MakeLabel(patternForm, "savePatternLabel");
    savePatternTF = CreateTextField(patternForm, "savePatternTF");
    Widget patternRow[] = {savePatternTB, savePatternOM, patternLabel, savePatternTF};
    AttachInRow(patternRow, 4, true);
    for (Widget toggle : {saveFolderTB, savePatternTB}) {
        // This gives the toggles only the look of radio buttons. They sit in different forms, so
        // no radio box keeps them exclusive; DoSaveChoice does that.
        XtVaSetValues(toggle, XmNindicatorType, XmONE_OF_MANY, nullptr);
        XtAddCallback(toggle, XmNvalueChangedCallback, DoSaveChoice, this);
    }
    XtAddCallback(saveFolderTF, XmNvalueChangedCallback, DoSaveFolderTyped, this);
    XtAddCallback(savePatternTF, XmNvalueChangedCallback, DoSavePatternTyped, this);
    Widget forms[] = {folderForm, patternForm};
    XtManageChildren(forms, 2);
    XtManageChild(saveRC);
    return frame;
}

void GeneralPrefWinC::BuildFields()
{
    Arg args[6];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_WIDGET);
    // Finds the form BuildArchive made; the grid fills the space from there to the bottom of the
    // dialog.
    XtSetArg(args[1], XmNtopWidget, XtNameToWidget(appForm, "archiveForm"));
    XtSetArg(args[2], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[3], XmNrightAttachment, XmATTACH_FORM);
    XtSetArg(args[4], XmNbottomAttachment, XmATTACH_FORM);
    XtSetArg(args[5], XmNborderWidth, 1);
    fieldRC = std::make_unique<RowColC>(appForm, "fieldRC", args, 6);
    fieldRC->Defer(true);
    fieldRC->SetOrientation(GridOrder::RowMajor);
    fieldRC->SetColCount(2);
    fieldRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    fieldRC->SetUniformRows(false);
    // Column 0, with the labels and toggles, keeps its width, and column 1, with the fields, is
    // the one set to resize.
    fieldRC->SetColWidthAdjust(0, LineAdjust::Equal);
    fieldRC->SetColResize(0, false);
    fieldRC->SetColWidthAdjust(1, LineAdjust::Attach);
    fieldRC->SetColResize(1, true);
    Widget grid = *fieldRC;
    imapTB = MakeToggle(grid, "imapTB");
    imapTF = CreateTextField(grid, "imapTF");
    popTB = MakeToggle(grid, "popTB");
    popTF = CreateTextField(grid, "popTF");
    Widget popCmdLabel = MakeLabel(grid, "popCmdLabel");
    popCmdTF = CreateTextField(grid, "popCmdTF");
    Widget folderLabel = MakeLabel(grid, "folderLabel");
    folderTF = CreateTextField(grid, "folderTF");
    Widget saveLabel = MakeLabel(grid, "saveLabel");
    Widget saveFrame = BuildSaveFrame(grid);
    Widget autoLabel = MakeLabel(grid, "autoLabel");
    autoTF = CreateTextField(grid, "autoTF");
    Widget printLabel = MakeLabel(grid, "printLabel");
    printTF = CreateTextField(grid, "printTF");
    Widget bellLabel = MakeLabel(grid, "bellLabel");
    // The scale shows the volume as stored, so the dialog and the file agree.
    bellScale = XtVaCreateWidget("bellScale", xmScaleWidgetClass, grid, XmNorientation,
                                 XmHORIZONTAL, XmNminimum, -100, XmNmaximum, 100, XmNscaleMultiple,
                                 10, XmNshowValue, True, nullptr);
    // The callback comes when the slider is let go, not during the drag, so one adjustment rings
    // the bell once.
    XtAddCallback(bellScale, XmNvalueChangedCallback, DoBell, this);
    // Pairs of label and field, read row by row: 16 cells in two columns make 8 rows. A new
    // setting needs both cells and a higher count in SetChildren.
    Widget cells[] = {imapTB,      imapTF,   popTB,     popTF,     popCmdLabel, popCmdTF,
                      folderLabel, folderTF, saveLabel, saveFrame, autoLabel,   autoTF,
                      printLabel,  printTF,  bellLabel, bellScale};
    fieldRC->SetChildren(cells, 16);
    fieldRC->Defer(false);
    XtManageChild(grid);
}

// The leading "*" matches at any depth, so a field inside a nested form, such as checkTF in
// checkForm, is found without its full path.
Widget GeneralPrefWinC::Child(const char* name) const
{
    std::string path = std::string("*") + name;
    return XtNameToWidget(appForm, path.c_str());
}

// ---- Loading.

void GeneralPrefWinC::LoadSaveChoice()
{
    // The toggles are set with notification, so DoSaveChoice switches the other one off. A type
    // from 1 to 5 also picks its menu button: type 3 selects patternPBs[2]. Any other value leaves
    // the toggles as they are.
    if (record.saveType == SAVE_BY_FOLDER) {
        XmToggleButtonSetState(saveFolderTB, True, True);
    } else if (record.saveType >= SAVE_BY_USER && record.saveType <= SAVE_BY_PATTERN_ADDRESS) {
        XmToggleButtonSetState(savePatternTB, True, True);
        XtVaSetValues(savePatternOM, XmNmenuHistory, patternPBs[record.saveType - 1], nullptr);
    }
}

// Fills the widgets first and calls the base class's Show last, so the dialog does not come up
// with old values. Apply reads the widgets back, so Show has to run before it.
void GeneralPrefWinC::Show()
{
    SetFieldNumber(checkTF, record.checkInterval);
    SetFieldNumber(recentTF, record.recentFolderCount);
    SetField(archiveTF, record.ArchiveFolder().data);
    SetField(imapTF, record.imapServer.data);
    SetField(popTF, record.popServer.data);
    SetField(popCmdTF, record.popclientCommand.data);
    SetField(folderTF, record.FolderDirectory().data);
    SetField(printTF, record.printCommand.data);
    // Quick help is read from the running application instead of the record, and shows as off when
    // there is no application object.
    const std::pair<Widget, bool> switches[] = {
        {alertTB, AlertPrefs().enabled},
        {showNewTB, record.scrollToNew},
        {delSaveTB, record.deleteAfterSave},
        {hideDelTB, record.hideDeleted},
        {quickHelpTB, vekApp && vekApp->QuickHelpShown()},
        {windowPosTB, record.rememberWindows},
        {newUnreadTB, record.markNewAsUnread},
        {archiveTB, record.archiveOnSave},
        {imapTB, record.usingImap},
        {popTB, record.usingPop},
    };
    for (const auto& [toggle, on] : switches)
        XmToggleButtonSetState(toggle, on, False);
    // Setting either text runs its typed callback, which turns that field's toggle on; with both
    // filled, the pattern choice would end up on whatever the record says. LoadSaveChoice must
    // therefore follow both and have the last word.
    if (record.SaveFile().length > 0)
        SetField(saveFolderTF, record.SaveFile().data);
    if (record.SaveDirectory().length > 0)
        SetField(savePatternTF, record.SaveDirectory().data);
    LoadSaveChoice();
    if (record.AutomountRoot().length > 0)
        SetField(autoTF, record.AutomountRoot().data);
    // Brings a stored volume into the scale's range: 150 shows as 100 and -120 as -100. The next
    // Apply then stores the value shown.
    XmScaleSetValue(bellScale, std::max(-100, std::min(100, record.bellVolume)));
    PrefWinC::Show();
}

// ---- Applying.

// The first wrong field is marked and named; false then.
bool GeneralPrefWinC::Check(const FieldsC& f)
{
    struct RuleC {
        bool wrong;
        Widget field;
        const char* message;
    };
    // The conditions are all worked out here, and the loop reports the first that holds, so the
    // order of the entries decides which message appears. An empty field is wrong only while its
    // toggle is on, but the characters "{", "}" and "/" are refused in the IMAP name even with
    // IMAP off.
    const RuleC rules[] = {
        {IsSet(saveFolderTB) && f.saveFolder.empty(), saveFolderTF,
         "Please enter a folder name for saved messages."},
        {IsSet(imapTB) && f.imap.empty(), imapTF, "Please enter the name of your IMAP server."},
        {f.imap.find_first_of("{}/") != std::string::npos, imapTF,
         "Please enter the server name only."},
        {IsSet(popTB) && f.pop.empty(), popTF, "Please enter the name of your POP server."},
        {IsSet(popTB) && f.popCmd.empty(), popCmdTF,
         "Please enter the path to your popclient command."},
        {IsSet(savePatternTB) && f.savePattern.empty(), savePatternTF,
         "Please enter a directory name for saved messages."},
        {IsSet(archiveTB) && f.archive.empty(), archiveTF,
         "Please enter a folder name for archived messages."},
    };
    for (const RuleC& rule : rules) {
        if (!rule.wrong)
            continue;
        SetInvalidColors(rule.field, true, true);
        PopupMessage(rule.message, XmDIALOG_ERROR);
        return false;
    }
    return true;
}

// The main window and every reading window follow a new folder directory.
static void FolderDirectoryChanged()
{
    MainWinPrefHost().UpdateFolderNames();
    for (ReadWinC* window : OpenWindowsHost().ReadWindows())
        window->UpdateQuickMenu();
}

// Takes the strings Check has passed and does no checking itself. Apply calls it only after Check
// returned true.
void GeneralPrefWinC::Store(const FieldsC& f)
{
    record.usingImap = IsSet(imapTB);
    record.imapServer = f.imap.c_str();
    record.usingPop = IsSet(popTB);
    record.popServer = f.pop.c_str();
    record.popclientCommand = f.popCmd.c_str();
    StringC folders = FieldText(folderTF).c_str();
    // usingImap was updated above, so the toggle as it stands now decides: with IMAP a blank
    // directory is kept, without it the home directory takes its place.
    if (folders.length == 0 && !record.usingImap)
        folders = StoreSettings().HomeDirectory();
    // The windows are refreshed only when the directory really differs, and after the record holds
    // the new one.
    if (folders.Compare(record.FolderDirectory()) != 0) {
        record.SetFolderDirectory(folders);
        FolderDirectoryChanged();
    }
    record.SetSaveFile(f.saveFolder.c_str());
    record.SetSaveDirectory(f.savePattern.c_str());
    if (IsSet(saveFolderTB)) {
        record.saveType = SAVE_BY_FOLDER;
    } else {
        Widget chosen = nullptr;
        // Compares the menu's current button with the five made in BuildSaveFrame: the third, at i
        // = 2, gives SAVE_BY_USER + 2. Should none match, the old type stays.
        XtVaGetValues(savePatternOM, XmNmenuHistory, &chosen, nullptr);
        for (int i = 0; i < 5; i++)
            if (chosen == patternPBs[i])
                record.saveType = SAVE_BY_USER + i;
    }
    record.SetAutomountRoot(FieldText(autoTF).c_str());
}

void GeneralPrefWinC::StoreNumbers()
{
    // A changed interval above 0 checks mail at once: going from 0 to 5 calls CheckMailNow, going
    // from 5 to 0 does not.
    int interval = LeadingNumber(FieldText(checkTF));
    if (interval != record.checkInterval) {
        record.checkInterval = interval;
        if (interval > 0)
            MainWinPrefHost().CheckMailNow();
    }
    int recent = LeadingNumber(FieldText(recentTF));
    // Blank text, "0" and a negative number all become 10, and the field is rewritten so that the
    // dialog shows what was stored.
    if (recent < 1) {
        SetField(recentTF, "10");
        recent = 10;
    }
    record.recentFolderCount = recent;
    int bell = 0;
    XmScaleGetValue(bellScale, &bell);
    record.bellVolume = bell;
}

// Check runs before the busy cursor goes up and before the record is touched, so a refusal leaves
// nothing to undo.
bool GeneralPrefWinC::Apply()
{
    FieldsC f{TrimmedField(saveFolderTF), TrimmedField(imapTF),        TrimmedField(popTF),
              TrimmedField(popCmdTF),     TrimmedField(savePatternTF), TrimmedField(archiveTF)};
    if (!Check(f))
        return false;
    BusyCursor(true);
    Store(f);
    StoreNumbers();
    AlertPrefs().enabled = IsSet(alertTB);
    record.deleteAfterSave = IsSet(delSaveTB);
    record.scrollToNew = IsSet(showNewTB);
    record.rememberWindows = IsSet(windowPosTB);
    record.markNewAsUnread = IsSet(newUnreadTB);
    record.archiveOnSave = IsSet(archiveTB);
    record.SetArchiveFolder(f.archive.c_str());
    if (vekApp)
        vekApp->ShowQuickHelp(IsSet(quickHelpTB));
    record.printCommand = FieldText(printTF).c_str();
    bool hide = IsSet(hideDelTB);
    // Compared with the old value before it is overwritten, so the main window is told only of a
    // real change.
    if (hide != record.hideDeleted) {
        record.hideDeleted = hide;
        MainWinPrefHost().ApplyHideDeleted();
    }
    // The record is written once, after its last field is set.
    WriteRecord(record);
    BusyCursor(false);
    return true;
}

// ---- Callbacks.

void GeneralPrefWinC::DoBell(Widget w, XtPointer, XtPointer callData)
{
    // XBell takes a percentage from -100 to 100, the same range the scale allows, so the value
    // needs no conversion.
    int value = static_cast<XmScaleCallbackStruct*>(callData)->value;
    XBell(XtDisplay(w), value);
}

// Exactly one of the two save choices is on.
void GeneralPrefWinC::DoSaveChoice(Widget w, XtPointer self, XtPointer callData)
{
    GeneralPrefWinC* me = static_cast<GeneralPrefWinC*>(self);
    Widget other = w == me->saveFolderTB ? me->savePatternTB : me->saveFolderTB;
    // Switching one on clears the other; a click on the one already on would clear both, so it is
    // set again. Both calls pass no notification, or this callback would call itself.
    if (static_cast<XmToggleButtonCallbackStruct*>(callData)->set)
        XmToggleButtonSetState(other, False, False);
    else
        XmToggleButtonSetState(w, True, False);
}

// Notification is on so that DoSaveChoice clears the pattern toggle. When the folder toggle is
// already on, nothing changes and no callback runs.
void GeneralPrefWinC::DoSaveFolderTyped(Widget, XtPointer self, XtPointer)
{
    XmToggleButtonSetState(static_cast<GeneralPrefWinC*>(self)->saveFolderTB, True, True);
}

// Serves both the directory field and the five pattern buttons, since using either means saving by
// pattern.
void GeneralPrefWinC::DoSavePatternTyped(Widget, XtPointer self, XtPointer)
{
    XmToggleButtonSetState(static_cast<GeneralPrefWinC*>(self)->savePatternTB, True, True);
}
