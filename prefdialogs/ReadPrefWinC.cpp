/*
 * Edits the wrapping, size and view of the reading windows and three external commands. The
 * constructor builds a two-column grid once; each Show refills it from the reading window it is
 * opened over, or from the record when there is none. Apply checks the sizes first, then changes
 * the reading windows, then the record, and finally has the base class write the record out. A
 * refused size therefore leaves windows and record as they were. The commands are stored as typed,
 * without a check.
 */
#include "prefdialogs/ReadPrefWinC.h"

#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "prefs/ReadPrefC.h"
#include "prefdialogs/OpenWindowsHostC.h"
#include "prefdialogs/PrefFields.h"
#include "prefdialogs/RichTextWalk.h"
#include "prefdialogs/SendPrefWinC.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/RowColC.h"
#include "windows/ReadWinC.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <string>

namespace {

// The order must follow the READ_VIEW values: viewTB is filled by this index and later read by
// those constants.
const char* const viewNames[4] = {"viewFlatTB", "viewOutlineTB", "viewNestedTB", "viewSourceTB"};

}  // namespace

ReadPrefWinC::ReadPrefWinC(Widget parentWidget, ReadPrefC& readRecord)
    : PrefWinC(parentWidget, "readPrefWin"), record(readRecord)
{
    Arg args[2];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNleftAttachment, XmATTACH_FORM);
    fieldRC = std::make_unique<RowColC>(appForm, "fieldRC", args, 2);
    fieldRC->Defer(true);
    // With two columns filled row by row, cells pair up by the order of adding: label, then field.
    // One cell too many or too few would shift the later labels into the field column, and the
    // order of the Build calls is the order of the rows.
    fieldRC->SetOrientation(GridOrder::RowMajor);
    fieldRC->SetColCount(2);
    fieldRC->SetColAlignment(0, LineAlignment::End);
    fieldRC->SetColAlignment(1, LineAlignment::Beginning);
    fieldRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Preferred));
    fieldRC->SetColResize(0, false);
    fieldRC->SetColResize(1, true);
    BuildSizes();
    BuildView();
    BuildCommands();
    fieldRC->Defer(false);
    XtManageChild(*fieldRC);
    AddHelpCallbacks();
}

ReadPrefWinC::~ReadPrefWinC() = default;

void ReadPrefWinC::BuildSizes()
{
    Widget colForm = XmCreateForm(*fieldRC, XtText("colForm"), nullptr, 0);
    // Made before colTF, which names it as its right neighbour. The toggle keeps its own width and
    // the field takes what is left of the form.
    wrapTB = XtVaCreateManagedWidget("wrapTB", xmToggleButtonWidgetClass, colForm, XmNtopAttachment,
                                     XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                     XmNbottomAttachment, XmATTACH_FORM, nullptr);
    colTF = CreateTextField(colForm, "colTF");
    XtVaSetValues(colTF, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET,
                  XmNrightWidget, wrapTB, nullptr);
    XtManageChild(colTF);
    Widget rowForm = XmCreateForm(*fieldRC, XtText("rowForm"), nullptr, 0);
    bodyRowTF = CreateTextField(rowForm, "bodyRowTF");
    XtVaSetValues(bodyRowTF, XmNleftAttachment, XmATTACH_FORM, nullptr);
    // The label spans the row, so its text sits level with the fields'.
    Widget headRowLabel = XtVaCreateManagedWidget(
        "headRowLabel", xmLabelWidgetClass, rowForm, XmNleftAttachment, XmATTACH_WIDGET,
        XmNleftWidget, bodyRowTF, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
        XmATTACH_FORM, nullptr);
    headRowTF = CreateTextField(rowForm, "headRowTF");
    XtVaSetValues(headRowTF, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, headRowLabel,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    Widget rowFields[] = {bodyRowTF, headRowTF};
    XtManageChildren(rowFields, 2);
    Widget cells[] = {MakeLabel(*fieldRC, "colLabel"), colForm, MakeLabel(*fieldRC, "bodyRowLabel"),
                      rowForm};
    fieldRC->AddChildren(cells, 4);
}

void ReadPrefWinC::BuildView()
{
    Widget viewLabel = MakeLabel(*fieldRC, "viewLabel");
    Widget viewFrame = XmCreateFrame(*fieldRC, XtText("viewFrame"), nullptr, 0);
    Widget viewRadio = XmCreateRadioBox(viewFrame, XtText("viewRadio"), nullptr, 0);
    XtVaSetValues(viewRadio, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, nullptr);
    // All four are created although three are shown, so that Load and ChosenViewType can index
    // viewTB by any view type, the container one included.
    for (int type = 0; type < 4; type++)
        viewTB[type] = XmCreateToggleButton(viewRadio, XtText(viewNames[type]), nullptr, 0);
    // The container view is offered by the reading windows' own menus only.
    Widget shown[] = {viewTB[READ_VIEW_FLAT], viewTB[READ_VIEW_OUTLINE], viewTB[READ_VIEW_SOURCE]};
    XtManageChildren(shown, 3);
    XtManageChild(viewRadio);
    Widget cells[] = {viewLabel, viewFrame};
    fieldRC->AddChildren(cells, 2);
}

void ReadPrefWinC::BuildCommands()
{
    const char* const rows[][2] = {
        {"webLabel", "webTF"}, {"decryptLabel", "decryptTF"}, {"authLabel", "authTF"}};
    // Pointers to the members let one loop create and store the fields; the entries must stay in
    // the order of the rows table.
    Widget* fields[] = {&webTF, &decryptTF, &authTF};
    for (int row = 0; row < 3; row++) {
        Widget label = MakeLabel(*fieldRC, rows[row][0]);
        *fields[row] = CreateTextField(*fieldRC, rows[row][1]);
        Widget cells[] = {label, *fields[row]};
        fieldRC->AddChildren(cells, 2);
    }
}

void ReadPrefWinC::Show()
{
    Show(parent);
}

void ReadPrefWinC::Show(Widget w)
{
    // Loading comes first, so the dialog does not appear with stale values. It also drops anything
    // typed earlier but not applied before the dialog was hidden.
    Load(w);
    VekDialogC::Show(w);
}

ReadWinC* ReadPrefWinC::WindowOf(Widget shell)
{
    // Null tells Load to use the record; the main window and a shell of no reading window both end
    // there. The match is by widget identity, so a child of a reading window's shell would not be
    // found.
    if (!shell || shell == OpenWindowsHost().MainShell())
        return nullptr;
    for (ReadWinC* window : OpenWindowsHost().ReadWindows())
        if (window->Shell() == shell)
            return window;
    return nullptr;
}

void ReadPrefWinC::Load(Widget w)
{
    ReadWinC* window = WindowOf(w);
    bool wrap = window ? window->Wrap() : record.wrap;
    XmToggleButtonSetState(wrapTB, wrap, True);
    SetFieldNumber(colTF, window ? window->BodyColumns() : record.columns);
    SetFieldNumber(headRowTF, window ? window->HeaderRows() : record.headerRows);
    SetFieldNumber(bodyRowTF, window ? window->BodyRows() : record.bodyRows);
    int type = window ? window->ViewType() : record.viewType;
    // The test protects viewTB, which has four entries; a type of 7 would leave the earlier choice
    // standing. The final True makes the radio box turn the other toggles off.
    if (type >= 0 && type < 4)
        XmToggleButtonSetState(viewTB[type], True, True);
    TextSetString(webTF, record.webBrowserCommand);
    TextSetString(decryptTF, record.decryptCommand);
    TextSetString(authTF, record.authenticationCommand);
}

// The reading windows cannot show fewer than one row or column; the texts
// are those of the composition dialog.
bool ReadPrefWinC::SizesValid(int columns, int bodyRows, int headerRows)
{
    // The table order decides which fault is reported. With 0 body rows and 0 columns only the
    // body row field is refused, and the columns come up at the next Apply. FieldNumber gives 0
    // for empty or non-numeric text, so that is refused by the same rules.
    const struct {
        bool wrong;
        Widget field;
        const char* message;
    } rules[] = {
        {bodyRows < 1, bodyRowTF, rowsBelowOneText},
        {columns < 1, colTF, columnsBelowOneText},
        {headerRows < 1, headRowTF, rowsBelowOneText},
    };
    for (const auto& rule : rules)
        if (rule.wrong)
            return Refuse(rule.field, rule.message);
    return true;
}

int ReadPrefWinC::ChosenViewType() const
{
    // Flat is not looked up: it is the answer when none of these three is set, so a value always
    // comes back.
    for (int type : {READ_VIEW_OUTLINE, READ_VIEW_CONTAINER, READ_VIEW_SOURCE})
        if (XmToggleButtonGetState(viewTB[type]))
            return type;
    return READ_VIEW_FLAT;
}

bool ReadPrefWinC::Apply()
{
    // Needs its matching false on both ways out, the refusal included.
    BusyCursor(true);
    bool wrap = XmToggleButtonGetState(wrapTB);
    int columns = FieldNumber(colTF);
    int headerRows = FieldNumber(headRowTF);
    int bodyRows = FieldNumber(bodyRowTF);
    // Nothing has been changed up to this point, which is what lets a refused Apply keep the
    // record as it was.
    if (!SizesValid(columns, bodyRows, headerRows)) {
        BusyCursor(false);
        return false;
    }
    int type = ChosenViewType();
    // The windows change whichever scope is chosen; the scope only matters in WriteRecord, for the
    // resource file.
    for (ReadWinC* window : OpenWindowsHost().ReadWindows()) {
        window->SetWrap(wrap);
        // Header rows come before body rows here, while SizesValid takes columns, body rows,
        // header rows. All are plain ints, so the compiler would not notice a swap.
        window->SetSize(headerRows, bodyRows, columns);
        window->SetViewType(type);
    }
    record.wrap = wrap;
    record.columns = columns;
    record.headerRows = headerRows;
    record.bodyRows = bodyRows;
    record.viewType = type;
    StoreCommands();
    BusyCursor(false);
    return true;
}

void ReadPrefWinC::StoreCommands()
{
    std::string web = FieldText(webTF);
    // Points into the record's own string, so the comparison has to be made before the new command
    // is assigned.
    const char* old = record.webBrowserCommand.data ? record.webBrowserCommand.data : "";
    bool webChanged = web != old;
    record.webBrowserCommand = web.c_str();
    record.decryptCommand = FieldText(decryptTF).c_str();
    record.authenticationCommand = FieldText(authTF).c_str();
    WriteRecord(record);
    // Rich texts that already exist under the application shell are handed the new command. The
    // walk is skipped when the text is the same, for example when only the sizes were edited.
    if (webChanged)
        WalkRichTexts(vekApp->AppShell(),
                      [&web](MimeRichTextC* rich) { rich->SetWebBrowserCommand(web.c_str()); });
}
