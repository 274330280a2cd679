// Clicks of pointer button 1 sent through XTEST in one request: the server
// reads them together and stamps them alike, so a double click stays one
// however loaded the machine is.
#ifndef QRV_TESTS_SUPPORT_FAKECLICKS_H
#define QRV_TESTS_SUPPORT_FAKECLICKS_H

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

inline void FakeClicks(Display* display, int count)
{
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
    }
    XFlush(display);
}

#endif
