#include "shell/WaitUntilViewable.h"

#include <X11/Xatom.h>
#include <Xm/Xm.h>

#include <chrono>
#include <poll.h>

static bool WindowViewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The window manager's state of a top-level window (ICCCM 4.1.3.1).
static bool IsIconic(Display* display, Window window)
{
    Atom wmState = XInternAtom(display, "WM_STATE", True);
    if (wmState == None)
        return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(display, window, wmState, 0, 1, False, wmState, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 1)
        iconic = reinterpret_cast<long*>(data)[0] == IconicState;
    if (data)
        XFree(data);
    return iconic;
}

// The application shell, which has no parent, is never mapped by this
// program; dialogs over it appear all the same, so only an iconified
// application shell stops the wait.  Any other top-level shell that is not
// viewable has been iconified or withdrawn.
static bool TopLevelHidden(Display* display, Widget top)
{
    Window window = XtWindow(top);
    if (WindowViewable(display, window))
        return false;
    return XtParent(top) != nullptr || IsIconic(display, window);
}

void WaitUntilViewable(Widget w)
{
    if (!w)
        return;
    Widget shell = w;
    while (shell && !XtIsShell(shell))
        shell = XtParent(shell);
    Widget top = shell;
    while (top && !XtIsTopLevelShell(top))
        top = XtParent(top);
    if (!shell || !top || !XtIsRealized(shell) || !XtIsRealized(top))
        return;

    Display* display = XtDisplay(shell);
    XtAppContext context = XtWidgetToApplicationContext(shell);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(viewableWaitLimitMs);
    while (!WindowViewable(display, XtWindow(shell)) && !TopLevelHidden(display, top)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (XtAppPending(context) & XtIMXEvent) {
            XtAppProcessEvent(context, XtIMXEvent);
            continue;
        }
        pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    XmUpdateDisplay(top);
}
