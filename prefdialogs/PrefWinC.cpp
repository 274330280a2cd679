/*
 * Builds the controls that the preference dialogs share and routes the buttons to the subclass.
 * The callbacks are static and get the dialog back from their client data; OK and Apply both run
 * the subclass's Apply, and OK goes on to Done only when that returned true. The scope toggles
 * maintain one flag, which WriteRecord reads when a subclass stores its record. A bad value goes
 * through Refuse, whose false result travels back through Apply and so keeps OK from closing the
 * dialog.
 */
#include "prefdialogs/PrefWinC.h"

#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/PrefC.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

PrefWinC::PrefWinC(Widget parentWidget, const char* name)
    : VekDialogC(name, parentWidget, nullptr, 0, DIALOG_ON_SHELL)
{
    // The order matters: the scope frame is attached to the button area, and the separator is then
    // moved onto the scope frame.
    BuildButtons();
    BuildApplyScope();
    // Top to bottom: the work area, the separator, the scope, the buttons.
    XtVaSetValues(buttonSep, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, centerFrame,
                  nullptr);
}

void PrefWinC::BuildButtons()
{
    AddButtonBox();
    okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    applyPB = XmCreatePushButton(buttonRC, XtText("applyPB"), nullptr, 0);
    donePB = XmCreatePushButton(buttonRC, XtText("donePB"), nullptr, 0);
    helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, DoOk, this);
    XtAddCallback(applyPB, XmNactivateCallback, DoApply, this);
    XtAddCallback(donePB, XmNactivateCallback, DoDone, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget buttons[] = {okPB, applyPB, donePB, helpPB};
    XtManageChildren(buttons, 4);
}

void PrefWinC::BuildApplyScope()
{
    // A form attachment must name a sibling, so the frame around the buttons is used when there is
    // one and the bare row otherwise.
    Widget buttonArea = buttonFrame ? buttonFrame : buttonRC;
    centerFrame = XtVaCreateWidget("centerFrame", xmFrameWidgetClass, topForm, XmNshadowThickness,
                                   0, XmNmarginWidth, 0, XmNmarginHeight, 0, XmNtopAttachment,
                                   XmATTACH_NONE, XmNleftAttachment, XmATTACH_FORM,
                                   XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                   XmATTACH_WIDGET, XmNbottomWidget, buttonArea, nullptr);
    Widget applyFrame = XtVaCreateWidget(
        "applyFrame", xmFrameWidgetClass, centerFrame, XmNchildType, XmFRAME_TITLE_CHILD,
        XmNchildHorizontalAlignment, XmALIGNMENT_CENTER, XmNchildHorizontalSpacing, 0,
        XmNchildVerticalAlignment, XmALIGNMENT_WIDGET_TOP, nullptr);
    Widget applyRadio = XmCreateRadioBox(applyFrame, XtText("applyRadio"), nullptr, 0);
    XtVaSetValues(applyRadio, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, nullptr);
    applyAllTB = XmCreateToggleButton(applyRadio, XtText("applyAllTB"), nullptr, 0);
    applyCurrentTB = XmCreateToggleButton(applyRadio, XtText("applyCurrentTB"), nullptr, 0);
    // Matches the starting value of applyAll. The final False suppresses the callbacks, so the
    // toggle and the flag agree only because both start out as "all".
    XmToggleButtonSetState(applyAllTB, True, False);
    XtAddCallback(applyAllTB, XmNvalueChangedCallback, DoApplyAll, this);
    XtAddCallback(applyCurrentTB, XmNvalueChangedCallback, DoApplyCurrent, this);
    Widget toggles[] = {applyAllTB, applyCurrentTB};
    XtManageChildren(toggles, 2);
    XtManageChild(applyRadio);
    XtManageChild(applyFrame);
    XtManageChild(centerFrame);
}

void PrefWinC::WriteRecord(PrefC& record) const
{
    record.WriteDatabase();
    if (applyAll)
        record.WriteFile();
}

bool PrefWinC::Refuse(Widget field, const char* message)
{
    SetInvalidColors(field, true, true);
    XmProcessTraversal(field, XmTRAVERSE_CURRENT);
    if (message)
        PopupMessage(message, XmDIALOG_ERROR);
    return false;
}

void PrefWinC::DoOk(Widget, XtPointer self, XtPointer)
{
    PrefWinC* me = static_cast<PrefWinC*>(self);
    if (me->Apply())
        me->Done();
}

void PrefWinC::DoApply(Widget, XtPointer self, XtPointer)
{
    static_cast<PrefWinC*>(self)->Apply();
}

void PrefWinC::DoDone(Widget, XtPointer self, XtPointer)
{
    static_cast<PrefWinC*>(self)->Done();
}

static bool BecameSet(XtPointer callData)
{
    // A radio box reports the toggle that goes off as well as the one that goes on. Choosing
    // "current" gives set 0 for applyAllTB and set 1 for applyCurrentTB; only the second may
    // change the flag, whichever arrives first.
    return static_cast<XmToggleButtonCallbackStruct*>(callData)->set != 0;
}

void PrefWinC::DoApplyAll(Widget, XtPointer self, XtPointer callData)
{
    if (BecameSet(callData))
        static_cast<PrefWinC*>(self)->applyAll = true;
}

void PrefWinC::DoApplyCurrent(Widget, XtPointer self, XtPointer callData)
{
    if (BecameSet(callData))
        static_cast<PrefWinC*>(self)->applyAll = false;
}
