/*
 * Runs a dialog with a pattern field and four radio toggles that filters one view box. The
 * constructor builds the widgets and installs Passes as the box's filter function. Apply reads the
 * field and toggles into the pattern, the invert flag and the box's filter mode, then calls the
 * box's Filter, which comes back to Passes for the items. Passes reads the pattern and flag as
 * they are at that moment, so both must be set before Filter runs.
 */
#include "toolkit/VBoxFilterWinC.h"

#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

VBoxFilterWinC::VBoxFilterWinC(Widget parentWidget, VBoxC* owner)
    : VekDialogC("Filter", parentWidget), box(owner)
{
    Widget patLabel = XtVaCreateManagedWidget("patLabel", xmLabelWidgetClass, appForm,
                                              XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                              XmATTACH_FORM, nullptr);
    patField = CreateTextField(appForm, "patField");
    XtVaSetValues(patField, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET,
                  XmNleftWidget, patLabel, XmNrightAttachment, XmATTACH_FORM, nullptr);
    // Lines the label's bottom up with the field's. It is set only now because the label had to
    // exist first, as the field's left neighbor.
    XtVaSetValues(patLabel, XmNbottomAttachment, XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget,
                  patField, nullptr);
    XtManageChild(patField);
    Widget typeRC = XtVaCreateWidget(
        "typeRC", xmRowColumnWidgetClass, appForm, XmNradioBehavior, True, XmNradioAlwaysOne, True,
        XmNorientation, XmVERTICAL, XmNpacking, XmPACK_COLUMN, XmNtopAttachment, XmATTACH_WIDGET,
        XmNtopWidget, patField, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
        XmNbottomAttachment, XmATTACH_FORM, nullptr);
    selectTB = XtVaCreateManagedWidget("selectTB", xmToggleButtonWidgetClass, typeRC, nullptr);
    pickFailTB = XtVaCreateManagedWidget("pickFailTB", xmToggleButtonWidgetClass, typeRC, nullptr);
    hidePassTB = XtVaCreateManagedWidget("hidePassTB", xmToggleButtonWidgetClass, typeRC, nullptr);
    displayTB = XtVaCreateManagedWidget("displayTB", xmToggleButtonWidgetClass, typeRC, nullptr);
    // The radio box keeps one toggle on once the user clicks, but the first choice has to be set
    // here. False keeps value-changed callbacks from running.
    XmToggleButtonSetState(selectTB, True, False);
    XtManageChild(typeRC);

    AddButtonBox();
    Widget okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    Widget applyPB = XmCreatePushButton(buttonRC, XtText("applyPB"), nullptr, 0);
    Widget cancelPB = XmCreatePushButton(buttonRC, XtText("cancelPB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, OkCB, this);
    XtAddCallback(applyPB, XmNactivateCallback, ApplyCB, this);
    XtAddCallback(cancelPB, XmNactivateCallback, DoHide, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, const_cast<char*>("helpcard"));
    Widget buttons[] = {okPB, applyPB, cancelPB, helpPB};
    XtManageChildren(buttons, 4);
    // Makes Return in the dialog act as OK.
    XtVaSetValues(appForm, XmNdefaultButton, okPB, nullptr);
    // The line that reports a pattern that does not compile, there from
    // the start so the dialog's size allows for it.
    ShowInfoMsg();
    AddHelpCallbacks();

    // The function captures this dialog, so the dialog must live as long as the box may filter
    // with it.
    box->SetFilterFunction([this](VItemC* item) { return Passes(*item); });
}

bool VBoxFilterWinC::Passes(const VItemC& item)
{
    // The inequality flips the result when invert is set: a matching item gives true != true, so
    // it fails.
    return pattern.Matches(item) != invert;
}

bool VBoxFilterWinC::Apply()
{
    // Motif allocates this string for the caller, hence the XtFree.
    char* text = XmTextFieldGetString(patField);
    const char* error = pattern.Set(text);
    XtFree(text);
    ShowPatternOutcome(*this, error);
    // On an error the mode, the invert flag and the box's display stay as they were.
    if (error)
        return false;
    bool pickFail = XmToggleButtonGetState(pickFailTB);
    bool hidePass = XmToggleButtonGetState(hidePassTB);
    // Mode 0 selects, mode 1 displays. selectTB gives 0 without invert, pickFailTB 0 with invert,
    // hidePassTB 1 with invert. displayTB is not read: it is the remaining case, 1 without invert.
    box->SetFilterMode(XmToggleButtonGetState(selectTB) || pickFail ? 0 : 1);
    invert = pickFail || hidePass;
    box->Filter();
    return true;
}

void VBoxFilterWinC::OkCB(Widget, XtPointer self, XtPointer)
{
    VBoxFilterWinC* me = static_cast<VBoxFilterWinC*>(self);
    // With a bad pattern the dialog stays up, so the text can be corrected.
    if (me->Apply())
        me->Hide();
}

void VBoxFilterWinC::ApplyCB(Widget, XtPointer self, XtPointer)
{
    // The result is ignored because the dialog stays up either way.
    static_cast<VBoxFilterWinC*>(self)->Apply();
}
