// A real drag with button 2 under XTEST.  Motif grabs the server for the
// drag and runs its own loop, so the path is walked by a child with a
// display connection of its own while the test presses the button.  The
// child walks once the drag has begun in the test's process, and the test
// waits for the drag to end, so neither side depends on how fast the
// other runs.
#ifndef QRV_TESTS_SUPPORT_POINTERDRAG_H
#define QRV_TESTS_SUPPORT_POINTERDRAG_H

#include "tests/support/StepUntil.h"

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/Display.h>

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

struct PointC {
    int x, y;
};

// Whether a Motif drag is running on the widget's display.  A timer of
// the test's process asks, since Motif's drag loop runs the timers too.
class DragWatchC {
public:
    explicit DragWatchC(Widget any) : widget(any) {}
    ~DragWatchC()
    {
        if (timer)
            XtRemoveTimeOut(timer);
    }
    DragWatchC(const DragWatchC&) = delete;
    DragWatchC& operator=(const DragWatchC&) = delete;

    bool Dragging() const
    {
        return XmGetDragContext(widget, XtLastTimestampProcessed(XtDisplay(widget))) != nullptr;
    }
    // Writes to fd once a drag has begun.
    void TellWhenBegun(int fd)
    {
        tell = fd;
        Tick(this, nullptr);
    }
    bool Begun() const { return begun; }

private:
    Widget widget;
    int tell = -1;
    bool begun = false;
    XtIntervalId timer = 0;

    static void Tick(XtPointer self, XtIntervalId*)
    {
        DragWatchC* me = static_cast<DragWatchC*>(self);
        me->timer = 0;
        if (me->Dragging()) {
            me->begun = true;
            if (write(me->tell, "g", 1) != 1)
                me->tell = -1;
            return;
        }
        me->timer = XtAppAddTimeOut(XtWidgetToApplicationContext(me->widget), 5, Tick, me);
    }
};

// Drags with button 2 from the pointer's place along the path, the
// events of this process pumped by step; the child lets go of button 2
// at the end (and of Control, for a copy, which the caller holds down).
// True once the drag has begun and ended and the child has walked the
// path; false when it could not start, the child failed, or seconds,
// far more than a loaded machine takes, have passed.
template <class Step>
bool DragAlong(Widget any, const std::vector<PointC>& path, bool copy, Step step,
               int seconds = 30)
{
    int go[2];
    if (pipe(go) != 0)
        return false;
    pid_t child = fork();
    if (child == 0) {
        close(go[1]);
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            _exit(1);
        XTestGrabControl(display, True);
        XSync(display, False);
        struct pollfd begun = {go[0], POLLIN, 0};
        char word = 0;
        if (poll(&begun, 1, seconds * 1000) != 1 || read(go[0], &word, 1) != 1)
            _exit(2);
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
    close(go[0]);
    if (child < 0) {
        close(go[1]);
        return false;
    }
    // Between rounds the child and the server get the processor.
    auto pace = [&step] {
        step();
        usleep(2000);
    };
    DragWatchC watch(any);
    watch.TellWhenBegun(go[1]);
    Display* display = XtDisplay(any);
    XTestFakeButtonEvent(display, 2, True, 0);
    XSync(display, False);
    bool begun = StepUntil([&watch] { return watch.Begun(); }, pace, seconds);
    int status = -1;
    bool walked = StepUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, pace,
                            begun ? seconds : 1);
    if (!walked) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(go[1]);
    bool ended = StepUntil([&watch] { return !watch.Dragging(); }, pace, seconds);
    return begun && walked && status == 0 && ended;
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
