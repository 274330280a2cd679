// A real drag with button 2 under XTEST.  Motif grabs the server for the
// drag and runs its own loop, so the path is walked by a child with a
// display connection of its own while the test presses the button.
#ifndef QRV_TESTS_SUPPORT_POINTERDRAG_H
#define QRV_TESTS_SUPPORT_POINTERDRAG_H

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/types.h>
#include <unistd.h>

#include <vector>

struct PointC {
    int x, y;
};

// Starts the child, which moves the pointer along the path and lets go of
// button 2 (and of Control, for a copy); returns its process id once it
// is connected, -1 when it could not be started.  The caller presses the
// button, keeps its own event loop running and waits for the child.
inline pid_t DragAlong(const std::vector<PointC>& path, bool copy)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            _exit(1);
        XTestGrabControl(display, True);
        XSync(display, False);
        if (write(ready[1], "k", 1) != 1)
            _exit(1);
        usleep(300000);
        for (const PointC& p : path) {
            XTestFakeMotionEvent(display, -1, p.x, p.y, 0);
            XSync(display, False);
            usleep(40000);
        }
        XTestFakeButtonEvent(display, 2, False, 0);
        if (copy)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Control_L), False, 0);
        XSync(display, False);
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    if (read(ready[0], &answer, 1) != 1)
        child = -1;
    close(ready[0]);
    return child;
}

// Ten even steps from start to end, then one pixel on.
inline std::vector<PointC> StraightPath(PointC start, PointC end)
{
    std::vector<PointC> path;
    for (int step = 1; step <= 10; ++step)
        path.push_back(
            {start.x + (end.x - start.x) * step / 10, start.y + (end.y - start.y) * step / 10});
    path.push_back({end.x + 1, end.y + 1});
    return path;
}

#endif
