/*
 * Edits the composition settings, some of which a composition window also keeps for itself. Show
 * remembers the window that opened the dialog and loads that window's sizes and switches, or the
 * record's when there is none; the remaining fields come from the record. Apply reads the widgets
 * into a ValuesC, checks it, works out which groups changed, hands those to the open composition
 * windows and stores the values in the record. The order matters: Changes compares with the old
 * window and record values, so it has to run before either is touched.
 */
#include "prefdialogs/SendPrefWinC.h"

#include "shell/CreateTextField.h"
#include "shell/XtText.h"
#include "prefs/SendPrefC.h"
#include "prefdialogs/OpenWindowsHostC.h"
#include "prefdialogs/PrefFields.h"
#include "toolkit/RowColC.h"
#include "windows/SendWinC.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const switchNames[SendPrefWinC::switchCount] = {
    "wrapTB", "showCcTB", "showBccTB", "showFccTB", "showOtherTB", "emacsTB", "deleteTB"};
// Indexes switchNames, switchTB and ValuesC::switches, so its order has to match the names above.
enum Switch { WRAP, SHOW_CC, SHOW_BCC, SHOW_FCC, SHOW_OTHER, EMACS, DELETE };

const char* const maxFieldsNames[5] = {"maxFields1TB", "maxFields2TB", "maxFields3TB",
                                       "maxFields4TB", "maxFields5TB"};

// One row ties a command's label and field to its member in the record. BuildCommands,
// LoadRecordValues and Store loop over this table, so a new command needs a row here and a higher
// commandCount.
const struct {
    const char* label;
    const char* field;
    StringC SendPrefC::*command;
} commandRows[SendPrefWinC::commandCount] = {
    {"editorLabel", "editorTF", &SendPrefC::editCommand},
    {"spellLabel", "spellTF", &SendPrefC::spellCommand},
    {"digSignLabel", "digSignTF", &SendPrefC::digitalSignCommand},
    {"encryptLabel", "encryptTF", &SendPrefC::encryptCommand},
    {"encryptSignLabel", "encryptSignTF", &SendPrefC::encryptAndSignCommand},
    {"mimeDigSignLabel", "mimeDigSignTF", &SendPrefC::digitalSignMimeCommand},
    {"mimeEncryptLabel", "mimeEncryptTF", &SendPrefC::encryptMimeCommand},
    {"mimeEncryptSignLabel", "mimeEncryptSignTF", &SendPrefC::encryptAndSignMimeCommand},
};

bool IsSet(Widget toggle)
{
    return XmToggleButtonGetState(toggle);
}

void SetToggle(Widget toggle, bool on)
{
    // Notify is False, so loading runs no value-changed callbacks and a radio box does not clear
    // its other buttons.
    XmToggleButtonSetState(toggle, on, False);
}

// A form with a label and, at its right, a number field.
Widget SizeForm(Widget parent, const char* form, const char* label, const char* field, Widget* text)
{
    Widget box = XmCreateForm(parent, XtText(form), nullptr, 0);
    *text = CreateTextField(box, field);
    Widget row[] = {MakeLabel(box, label), *text};
    AttachInRow(row, 2, true);
    return box;
}

}  // namespace

// What Apply reads from the widgets.
struct SendPrefWinC::ValuesC {
    int bodyRows, bodyColumns, headerRows, rate;
    bool switches[switchCount];
    bool space;
    int maxFields;
    bool autoSave;
    std::string directory;  // trimmed
};

// The parts are made from top to bottom because each one after the first is attached to the one
// above it: sizeRC, spaceTB, maxFieldsForm, fieldRC.
SendPrefWinC::SendPrefWinC(Widget parentWidget, SendPrefC& sendRecord)
    : PrefWinC(parentWidget, "sendPrefWin"), record(sendRecord)
{
    BuildSizes();
    spaceTB = XtVaCreateManagedWidget(
        "spaceTB", xmToggleButtonWidgetClass, appForm, XmNtopAttachment, XmATTACH_WIDGET,
        XmNtopWidget, sizeRC->WidgetOf(), XmNleftAttachment, XmATTACH_FORM, nullptr);
    BuildMaxFields(spaceTB);
    AddHelpCallbacks();
}

SendPrefWinC::~SendPrefWinC()
{
    fieldRC.reset();
    sizeRC.reset();
}

void SendPrefWinC::BuildSizes()
{
    Arg args[2];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNleftAttachment, XmATTACH_FORM);
    sizeRC = std::make_unique<RowColC>(appForm, "sizeRC", args, 2);
    sizeRC->Defer(true);
    sizeRC->SetOrientation(GridOrder::RowMajor);
    sizeRC->SetColCount(2);
    sizeRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Beginning));
    sizeRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Preferred));
    sizeRC->SetAllColResize(false);
    // The grid fills row by row with two columns: cells 0 and 1 are the body columns and rows,
    // cells 2 and 3 the header rows and the wrap switch, and the other switches follow. SizeForm
    // also hands back the text field through its last argument.
    Widget cells[3 + switchCount] = {
        SizeForm(*sizeRC, "bodyColForm", "bodyColLabel", "bodyColTF", &bodyColTF),
        SizeForm(*sizeRC, "bodyRowForm", "bodyRowLabel", "bodyRowTF", &bodyRowTF),
        SizeForm(*sizeRC, "headRowForm", "headRowLabel", "headRowTF", &headRowTF),
    };
    for (int i = 0; i < switchCount; i++)
        cells[3 + i] = switchTB[i] = MakeToggle(*sizeRC, switchNames[i]);
    sizeRC->SetChildren(cells, 3 + switchCount);
    sizeRC->Defer(false);
    XtManageChild(*sizeRC);
}

// Calls BuildCommands at its end because the command grid hangs from the form, which is a local
// here.
void SendPrefWinC::BuildMaxFields(Widget above)
{
    Widget form = XtVaCreateWidget("maxFieldsForm", xmFormWidgetClass, appForm, XmNtopAttachment,
                                   XmATTACH_WIDGET, XmNtopWidget, above, XmNleftAttachment,
                                   XmATTACH_FORM, nullptr);
    Widget frame = XmCreateFrame(form, XtText("maxFieldsFrame"), nullptr, 0);
    Widget radio = XmCreateRadioBox(frame, XtText("maxFieldsRadio"), nullptr, 0);
    XtVaSetValues(radio, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, nullptr);
    for (int i = 0; i < 5; i++)
        maxFieldsTB[i] = MakeToggle(radio, maxFieldsNames[i]);
    XtManageChildren(maxFieldsTB, 5);
    XtManageChild(radio);
    Widget row[] = {MakeLabel(form, "maxFieldsLabel1"), frame, MakeLabel(form, "maxFieldsLabel2")};
    AttachInRow(row, 3, false);
    XtManageChild(form);
    BuildCommands(form);
}

void SendPrefWinC::BuildCommands(Widget above)
{
    Arg args[5];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_WIDGET);
    XtSetArg(args[1], XmNtopWidget, above);
    XtSetArg(args[2], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[3], XmNrightAttachment, XmATTACH_FORM);
    XtSetArg(args[4], XmNbottomAttachment, XmATTACH_FORM);
    fieldRC = std::make_unique<RowColC>(appForm, "fieldRC", args, 5);
    fieldRC->Defer(true);
    fieldRC->SetOrientation(GridOrder::RowMajor);
    fieldRC->SetColCount(2);
    fieldRC->SetColAlignment(0, LineAlignment::End);
    fieldRC->SetColAlignment(1, LineAlignment::Center);
    fieldRC->SetColWidthAdjust(0, LineAdjust::Preferred);
    fieldRC->SetColWidthAdjust(1, LineAdjust::Attach);
    fieldRC->SetColResize(0, false);
    fieldRC->SetColResize(1, true);
    fieldRC->SetUniformRows(false);
    for (int i = 0; i < commandCount; i++) {
        Widget label = MakeLabel(*fieldRC, commandRows[i].label);
        commandTF[i] = CreateTextField(*fieldRC, commandRows[i].field);
        Widget cells[] = {label, commandTF[i]};
        fieldRC->AddChildren(cells, 2);
    }
    // The last row puts the switch in the label column and, in one form, the rate and directory in
    // the field column.
    autoSaveTB = MakeToggle(*fieldRC, "autoSaveTB");
    Widget cells[] = {autoSaveTB, BuildAutoSaveForm()};
    fieldRC->AddChildren(cells, 2);
    fieldRC->Defer(false);
    XtManageChild(*fieldRC);
}

Widget SendPrefWinC::BuildAutoSaveForm()
{
    Widget form = XmCreateForm(*fieldRC, XtText("autoSaveForm"), nullptr, 0);
    autoSaveRateTF = CreateTextField(form, "autoSaveRateTF");
    Widget label = MakeLabel(form, "autoSaveDirLabel");
    autoSaveDirTF = CreateTextField(form, "autoSaveDirTF");
    Widget row[] = {autoSaveRateTF, label, autoSaveDirTF};
    AttachInRow(row, 3, true);
    return form;
}

// ---- Loading.

void SendPrefWinC::Show()
{
    Show(parent);
}

void SendPrefWinC::Show(Widget w)
{
    // Set before loading, because LoadWindowValues picks its source by it.
    caller = WindowOf(w);
    LoadWindowValues();
    LoadRecordValues();
    VekDialogC::Show(w);
}

SendWinC* SendPrefWinC::WindowOf(Widget shell)
{
    // Without a shell, or when opened from the main window, there is no composition window to copy
    // and the record's values are shown.
    if (!shell || shell == OpenWindowsHost().MainShell())
        return nullptr;
    for (SendWinC* window : OpenWindowsHost().SendWindows())
        if (window->Shell() == shell)
            return window;
    return nullptr;
}

// The sizes and switches a composition window has of its own.
void SendPrefWinC::LoadWindowValues()
{
    // Show has just looked this pointer up in the list of open windows, so it is used here without
    // the check CallerWindow makes later.
    SendWinC* w = caller;
    SetFieldNumber(bodyColTF, w ? w->BodyColumns() : record.composeColumns);
    SetFieldNumber(bodyRowTF, w ? w->BodyRows() : record.composeRows);
    SetFieldNumber(headRowTF, w ? w->HeaderRows() : record.composeHeaderRows);
    SetToggle(switchTB[WRAP], w ? w->Wrap() : record.composeWrapText);
    SetToggle(switchTB[SHOW_CC], w ? w->showCc : record.composeShowCc);
    SetToggle(switchTB[SHOW_BCC], w ? w->showBcc : record.composeShowBcc);
    SetToggle(switchTB[SHOW_FCC], w ? w->showFcc : record.composeShowFcc);
    SetToggle(switchTB[SHOW_OTHER], w ? w->showOther : record.composeShowOther);
}

void SendPrefWinC::LoadRecordValues()
{
    SetToggle(switchTB[EMACS], record.emacsMode);
    SetToggle(switchTB[DELETE], record.deleteMeansBackspace);
    SetToggle(spaceTB, record.composeSpaceEndsAddress);
    // A count outside 2 to 5 is shown as 1: a record value of 0 or 7 selects maxFields1TB, while 3
    // selects index 2, maxFields3TB.
    int most = record.maxHeaderFieldsPerLine;
    if (most < 2 || most > 5)
        most = 1;
    // All five are set, one on and four off, since SetToggle does not make the radio box do it.
    for (int i = 0; i < 5; i++)
        SetToggle(maxFieldsTB[i], i == most - 1);
    for (int i = 0; i < commandCount; i++)
        TextSetString(commandTF[i], record.*commandRows[i].command);
    SetToggle(autoSaveTB, record.composeAutoSave);
    SetFieldNumber(autoSaveRateTF, record.composeAutoSaveRate);
    TextSetString(autoSaveDirTF, record.AutoSaveDir());
}

// ---- Applying.

SendPrefWinC::ValuesC SendPrefWinC::Read() const
{
    ValuesC v{};
    v.bodyRows = FieldNumber(bodyRowTF);
    v.bodyColumns = FieldNumber(bodyColTF);
    v.headerRows = FieldNumber(headRowTF);
    v.rate = FieldNumber(autoSaveRateTF);
    for (int i = 0; i < switchCount; i++)
        v.switches[i] = IsSet(switchTB[i]);
    v.space = IsSet(spaceTB);
    // Stays 1 if no button is on; otherwise button i stands for i + 1 fields.
    v.maxFields = 1;
    for (int i = 0; i < 5; i++)
        if (IsSet(maxFieldsTB[i]))
            v.maxFields = i + 1;
    v.autoSave = IsSet(autoSaveTB);
    // Trimming makes a directory of blanks empty, which Valid then refuses while automatic saving
    // is on.
    v.directory = TrimmedText(FieldText(autoSaveDirTF));
    return v;
}

// Rules are tried in table order and the first that fails is reported: with 0 body rows and 0
// header rows the user hears about the body rows. The rate and the directory count only while
// automatic saving is on.
bool SendPrefWinC::Valid(const ValuesC& v)
{
    const struct {
        bool wrong;
        Widget field;
        const char* message;
    } rules[] = {
        {v.bodyRows < 1, bodyRowTF, rowsBelowOneText},
        {v.bodyColumns < 1, bodyColTF, columnsBelowOneText},
        {v.headerRows < 1, headRowTF, rowsBelowOneText},
        {v.autoSave && v.rate < 1, autoSaveRateTF,
         "The number of keystrokes must be greater than 0"},
        {v.autoSave && v.directory.empty(), autoSaveDirTF,
         "Please enter the name of a directory\nwhere compositions can be saved"},
    };
    for (const auto& rule : rules)
        if (rule.wrong)
            return Refuse(rule.field, rule.message);
    return true;
}

// The window that opened the dialog, while the application still has it.
SendWinC* SendPrefWinC::CallerWindow() const
{
    // The window may have been closed while the dialog stayed up, so caller is compared by address
    // and not followed until it is found in the current list. A null caller gives null.
    std::vector<SendWinC*> windows = OpenWindowsHost().SendWindows();
    return std::find(windows.begin(), windows.end(), caller) != windows.end() ? caller : nullptr;
}

// What changed is judged against the window that opened the dialog, whose
// values it showed, else against the record; the keys against the record
// alone.
SendPrefWinC::ChangesC SendPrefWinC::Changes(const ValuesC& v) const
{
    const SendWinC* w = CallerWindow();
    const SendPrefC& r = record;
    ChangesC c;
    // With the dialog opened from a window of 24 rows, entering 30 sets size even if the record
    // already says 30.
    c.size = v.bodyRows != (w ? w->BodyRows() : r.composeRows) ||
             v.bodyColumns != (w ? w->BodyColumns() : r.composeColumns);
    c.wrap = v.switches[WRAP] != (w ? w->Wrap() : r.composeWrapText);
    c.layout = v.headerRows != (w ? w->HeaderRows() : r.composeHeaderRows) ||
               v.maxFields != (w ? w->fieldsPerLine : r.maxHeaderFieldsPerLine);
    c.fields = v.switches[SHOW_CC] != (w ? w->showCc : r.composeShowCc) ||
               v.switches[SHOW_BCC] != (w ? w->showBcc : r.composeShowBcc) ||
               v.switches[SHOW_FCC] != (w ? w->showFcc : r.composeShowFcc) ||
               v.switches[SHOW_OTHER] != (w ? w->showOther : r.composeShowOther);
    c.keys = v.switches[EMACS] != r.emacsMode || v.switches[DELETE] != r.deleteMeansBackspace;
    return c;
}

// Copies the whole of ValuesC, changed or not. The commands are not part of it and are read from
// their fields here, without a check.
void SendPrefWinC::Store(const ValuesC& v)
{
    record.composeRows = v.bodyRows;
    record.composeColumns = v.bodyColumns;
    record.composeHeaderRows = v.headerRows;
    record.composeWrapText = v.switches[WRAP];
    record.composeShowCc = v.switches[SHOW_CC];
    record.composeShowBcc = v.switches[SHOW_BCC];
    record.composeShowFcc = v.switches[SHOW_FCC];
    record.composeShowOther = v.switches[SHOW_OTHER];
    record.emacsMode = v.switches[EMACS];
    record.deleteMeansBackspace = v.switches[DELETE];
    record.composeSpaceEndsAddress = v.space;
    record.maxHeaderFieldsPerLine = v.maxFields;
    for (int i = 0; i < commandCount; i++)
        record.*commandRows[i].command = FieldText(commandTF[i]).c_str();
    record.composeAutoSave = v.autoSave;
    record.composeAutoSaveRate = v.rate;
    record.SetAutoSaveDir(v.directory.c_str());
}

// The windows compare the keys with the record themselves, so they get
// them before the record changes; they rebuild their header areas after
// it, from it.
bool SendPrefWinC::Apply()
{
    // One reading of the widgets serves the check, the comparison, the windows and the record; a
    // refused value returns before a window or the record has changed.
    ValuesC v = Read();
    if (!Valid(v))
        return false;
    BusyCursor(true);
    // Must come before the first loop and Store, which would otherwise remove the very differences
    // it looks for.
    ChangesC c = Changes(v);
    std::vector<SendWinC*> windows = OpenWindowsHost().SendWindows();
    // A changed group goes to all open windows, though it was judged against one. If the wrap did
    // not change there, a window with a different wrap keeps its own.
    for (SendWinC* window : windows) {
        if (c.size)
            window->SetBodySize(v.bodyRows, v.bodyColumns);
        if (c.wrap)
            window->SetWrap(v.switches[WRAP]);
        if (c.keys)
            window->SetKeyBindings(v.switches[EMACS], v.switches[DELETE]);
    }
    // The commands, automatic saving and the space switch are handed to no window in Apply; they
    // go into the record alone.
    Store(v);
    // When both flags are set, only UpdateHeaderFields is called.
    for (SendWinC* window : windows) {
        if (c.fields)
            window->UpdateHeaderFields();
        else if (c.layout)
            window->UpdateHeaderLayout();
    }
    WriteRecord(record);
    BusyCursor(false);
    return true;
}
