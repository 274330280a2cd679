/*
 * Runs a modal question as a nested event loop: button, close and Escape callbacks store a code
 * through a shared int pointer, and QueryLoop turns events until that int is no longer
 * QUERY_WAITING. An installed responder may answer first. The exit flag and exit function are
 * file-wide, so one exit request reaches each wait that goes through ModalWaitStep.
 */
#include "shell/ModalQuery.h"

#include "shell/WaitUntilViewable.h"

#include <X11/keysym.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

static QueryResponderFn responderFn = nullptr;
static void* responderData = nullptr;

void QueryAnswerCB(Widget, XtPointer answer, XtPointer callData)
{
    auto* reason = static_cast<XmAnyCallbackStruct*>(callData);
    auto* code = static_cast<int*>(answer);
    if (!reason || !code)
        return;
    switch (reason->reason) {
    case XmCR_OK:
        *code = QUERY_OK;
        break;
    case XmCR_ACTIVATE:
        *code = QUERY_NO;
        break;
    case XmCR_CANCEL:
        *code = QUERY_CANCEL;
        break;
    default:
        break;
    }
}

static void EscapeEH(Widget, XtPointer button, XEvent* event, Boolean*)
{
    // Index 0 gives the unshifted keysym, so Shift+Escape counts as well.
    if (event->type != KeyPress || XLookupKeysym(&event->xkey, 0) != XK_Escape)
        return;
    // The dialog's own buttons are gadgets, which have no actions.
    XmPushButtonCallbackStruct press = {XmCR_ACTIVATE, event, 1};
    // The made-up press carries XmCR_ACTIVATE, so a button whose callback is QueryAnswerCB answers
    // QUERY_NO (2).
    XtCallCallbacks(static_cast<Widget>(button), XmNactivateCallback, &press);
}

// A key on a gadget goes to the dialog; a button widget takes its own.
void EscapePresses(Widget dialog, Widget button)
{
    XtAddEventHandler(dialog, KeyPressMask, False, EscapeEH, button);
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(dialog, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++) {
        // Gadgets have no window and cannot take event handlers. Children created after this call
        // are not covered.
        if (XtIsWidget(children[i]))
            XtAddEventHandler(children[i], KeyPressMask, False, EscapeEH, button);
    }
}

void QueryCloseCB(Widget, XtPointer answer, XtPointer)
{
    if (answer)
        *static_cast<int*>(answer) = QUERY_CANCEL;
}

QueryResponderFn SetQueryResponder(QueryResponderFn responder, void* data)
{
    QueryResponderFn previous = responderFn;
    responderFn = responder;
    responderData = data;
    return previous;
}

int AskQueryResponder(Widget dialog)
{
    if (!responderFn)
        return QUERY_WAITING;
    WaitUntilViewable(dialog);
    return responderFn(dialog, responderData);
}

static bool exitRequested = false;
static void (*modalExit)() = nullptr;

void SetExitRequested(bool requested)
{
    exitRequested = requested;
}

void SetModalExit(void (*run)())
{
    modalExit = run;
}

bool ExitRequested()
{
    return exitRequested;
}

bool ModalWaitStep(XtAppContext context)
{
    // The signals' wake-up pipe is the only alternate input.
    if (!ExitRequested())
        XtAppProcessEvent(context, XtIMXEvent | XtIMAlternateInput);
    // Tested again because the signal may have come during the blocking call above. If modalExit
    // clears the request, the result is true and the wait goes on.
    if (ExitRequested() && modalExit)
        modalExit();
    return !ExitRequested();
}

int QueryLoop(Widget dialog, int* answer)
{
    *answer = QUERY_WAITING;
    XtManageChild(dialog);
    Widget shell = XtParent(dialog);
    Display* display = XtDisplay(dialog);
    if (XtIsRealized(shell))
        XMapRaised(display, XtWindow(shell));
    // Asked once, after the dialog is mapped; a nonzero reply replaces any answer already written.
    int given = AskQueryResponder(dialog);
    if (given != QUERY_WAITING)
        *answer = given;
    XtAppContext context = XtWidgetToApplicationContext(dialog);
    while (*answer == QUERY_WAITING) {
        if (!ModalWaitStep(context))
            *answer = QUERY_CANCEL;
        XSync(display, False);
    }
    XtUnmanageChild(dialog);
    XSync(display, False);
    // Handles the pending exposures, so what the dialog covered is repainted before the caller
    // goes on.
    XmUpdateDisplay(dialog);
    return *answer;
}
