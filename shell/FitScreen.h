// No window opens larger than its screen: contents measured at a higher
// resolution (a desktop's Xft.dpi, large fonts) would otherwise put a
// window's lower part, its message line and buttons, out of reach.
#ifndef QRV_SHELL_FITSCREEN_H
#define QRV_SHELL_FITSCREEN_H

#include <X11/Intrinsic.h>

// Realizes the shell when it is not yet, then shrinks it, width and height
// apart, to the screen's size, or the desktop's work area where one is set
// (its border and the window manager's frame, as far as that is known,
// included), and moves it so that all of it lies there; a shell that fits
// where it stands is left as it is.
void FitShellToScreen(Widget shell);

// Moves a shell placed above the room a window manager's title bar takes at
// the screen's top (a dialog centred over a shorter window) down into view,
// as far as its height lets it stay on the screen.
void KeepTitleOnScreen(Widget shell);

#endif
