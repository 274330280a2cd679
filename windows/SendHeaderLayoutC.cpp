/*
 * Builds and places the Motif widgets of one header arrangement. The constructor makes an
 * unmanaged head form and fills it through BuildColumns or BuildForms, which create every row's
 * label, field and button whether or not the row will be shown. Place then decides which rows are
 * managed and where they attach, and can be called again for other rows. Both builders fill the
 * label, field and button arrays by row number, but the column forms exist in one arrangement
 * only, the row and top forms in the other only.
 */
#include "windows/SendHeaderLayoutC.h"

#include "compose/HeaderPlacement.h"
#include "shell/XtText.h"
#include "richtext/MimeRichTextC.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>

namespace {

// Widget names of one header row. The columns use label, field and button; rowForm and topForm
// serve the forms arrangement alone.
struct RowNamesC {
    const char* rowForm;
    const char* topForm;
    const char* label;
    const char* field;
    const char* button;
};

// Indexed by the number of the HeaderRow, so the entries must keep that enum's order.
const RowNamesC rowNames[headerRowCount] = {
    {"toForm", "toTopForm", "toLabel", "toText", "toAliasPB"},
    {"subjectForm", "subTopForm", "subjectLabel", "subjectText", "subAliasPB"},
    {"ccForm", "ccTopForm", "ccLabel", "ccText", "ccAliasPB"},
    {"bccForm", "bccTopForm", "bccLabel", "bccText", "bccAliasPB"},
    {"fccForm", "fccTopForm", "fccLabel", "fccText", "fccAliasPB"},
    {"otherForm", "otherTopForm", "otherLabel", "otherText", "otherAliasPB"},
};

// Subject, Fcc and Other have a button only to keep the rows aligned.
bool HasAliasButton(int row)
{
    return row == 0 || row == 2 || row == 3;
}

Widget MakeForm(Widget parent, const char* name)
{
    return XmCreateForm(parent, XtText(name), nullptr, 0);
}

// The buttons take no keyboard focus: Tab goes from field to field and on
// to the body, and a blank typed after it never presses a button.
Widget MakeButton(Widget parent, int row)
{
    Arg args[2];
    // A button that is managed but not mapped still counts in its form's geometry, so it holds its
    // space without being seen.
    XtSetArg(args[0], XmNmappedWhenManaged, HasAliasButton(row) ? True : False);
    XtSetArg(args[1], XmNtraversalOn, False);
    return XmCreatePushButton(parent, XtText(rowNames[row].button), args, 2);
}

std::unique_ptr<MimeRichTextC> MakeField(Widget parent, int row, int rows, CallbackFn changed,
                                         void* data)
{
    Arg args[1];
    XtSetArg(args[0], XtText("rows"), rows);
    auto field = std::make_unique<MimeRichTextC>(parent, rowNames[row].field, args, 1);
    field->SetEditable(true);
    field->AddTextChangeCallback(changed, data);
    return field;
}

// An edge at 0 or 100 is the form's own; others are positions.
void AttachEdge(Widget w, const char* attachment, const char* position, int value)
{
    // Other values count in units of the parent form's fraction base. In the columns that base is
    // the number of shown rows, so 2 of 3 lies two thirds down; a form whose base is left at
    // Motif's default of 100 reads them as percentages.
    if (value == 0 || value == 100)
        XtVaSetValues(w, attachment, XmATTACH_FORM, nullptr);
    else
        XtVaSetValues(w, attachment, XmATTACH_POSITION, position, value, nullptr);
}

}  // namespace

SendHeaderLayoutC::SendHeaderLayoutC(Widget panes, HeaderArrangement kind, int rowCount,
                                     CallbackFn textChanged, void* data)
    : arrangement(kind), rows(rowCount)
{
    Arg args[1];
    // A constraint read by the paned window: without it the pane would refuse the form's own
    // requests for another size once realized.
    XtSetArg(args[0], XmNallowResize, True);
    headForm = XmCreateForm(panes, XtText("headForm"), args, 1);
    if (arrangement == HeaderArrangement::Columns)
        BuildColumns(rowCount, textChanged, data);
    else
        BuildForms(rowCount, textChanged, data);
}

SendHeaderLayoutC::~SendHeaderLayoutC() = default;

// Sets the side attachments once, since they are the same for every row. Top and bottom depend on
// which rows are shown, so PlaceColumns sets them and manages the row widgets; here only the three
// columns themselves are managed.
void SendHeaderLayoutC::BuildColumns(int rows, CallbackFn textChanged, void* data)
{
    labelForm = MakeForm(headForm, "labelForm");
    XtVaSetValues(labelForm, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    buttonForm = MakeForm(headForm, "buttonForm");
    XtVaSetValues(buttonForm, XmNtopAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // Made after the other two columns because it attaches to both as siblings, taking the width
    // they leave between them.
    textForm = MakeForm(headForm, "textForm");
    XtVaSetValues(textForm, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, labelForm, XmNrightAttachment,
                  XmATTACH_WIDGET, XmNrightWidget, buttonForm, nullptr);
    for (int row = 0; row < headerRowCount; row++) {
        labels[row] = XmCreateLabel(labelForm, XtText(rowNames[row].label), nullptr, 0);
        XtVaSetValues(labels[row], XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                      XmATTACH_FORM, nullptr);
        fields[row] = MakeField(textForm, row, rows, textChanged, data);
        XtVaSetValues(fields[row]->MainWidget(), XmNleftAttachment, XmATTACH_FORM,
                      XmNrightAttachment, XmATTACH_FORM, nullptr);
        fields[row]->SetResizeWidth(row != static_cast<int>(HeaderRow::Fcc));
        aliasButtons[row] = MakeButton(buttonForm, row);
        XtVaSetValues(aliasButtons[row], XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                      XmATTACH_FORM, nullptr);
    }
    Widget columns[] = {labelForm, textForm, buttonForm};
    XtManageChildren(columns, XtNumber(columns));
}

// Everything inside a row is managed here for good, while the row form itself stays unmanaged.
// PlaceForms can therefore show or hide a whole row through that one widget.
void SendHeaderLayoutC::BuildForms(int rows, CallbackFn textChanged, void* data)
{
    for (int row = 0; row < headerRowCount; row++) {
        rowForms[row] = MakeForm(headForm, rowNames[row].rowForm);
        topForms[row] = MakeForm(rowForms[row], rowNames[row].topForm);
        XtVaSetValues(topForms[row], XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                      XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
        labels[row] = XmCreateLabel(topForms[row], XtText(rowNames[row].label), nullptr, 0);
        XtVaSetValues(labels[row], XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment,
                      XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
        aliasButtons[row] = MakeButton(topForms[row], row);
        XtVaSetValues(aliasButtons[row], XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment,
                      XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
        Widget top[] = {labels[row], aliasButtons[row]};
        XtManageChildren(top, XtNumber(top));
        fields[row] = MakeField(rowForms[row], row, rows, textChanged, data);
        XtVaSetValues(fields[row]->MainWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                      topForms[row], XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                      XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
        fields[row]->SetResizeWidth(true);
        Widget parts[] = {topForms[row], fields[row]->MainWidget()};
        XtManageChildren(parts, XtNumber(parts));
    }
}

Widget SendHeaderLayoutC::FieldWidget(HeaderRow row) const
{
    return fields[Index(row)]->MainWidget();
}

// Looks at the widget that the arrangement's Place function manages for the row. XtIsManaged
// reports the widget's own state, so the answer also holds while the head form is unmanaged.
bool SendHeaderLayoutC::RowManaged(HeaderRow row) const
{
    int i = Index(row);
    Widget w = arrangement == HeaderArrangement::Forms ? rowForms[i] : fields[i]->MainWidget();
    return XtIsManaged(w);
}

void SendHeaderLayoutC::Place(const bool shown[headerRowCount], int perLine)
{
    if (arrangement == HeaderArrangement::Columns)
        PlaceColumns(shown);
    else
        PlaceForms(shown, perLine);
}

// The first pass hides and counts, the second attaches the shown rows by their rank i, not their
// row number. With To, Subject and Fcc shown, count is 3 and Fcc, row 4, gets i = 2: its field
// runs from position 2 of 3 to the form's bottom. At least one row must be shown, as count becomes
// the fraction base; LayoutHeaders marks To and Subject each time.
void SendHeaderLayoutC::PlaceColumns(const bool shown[headerRowCount])
{
    int count = 0;
    for (int row = 0; row < headerRowCount; row++) {
        if (shown[row]) {
            count++;
            continue;
        }
        for (Widget part : {labels[row], fields[row]->MainWidget(), aliasButtons[row]})
            XtUnmanageChild(part);
    }
    // All three columns need the same base, or labels and buttons would not line up with their
    // fields.
    for (Widget column : {labelForm, textForm, buttonForm})
        XtVaSetValues(column, XmNfractionBase, count, nullptr);
    int i = 0;
    for (int row = 0; row < headerRowCount; row++) {
        if (!shown[row])
            continue;
        Widget field = fields[row]->MainWidget();
        AttachEdge(field, XmNtopAttachment, XmNtopPosition, i);
        // The last row ends at position count, which AttachEdge would not take for the form's
        // edge, so the edge is attached here directly.
        if (i == count - 1)
            XtVaSetValues(field, XmNbottomAttachment, XmATTACH_FORM, nullptr);
        else
            XtVaSetValues(field, XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, i + 1,
                          nullptr);
        for (Widget side : {labels[row], aliasButtons[row]}) {
            AttachEdge(side, XmNtopAttachment, XmNtopPosition, i);
            // Labels and buttons hang from the top of their row at their own height and do not
            // stretch with the field.
            XtVaSetValues(side, XmNbottomAttachment, XmATTACH_NONE, nullptr);
        }
        for (Widget part : {labels[row], field, aliasButtons[row]})
            XtManageChild(part);
        i++;
    }
}

// Unmanages every row form before attaching any, then hands out the places in row order. Hidden
// rows use up no place: with Cc off, Bcc takes the third one, index 2.
void SendHeaderLayoutC::PlaceForms(const bool shown[headerRowCount], int perLine)
{
    int count = 0;
    for (int row = 0; row < headerRowCount; row++) {
        XtUnmanageChild(rowForms[row]);
        if (shown[row])
            count++;
    }
    std::vector<FormPlaceC> places = HeaderFormPlaces(count, perLine);
    size_t i = 0;
    // The second condition ends the loop once the places are used up, so places is not read past
    // its end.
    for (int row = 0; row < headerRowCount && i < places.size(); row++) {
        if (!shown[row])
            continue;
        const FormPlaceC& place = places[i++];
        Widget form = rowForms[row];
        AttachEdge(form, XmNleftAttachment, XmNleftPosition, place.left);
        AttachEdge(form, XmNrightAttachment, XmNrightPosition, place.right);
        AttachEdge(form, XmNtopAttachment, XmNtopPosition, place.top);
        AttachEdge(form, XmNbottomAttachment, XmNbottomPosition, place.bottom);
        XtManageChild(form);
    }
}
