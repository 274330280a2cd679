/*
 * Builds a dialog with one grid row for each message list column, plus an icon toggle and a date
 * format field, and moves values between these widgets and a shared preference record. The
 * constructor makes the widgets and fills them from the record. Show refreshes only the widths,
 * taking them from the live list view, so other unsaved edits stay in the fields. Apply goes the
 * other way: it checks the toggles, copies the rows into the record, orders the columns, updates
 * the main window and writes the record. Widget rows are indexed by column id, while the record's
 * columns are found by place through columnIndex.
 */
#include "prefdialogs/SummaryPrefWinC.h"

#include "shell/CreateTextField.h"
#include "shell/XtText.h"
#include "prefdialogs/MainWinPrefHostC.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/RowColC.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The row toggles by column id.
const char* const rowToggles[COLUMN_COUNT] = {"numberTB", "statusTB", "senderTB", "subjectTB",
                                              "dateTB",   "lineTB",   "byteTB"};

std::string FieldText(Widget field)
{
    // Motif returns an allocated copy that the caller must release with XtFree, so the text is
    // copied into the string before that call.
    char* value = XmTextFieldGetString(field);
    std::string text = value ? value : "";
    XtFree(value);
    return text;
}

void SetField(Widget field, const std::string& text)
{
    XmTextFieldSetString(field, XtText(text.c_str()));
}

// Decimal text, 0 for "" and for text that does not begin with a number;
// values beyond an int are held at its limits.
int Decimal(const std::string& text)
{
    // strtol stops at the first character that is no digit, so "12ch" gives 12. The clamp works on
    // the long, before the cast could cut off high bits.
    long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// A width: nothing shown for 0.
std::string WidthText(int width)
{
    return width == 0 ? std::string() : std::to_string(width);
}

// Widths below 0 mean no limit, as 0 does.
int Width(Widget field)
{
    return std::max(Decimal(FieldText(field)), 0);
}

Widget Label(Widget parent, const char* name)
{
    return XtVaCreateWidget(name, xmLabelWidgetClass, parent, XmNalignment, XmALIGNMENT_CENTER,
                            nullptr);
}

}  // namespace

// The build order matters: BuildDateFormat attaches the icon toggle below fieldRC, which
// BuildColumns makes, and Fill writes to widgets from both.
SummaryPrefWinC::SummaryPrefWinC(Widget parentWidget, SummaryPrefC& summaryRecord)
    : PrefWinC(parentWidget, "summaryWin"), record(summaryRecord)
{
    BuildColumns();
    BuildDateFormat();
    Fill();
    AddHelpCallbacks();
}

// Defined here, where RowColC is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete the grid.
SummaryPrefWinC::~SummaryPrefWinC() = default;

void SummaryPrefWinC::BuildColumns()
{
    Arg args[3];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNrightAttachment, XmATTACH_FORM);
    fieldRC = std::make_unique<RowColC>(appForm, "fieldRC", args, 3);
    fieldRC->Defer(true);
    fieldRC->SetOrientation(GridOrder::RowMajor);
    // Nine columns: the five cells of a row (toggle, position, minimum, maximum, title) at the
    // even indexes 0 to 8, with four separator columns between them.
    fieldRC->SetColCount(9);
    // The settings for all columns come first and the exceptions for column 0, the toggles, and
    // column 8, the title fields, after them. Keep that order when adding settings, so that a
    // general call does not follow an exception.
    fieldRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    fieldRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Preferred));
    fieldRC->SetColWidthAdjust(0, LineAdjust::Equal);
    fieldRC->SetColWidthAdjust(8, LineAdjust::Attach);
    fieldRC->SetAllColResize(false);
    fieldRC->SetColResize(8, true);
    fieldRC->SetAllRowAlignment(static_cast<unsigned char>(LineAlignment::Center));
    fieldRC->SetAllRowHeightAdjust(static_cast<int>(LineAdjust::Preferred));
    // Row 0 holds the column titles.
    fieldRC->SetRowHeightAdjust(0, LineAdjust::Equal);
    fieldRC->SetAllRowResize(false);
    WidgetListC cells;
    cells.AllowDuplicates(true);  // the empty cells
    BuildTitles(cells);
    // The grid is filled row by row, so the cells must be appended in reading order: 9 title
    // cells, then 9 for each of the 7 ids, 72 cells in 8 rows.
    for (int id = 0; id < COLUMN_COUNT; id++)
        BuildRow(id, cells);
    fieldRC->SetChildren(cells);
    fieldRC->Defer(false);
    XtManageChild(*fieldRC);
}

void SummaryPrefWinC::BuildTitles(WidgetListC& cells)
{
    const char* titles[] = {"fieldTitle", "posTitle", "minTitle", "maxTitle", "titleTitle"};
    for (int i = 0; i < 5; i++) {
        // A separator goes before each title but the first, which makes 5 + 4 = 9 cells and
        // matches the column count.
        if (i > 0) {
            std::string name = "titleSep" + std::to_string(i);
            cells.Append(XtVaCreateWidget(name.c_str(), xmSeparatorWidgetClass, *fieldRC,
                                          XmNorientation, XmVERTICAL, nullptr));
        }
        cells.Append(Label(*fieldRC, titles[i]));
    }
}

void SummaryPrefWinC::BuildRow(int id, WidgetListC& cells)
{
    RowC& row = rows[id];
    row.visibleTB = XmCreateToggleButton(*fieldRC, XtText(rowToggles[id]), nullptr, 0);
    row.posTF = CreateTextField(*fieldRC, "posTF");
    row.minTF = CreateTextField(*fieldRC, "minTF");
    row.maxTF = CreateTextField(*fieldRC, "maxTF");
    row.titleTF = CreateTextField(*fieldRC, "titleTF");
    // The nulls keep the places under the title row's separators empty, so that each field stays
    // below its title. Dropping one would shift all later cells by a column.
    Widget line[] = {row.visibleTB, nullptr,   row.posTF, nullptr,    row.minTF,
                     nullptr,       row.maxTF, nullptr,   row.titleTF};
    for (Widget cell : line)
        cells.Append(cell);
}

void SummaryPrefWinC::BuildDateFormat()
{
    iconTB = XtVaCreateManagedWidget("iconTB", xmToggleButtonWidgetClass, appForm, XmNtopAttachment,
                                     XmATTACH_WIDGET, XmNtopWidget, fieldRC->WidgetOf(),
                                     XmNleftAttachment, XmATTACH_FORM, nullptr);
    // The form is managed only after its label and text field exist, so it does not have to lay
    // itself out again for each child.
    Widget form = XtVaCreateWidget("dateFormatForm", xmFormWidgetClass, appForm, XmNtopAttachment,
                                   XmATTACH_WIDGET, XmNtopWidget, iconTB, XmNleftAttachment,
                                   XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    Widget label = XtVaCreateManagedWidget(
        "dateFormatLabel", xmLabelWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    Arg args[3];
    XtSetArg(args[0], XmNleftAttachment, XmATTACH_WIDGET);
    XtSetArg(args[1], XmNleftWidget, label);
    XtSetArg(args[2], XmNrightAttachment, XmATTACH_FORM);
    dateFormatTF = CreateTextField(form, "dateFormatTF", args, 3);
    XtManageChild(dateFormatTF);
    XtManageChild(form);
}

void SummaryPrefWinC::Fill()
{
    for (int id = 0; id < COLUMN_COUNT; id++) {
        // columnIndex turns an id into the column's present place: if columnIndex[3] is 0, row 3
        // shows columns[0].
        const SummaryColumnC& column = record.columns[record.columnIndex[id]];
        // The last argument, False, keeps the toggle from calling its value-changed callbacks
        // while the dialog is being filled.
        XmToggleButtonSetState(rows[id].visibleTB, column.visible, False);
        SetField(rows[id].posTF, std::to_string(column.position));
        ShowWidths(id);
        SetField(rows[id].titleTF, column.title.data ? column.title.data : "");
    }
    XmToggleButtonSetState(iconTB, record.showPixmaps, False);
    SetField(dateFormatTF, record.dateFormat.data ? record.dateFormat.data : "");
}

void SummaryPrefWinC::ShowWidths(int id)
{
    const SummaryColumnC& column = record.columns[record.columnIndex[id]];
    SetField(rows[id].minTF, WidthText(column.minWidth));
    SetField(rows[id].maxTF, WidthText(column.maxWidth));
}

// The widths the user may have dragged in the message list since.
void SummaryPrefWinC::Show()
{
    // Without a message list view the record and the width fields stay as they are.
    if (FieldViewC* view = MainWinPrefHost().MsgFieldView()) {
        for (int id = 0; id < COLUMN_COUNT; id++) {
            // The view is asked by place, not by id, as its columns stand in the record's order.
            // The widths go into the record as well as into the fields, even if the user never
            // applies the dialog.
            int at = record.columnIndex[id];
            record.columns[at].minWidth = view->ColumnMinChars(at);
            record.columns[at].maxWidth = view->ColumnMaxChars(at);
            ShowWidths(id);
        }
    }
    PrefWinC::Show();
}

bool SummaryPrefWinC::AnyShown() const
{
    // Reads the toggles and not the record, since Apply asks before anything has been taken over.
    if (XmToggleButtonGetState(iconTB))
        return true;
    for (const RowC& row : rows)
        if (XmToggleButtonGetState(row.visibleTB))
            return true;
    return false;
}

// The records in id order from the rows; an empty place sorts last.
void SummaryPrefWinC::TakeRows()
{
    for (int id = 0; id < COLUMN_COUNT; id++) {
        const RowC& row = rows[id];
        // Columns are stored by id here, not through columnIndex. The old index therefore no
        // longer fits the record until OrderColumns has run, and nothing should look up a column
        // by it in between.
        SummaryColumnC& column = record.columns[id];
        column.id = id;
        std::string position = FieldText(row.posTF);
        // Decimal alone would give 0 for an empty field and so put the column first; INT_MAX puts
        // it behind every smaller place.
        column.position = position.empty() ? INT_MAX : Decimal(position);
        column.minWidth = Width(row.minTF);
        column.maxWidth = Width(row.maxTF);
        column.title = FieldText(row.titleTF).c_str();
        column.visible = XmToggleButtonGetState(row.visibleTB);
    }
}

bool SummaryPrefWinC::Apply()
{
    BusyCursor(true);
    // The check comes before TakeRows, so a refused Apply leaves the record untouched. This early
    // return also has to switch the busy cursor off itself.
    if (!AnyShown()) {
        PopupMessage("You must select at least one field to be displayed.", XmDIALOG_ERROR);
        BusyCursor(false);
        return false;
    }
    TakeRows();
    // Must follow TakeRows and precede UpdateColumns, so that the main window sees the columns in
    // their new order.
    record.OrderColumns();
    record.showPixmaps = XmToggleButtonGetState(iconTB);
    record.dateFormat = FieldText(dateFormatTF).c_str();
    MainWinPrefHost().UpdateColumns(record.showPixmaps);
    WriteRecord(record);
    BusyCursor(false);
    return true;
}
