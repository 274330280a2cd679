/*
 * Goes down a widget tree depth first, handing each shell it meets to SetShellCursor before its
 * children and pop-ups. A single observer, shared by all calls, is told after each change.
 */
#include "shell/ShellCursor.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/CompositeP.h>

static ShellCursorObserverFn observerFn = nullptr;

void SetShellCursorObserver(ShellCursorObserverFn observer)
{
    observerFn = observer;
}

void SetShellCursor(Widget shell, Cursor cursor)
{
    // An unrealized shell has no window yet, so it is passed over and the observer hears nothing.
    if (!shell || !XtIsRealized(shell))
        return;
    if (cursor != None)
        XDefineCursor(XtDisplay(shell), XtWindow(shell), cursor);
    else
        XUndefineCursor(XtDisplay(shell), XtWindow(shell));
    if (observerFn)
        observerFn(XtWindow(shell), cursor);
}

void SetShellTreeCursor(Widget w, Cursor cursor)
{
    if (!w || !XtIsComposite(w) || w->core.being_destroyed)
        return;
    if (XtIsShell(w))
        SetShellCursor(w, cursor);
    CompositeWidget composite = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < composite->composite.num_children; i++)
        SetShellTreeCursor(composite->composite.children[i], cursor);
    // Pop-up shells are kept in popup_list, not among the composite's children, so the loop above
    // does not reach them.
    for (Cardinal i = 0; i < w->core.num_popups; i++)
        SetShellTreeCursor(w->core.popup_list[i], cursor);
}
