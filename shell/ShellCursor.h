// Puts a cursor on the windows of a shell tree: the shell itself and every
// dialog and pop-up shell below it.  The busy cursor goes through here.
#ifndef QRV_SHELL_SHELLCURSOR_H
#define QRV_SHELL_SHELLCURSOR_H

#include <X11/Intrinsic.h>

// Defines cursor on the window of one realized shell; None removes it.
void SetShellCursor(Widget shell, Cursor cursor);
// Walks the composite widgets from w (their children and pop-up children)
// and defines cursor on every realized shell's window; None removes it.
void SetShellTreeCursor(Widget w, Cursor cursor);

// Tests watch the cursor changes: the observer is told of every window
// whose cursor is defined (cursor) or removed (None).
typedef void (*ShellCursorObserverFn)(Window window, Cursor cursor);
void SetShellCursorObserver(ShellCursorObserverFn observer);

#endif
