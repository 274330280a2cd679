// The help-resource editor's widgets: the name fields, one pane per help
// resource, the command row and the box of widgets.
#include "toolkit/HelpResWinC.h"

#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/EqualWidths.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/VBoxC.h"

#include <X11/cursorfont.h>
#include <Xm/ArrowB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>

namespace {

// The widget names of one pane, handed to Xt as they stand; resource files address the widgets by
// them, so a changed name loses its settings there.
struct PaneNamesC {
    const char* separator;
    const char* form;
    const char* valueForm;
    const char* valueLabel;
    const char* valueField;
    const char* cardButton;  // null: none
    const char* nameForm;
    const char* nameLabel;
    const char* nameField;
    const char* loadButton;
};

// Indexed by the resource number, the same index that valueTF, nameTF, cardPB and loadPB use, so
// the order of the rows must not change alone. Only row 0 has no card button.
const PaneNamesC panes[3] = {
    {"quickSep", "quickForm", "quickHelpForm", "quickHelpLabel", "quickHelpTF", nullptr,
     "quickNameForm", "quickNameLabel", "quickNameTF", "quickLoadPB"},
    {"contSep", "contForm", "contCardForm", "contCardLabel", "contCardTF", "contCardPB",
     "contNameForm", "contNameLabel", "contNameTF", "contLoadPB"},
    {"helpSep", "helpForm", "helpCardForm", "helpCardLabel", "helpCardTF", "helpCardPB",
     "helpNameForm", "helpNameLabel", "helpNameTF", "helpLoadPB"},
};

// Attaches w below above (the form's top when null), left and right.
void Stack(Widget w, Widget above)
{
    // The bottom is left unattached, so a stacked widget keeps its own height; BuildBox adds a
    // bottom attachment for the one that is to stretch.
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    if (above)
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
    else
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, nullptr);
}

Widget Separator(Widget form, const char* name, Widget above)
{
    Widget separator = XmCreateSeparator(form, XtText(name), nullptr, 0);
    Stack(separator, above);
    XtManageChild(separator);
    return separator;
}

// A row: a label at the left, a push button at the right when named, and
// a text field between them.  Returns the field.
Widget Row(Widget parent, const char* labelName, const char* fieldName, const char* buttonName,
           bool editable, Widget& label, Widget& button)
{
    // With XmNrecomputeSize off the label doesn't resize itself to its text, so the width it
    // shares with the others through EqualWidths holds.
    label = XtVaCreateManagedWidget(labelName, xmLabelWidgetClass, parent, XmNleftAttachment,
                                    XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                                    XmNbottomAttachment, XmATTACH_FORM, XmNalignment,
                                    XmALIGNMENT_END, XmNrecomputeSize, False, nullptr);
    // Cleared even when no button is named, because callers reuse one variable for several rows
    // and test it afterwards.
    button = nullptr;
    if (buttonName) {
        // The button starts insensitive and has to be enabled before it can be pressed.
        button = XtVaCreateManagedWidget(buttonName, xmPushButtonWidgetClass, parent,
                                         XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment,
                                         XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                         XmNrecomputeSize, False, XmNsensitive, False, nullptr);
    }
    Arg args[1];
    XtSetArg(args[0], XmNeditable, editable);
    Widget field = CreateTextField(parent, fieldName, args, 1);
    // The field is attached between its neighbours, so these must exist first; it is managed last,
    // when its attachments are complete.
    XtVaSetValues(field, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label, XmNtopAttachment,
                  XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    if (button)
        XtVaSetValues(field, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, button, nullptr);
    else
        XtVaSetValues(field, XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtManageChild(field);
    return field;
}

}  // namespace

// Builds the window from top to bottom, each part being attached below the one before. The
// builders add their labels and buttons to two lists, so that one width can be given to each kind
// once all the panes exist.
HelpResWinC::HelpResWinC(Widget parent) : VekMainWinC("helpResWin", parent)
{
    Widget form = appForm;
    std::vector<Widget> labels, buttons;
    BuildNames(form, labels);
    // The parent of the long name's field is its row form, the lowest widget so far and thus what
    // the first pane goes under.
    Widget above = XtParent(longNameTF);
    for (int resource = 0; resource < 3; ++resource)
        above = BuildPane(form, above, resource, labels, buttons);
    EqualWidths(labels);
    EqualWidths(buttons);
    BuildCommands(form, above);
    AddButtonBox();
    for (const char* name : {"savePB", "donePB"}) {
        Widget button = XmCreatePushButton(buttonRC, XtText(name), nullptr, 0);
        // The buttons of this window share CommandCB with the window itself as data, so the widget
        // passed to the callback is what tells them apart.
        XtAddCallback(button, XmNactivateCallback, CommandCB, this);
        XtManageChild(button);
    }
    // This cursor belongs to the window and is released in the destructor.
    pickCursor = XCreateFontCursor(XtDisplay(parent), XC_hand2);
    AddHelpCallbacks();
}

// Both names are shown in read-only fields. Each row form is managed only after its children are
// in place, which spares a new layout for each child.
void HelpResWinC::BuildNames(Widget form, std::vector<Widget>& labels)
{
    Widget label = nullptr, button = nullptr;
    Widget shortForm = XtCreateWidget("shortNameForm", xmFormWidgetClass, form, nullptr, 0);
    Stack(shortForm, nullptr);
    shortNameTF = Row(shortForm, "shortNameLabel", "shortNameTF", nullptr, false, label, button);
    labels.push_back(label);
    XtManageChild(shortForm);
    Widget longForm = XtCreateWidget("longNameForm", xmFormWidgetClass, form, nullptr, 0);
    Stack(longForm, shortForm);
    Widget arrow = XtVaCreateManagedWidget("longNameAB", xmArrowButtonWidgetClass, longForm,
                                           XmNarrowDirection, XmARROW_UP, XmNrightAttachment,
                                           XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                                           XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtAddCallback(arrow, XmNactivateCallback, CommandCB, this);
    longNameTF = Row(longForm, "longNameLabel", "longNameTF", nullptr, false, label, button);
    // Row attached the field to the form's right edge, as it was given no button name; this moves
    // that edge to the arrow, which would otherwise be overlapped.
    XtVaSetValues(longNameTF, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, arrow, nullptr);
    labels.push_back(label);
    XtManageChild(longForm);
}

// Makes a separator and, below it, a pane with an editable value row over a read-only name row.
// Returns the pane, under which the caller puts the next one.
Widget HelpResWinC::BuildPane(Widget form, Widget above, int resource, std::vector<Widget>& labels,
                              std::vector<Widget>& buttons)
{
    const PaneNamesC& names = panes[resource];
    Widget separator = Separator(form, names.separator, above);
    Widget pane = XtCreateWidget(names.form, xmFormWidgetClass, form, nullptr, 0);
    Stack(pane, separator);
    Widget valueForm = XtCreateWidget(names.valueForm, xmFormWidgetClass, pane, nullptr, 0);
    Stack(valueForm, nullptr);
    Widget label = nullptr, button = nullptr;
    valueTF[resource] = Row(valueForm, names.valueLabel, names.valueField, names.cardButton, true,
                            label, button);
    labels.push_back(label);
    // Null for quick help, whose table row names no card button, so users of cardPB have to test
    // it.
    cardPB[resource] = button;
    if (button) {
        buttons.push_back(button);
        XtAddCallback(button, XmNactivateCallback, CommandCB, this);
    }
    // Motif calls this for text set by the program as well as for typing, so the callback can't
    // take each call for a user's edit.
    XtAddCallback(valueTF[resource], XmNvalueChangedCallback, ValueChangedCB, this);
    XtManageChild(valueForm);
    Widget nameForm = XtCreateWidget(names.nameForm, xmFormWidgetClass, pane, nullptr, 0);
    Stack(nameForm, valueForm);
    // Row overwrites label and button here, so the value row's pair had to be stored before. The
    // new button needs no null test, since each row of the table names a load button.
    nameTF[resource] = Row(nameForm, names.nameLabel, names.nameField, names.loadButton, false,
                           label, button);
    labels.push_back(label);
    buttons.push_back(button);
    loadPB[resource] = button;
    XtAddCallback(button, XmNactivateCallback, CommandCB, this);
    XtManageChild(nameForm);
    XtManageChild(pane);
    return pane;
}

// Lays out the command row between two marks, then puts the box of widgets below it.
void HelpResWinC::BuildCommands(Widget form, Widget above)
{
    Widget separator = Separator(form, "cmdSep", above);
    Widget frame = XtCreateWidget("cmdFrame", xmFrameWidgetClass, form, nullptr, 0);
    Stack(frame, separator);
    Widget row = XtVaCreateWidget("cmdRC", xmRowColumnWidgetClass, frame, XmNorientation,
                                  XmHORIZONTAL, XmNchildType, XmFRAME_WORKAREA_CHILD,
                                  XmNchildHorizontalAlignment, XmALIGNMENT_CENTER, nullptr);
    // Both marks have the name "modLabel", so one resource setting reaches the two of them; the
    // array keeps them apart.
    modLabels[0] = XtCreateManagedWidget("modLabel", xmLabelWidgetClass, row, nullptr, 0);
    for (const char* name : {"pickPB", "nextPB", "prevPB", "resetPB"}) {
        Widget button = XtCreateManagedWidget(name, xmPushButtonWidgetClass, row, nullptr, 0);
        XtAddCallback(button, XmNactivateCallback, CommandCB, this);
    }
    modLabels[1] = XtCreateManagedWidget("modLabel", xmLabelWidgetClass, row, nullptr, 0);
    XtManageChild(row);
    XtManageChild(frame);
    BuildBox(form, Separator(form, "widgetSep", frame));
}

// The box comes last in the form and is attached to its bottom as well, so it takes up the height
// that the rows above leave and grows with the window.
void HelpResWinC::BuildBox(Widget form, Widget above)
{
    widgetBox = std::make_unique<VBoxC>(form, "widgetBox");
    Widget boxForm = widgetBox->Form();
    Stack(boxForm, above);
    XtVaSetValues(boxForm, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // The view is given a plain pointer to the box, and the box one to the view. The window owns
    // both, and the destructor lets go of the view first.
    fieldView = std::make_unique<FieldViewC>(widgetBox.get());
    fieldViewIndex = widgetBox->AddView(fieldView.get());
}

HelpResWinC::~HelpResWinC()
{
    // The widgets belong to other windows and may outlive this one. Without this, destroying one
    // later would call WidgetGoneCB with a pointer to a deleted window. Xt removes a callback only
    // when both procedure and data match those it was added with.
    for (const auto& record : records)
        XtRemoveCallback(record->widget, XtNdestroyCallback, WidgetGoneCB, this);
    // The records own the items shown in the box, so the box has to drop them before the records
    // are cleared.
    widgetBox->RemoveAllItems();
    records.clear();
    fieldView.reset();
    widgetBox.reset();
    // XFreeCursor needs an open connection; once the display is closed the server has already
    // released the cursor.
    if (pickCursor && vekApp && vekApp->displayOpen)
        XFreeCursor(vekApp->display, pickCursor);
}
