// What window managers, task bars, window switchers and session managers
// read on the program's main window: its class (ICCCM 4.1.2.5: the
// instance is the application's name when the user gave one with -name),
// the command line that started it (WM_COMMAND), the process it belongs
// to (EWMH _NET_WM_PID) and the program's picture (EWMH _NET_WM_ICON, the
// icon task bars show; the window's own icon pixmap, which the iconified
// window shows, stays the program's to change).
#ifndef QRV_SHELL_APPWINDOWPROPERTIES_H
#define QRV_SHELL_APPWINDOWPROPERTIES_H

#include <X11/Intrinsic.h>

// Realizes the shell, when it is not yet, and sets the properties; picture
// and its shape mask (0: none) give the icon, none without a picture.
void MarkApplicationWindow(Widget shell, Pixmap picture, Pixmap mask);

#endif
