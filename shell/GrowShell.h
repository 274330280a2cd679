// Shells keep the size they were given when their contents later ask for
// more (bigger fonts, a rich text that learns its size once shown), so the
// contents would be cut off.  GrowShell gives a realized shell the size its
// child now asks for, never smaller than it is.
#ifndef QRV_SHELL_GROWSHELL_H
#define QRV_SHELL_GROWSHELL_H

#include <X11/Intrinsic.h>

// Nothing for a shell that is not realized or has no child.
void GrowShell(Widget shell);

#endif
