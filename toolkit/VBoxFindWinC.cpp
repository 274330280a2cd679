/*
 * Builds the dialog's field and buttons and gives the box a predicate bound to this dialog. Each
 * change of the field goes through ChangedCB to PatternChanged, which hands the text to the
 * pattern at once. The First and Next buttons therefore compile nothing and only pass the request
 * on to the box, while Passes tests an item against whatever pattern is held at that moment.
 */
#include "toolkit/VBoxFindWinC.h"

#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

VBoxFindWinC::VBoxFindWinC(Widget parentWidget, VBoxC* owner)
    : VekDialogC("Find", parentWidget), box(owner)
{
    Widget patLabel = XtVaCreateManagedWidget(
        "patLabel", xmLabelWidgetClass, appForm, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    patField = CreateTextField(appForm, "patField");
    XtVaSetValues(patField, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET,
                  XmNleftWidget, patLabel, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, nullptr);
    XtManageChild(patField);
    XtAddCallback(patField, XmNvalueChangedCallback, ChangedCB, this);

    // The push buttons are children of buttonRC, so the button box is made before them.
    AddButtonBox();
    Widget firstPB = XmCreatePushButton(buttonRC, XtText("firstPB"), nullptr, 0);
    Widget nextPB = XmCreatePushButton(buttonRC, XtText("nextPB"), nullptr, 0);
    Widget donePB = XmCreatePushButton(buttonRC, XtText("donePB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(firstPB, XmNactivateCallback, FirstCB, this);
    XtAddCallback(nextPB, XmNactivateCallback, NextCB, this);
    XtAddCallback(donePB, XmNactivateCallback, DoHide, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, const_cast<char*>("helpcard"));
    Widget buttons[] = {firstPB, nextPB, donePB, helpPB};
    XtManageChildren(buttons, 4);
    XtVaSetValues(appForm, XmNdefaultButton, firstPB, nullptr);
    // The line that reports a pattern that does not compile, there from
    // the start so the dialog's size allows for it.
    ShowInfoMsg();
    AddHelpCallbacks();

    // The lambda holds this dialog, not a copy of the pattern, so a later edit takes effect
    // without setting the function again.
    box->SetFindFunction([this](VItemC* item) { return Passes(*item); });
}

void VBoxFindWinC::PatternChanged()
{
    // XmTextFieldGetString returns a copy that the caller must release with XtFree.
    char* text = XmTextFieldGetString(patField);
    const char* error = pattern.Set(text);
    XtFree(text);
    ShowPatternOutcome(*this, error);
}

void VBoxFindWinC::ChangedCB(Widget, XtPointer self, XtPointer)
{
    static_cast<VBoxFindWinC*>(self)->PatternChanged();
}

void VBoxFindWinC::FirstCB(Widget, XtPointer self, XtPointer)
{
    static_cast<VBoxFindWinC*>(self)->box->FindFirst();
}

void VBoxFindWinC::NextCB(Widget, XtPointer self, XtPointer)
{
    static_cast<VBoxFindWinC*>(self)->box->FindNext();
}
