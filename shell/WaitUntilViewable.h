// Waits until a widget's shell window is on the screen, so that what the
// caller draws next is seen.
#ifndef QRV_SHELL_WAITUNTILVIEWABLE_H
#define QRV_SHELL_WAITUNTILVIEWABLE_H

#include <X11/Intrinsic.h>

// How long the wait may last: a window that the window manager never maps
// must not hang the program.
constexpr int viewableWaitLimitMs = 5000;

// Processes X events one at a time until the nearest shell of w is
// viewable, then updates the display of its top-level shell.  Stops early
// when the top-level shell has been shown but is not viewable (iconified),
// and after viewableWaitLimitMs.  Returns at once when either shell is not
// realized.
void WaitUntilViewable(Widget w);

#endif
