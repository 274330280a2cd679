/*
 * Connects a drawing area to the focus events that suit its shell's keyboard policy, and gives the
 * motion handler the pointer's present position instead of a backlog of old ones.
 */
#include "toolkit/ViewFocus.h"

#include <Xm/Xm.h>

void InstallViewFocusHandlers(Widget da, XtEventHandler focus, XtEventHandler follow,
                              XtPointer view)
{
    Widget shell = da;
    while (shell && !XtIsShell(shell))
        shell = XtParent(shell);
    // Explicit is the starting value, so it also holds when the walk up finds no shell.
    unsigned char policy = XmEXPLICIT;
    if (shell)
        XtVaGetValues(shell, XmNkeyboardFocusPolicy, &policy, nullptr);
    if (policy == XmPOINTER) {
        XtAddEventHandler(da, EnterWindowMask | LeaveWindowMask, False, focus, view);
        XtAddEventHandler(da, PointerMotionMask | PointerMotionHintMask, False, follow, view);
    } else {
        XtAddEventHandler(da, FocusChangeMask, False, focus, view);
    }
}

bool LatestPointerIn(Widget w, Window window, int* x, int* y)
{
    Display* display = XtDisplay(w);
    XEvent queued;
    while (XCheckTypedWindowEvent(display, XtWindow(w), MotionNotify, &queued)) {}
    Window root, child;
    int rootX, rootY;
    unsigned mask;
    // Under motion hints the server holds back further motion events until the pointer is queried,
    // so this call also lets the next one come.
    return XQueryPointer(display, window, &root, &child, &rootX, &rootY, x, y, &mask);
}
