// The focus plumbing both item views share: the handlers chosen by the
// keyboard focus policy of the nearest shell, and the pointer's position
// for the pointer-follow handler.
#ifndef QRV_TOOLKIT_VIEWFOCUS_H
#define QRV_TOOLKIT_VIEWFOCUS_H

#include <X11/Intrinsic.h>

// Pointer policy: focus for EnterWindow and LeaveWindow, follow for
// PointerMotion with PointerMotionHint; explicit policy: focus for
// FocusChange.  Both handlers get view as client data.
void InstallViewFocusHandlers(Widget drawingArea, XtEventHandler focus, XtEventHandler follow,
                              XtPointer view);

// Drops the queued motion events of w's window and asks the server where
// the pointer is in window.  False when it is on another screen.
bool LatestPointerIn(Widget w, Window window, int* x, int* y);

#endif
