/*
 * Turns button-1 presses and drags in a drawing area into repeated displacement reports. A press
 * or motion stores the tip, draws the stick, calls the callbacks and starts a one-shot timer,
 * which reports and rearms itself until the release stops it. Callbacks get the joystick itself
 * and read the tip as percentages through GetDisplacement. The graphics context is made at the
 * first map, and drawing does nothing before that.
 */
#include "toolkit/JoyStickC.h"

#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"

#include <Xm/DrawingA.h>

#include <algorithm>

JoyStickC::JoyStickC(Widget parent, const char* name, ArgList args, Cardinal count)
{
    da = XmCreateDrawingArea(parent, XtText(name), args, count);
    XtVaSetValues(da, XmNresizePolicy, XmRESIZE_ANY, XmNmarginWidth, 0, XmNmarginHeight, 0,
                  nullptr);
    stickColor = GetPixelSubresource("JoyStickC", da, "stickColor", "cyan");
    // Raised to at least 1 before the cast, since a negative resource value would become an
    // enormous unsigned delay.
    interval = static_cast<unsigned long>(
        std::max(GetIntSubresource("JoyStickC", da, "joyStickInterval", 25), 1));
    stickWidth = GetIntSubresource("JoyStickC", da, "joyStickWidth", 3);
    XtAddEventHandler(da, StructureNotifyMask, False, StructureEH, this);
    XtAddEventHandler(da, StructureNotifyMask, False, MapEH, this);
    XtAddEventHandler(da, ButtonPressMask, False, PressEH, this);
    XtAddEventHandler(da, Button1MotionMask, False, MotionEH, this);
    XtAddEventHandler(da, ButtonReleaseMask, False, ReleaseEH, this);
    XtAddCallback(da, XmNexposeCallback, ExposeCB, this);
}

JoyStickC::~JoyStickC()
{
    // The pending timeout carries this object as its client data and must not fire after it is
    // gone.
    StopTimer();
    if (gc && (!vekApp || vekApp->displayOpen))
        XFreeGC(XtDisplay(da), gc);
    DeleteCallbacks(calls);
}

void JoyStickC::AddCallback(CallbackFn fn, void* clientData)
{
    ::AddCallback(calls, fn, clientData);
}

void JoyStickC::RemoveCallback(CallbackFn fn, void* clientData)
{
    ::RemoveCallback(calls, fn, clientData);
}

// With size 101 the half is 50, so tip 75 gives 50 and tip 0 gives -100. Sizes 0 and 1 have a half
// of 0 and would otherwise divide by zero.
int JoyStickC::Displacement(int tip, int size)
{
    int half = size / 2;
    return half > 0 ? (tip - half) * 100 / half : 0;
}

void JoyStickC::GetDisplacement(int* dx, int* dy) const
{
    *dx = Displacement(tipX, width);
    *dy = Displacement(tipY, height);
}

void JoyStickC::ReadSize()
{
    Dimension w = 0, h = 0;
    XtVaGetValues(da, XmNwidth, &w, XmNheight, &h, nullptr);
    width = w;
    height = h;
}

// Halves the size just as Displacement does, so a centred tip reads exactly 0 for odd sizes too.
void JoyStickC::Centre()
{
    tipX = width / 2;
    tipY = height / 2;
}

void JoyStickC::StructureEH(Widget, XtPointer self, XEvent*, Boolean*)
{
    JoyStickC* me = static_cast<JoyStickC*>(self);
    // The tip is recentred with each new size, because the old position would stand for another
    // displacement.
    me->ReadSize();
    me->Centre();
    me->Draw();
}

void JoyStickC::MapEH(Widget w, XtPointer self, XEvent* event, Boolean*)
{
    if (event->type != MapNotify)
        return;
    // Removes itself so that later maps do not create another graphics context over the first.
    XtRemoveEventHandler(w, StructureNotifyMask, False, MapEH, self);
    static_cast<JoyStickC*>(self)->FirstMap();
}

// Its own graphics context: the stick's colours and line settings must not
// leak into whatever else draws with a shared one.
void JoyStickC::FirstMap()
{
    window = XtWindow(da);
    gc = XCreateGC(XtDisplay(da), window, 0, nullptr);
    XtVaGetValues(da, XmNbackground, &background, nullptr);
    ReadSize();
    Centre();
    Draw();
}

void JoyStickC::PressEH(Widget, XtPointer self, XEvent* event, Boolean*)
{
    if (event->xbutton.button != Button1)
        return;
    JoyStickC* me = static_cast<JoyStickC*>(self);
    me->state = JoyStickState::Pressed;
    me->tipX = event->xbutton.x;
    me->tipY = event->xbutton.y;
    me->Draw();
    me->Report();
    // Only one timer id is kept, so a running timer is stopped before another starts. The first
    // report has gone out at once, without waiting for the interval.
    me->StopTimer();
    me->StartTimer();
}

void JoyStickC::MotionEH(Widget, XtPointer self, XEvent* event, Boolean*)
{
    static_cast<JoyStickC*>(self)->Motion(&event->xmotion);
}

void JoyStickC::Motion(XMotionEvent* event)
{
    state = JoyStickState::Dragged;
    StopTimer();
    // Only the latest position of a fast drag is worth a report.
    XEvent later;
    bool took = false;
    while (XCheckTypedWindowEvent(event->display, event->window, MotionNotify, &later))
        took = true;
    if (took) {
        // The newest queued motion goes back to the head of the queue and this older one is
        // dropped. Its own dispatch then draws, reports and restarts the timer stopped above.
        XPutBackEvent(event->display, &later);
        return;
    }
    // Button 1 held down keeps sending motion from outside the window, so the tip is held inside.
    // At width 100 it stops at 98, which reads as 96 percent.
    tipX = std::clamp(event->x, 0, std::max(width - 2, 0));
    tipY = std::clamp(event->y, 0, std::max(height - 2, 0));
    Draw();
    Report();
    StartTimer();
}

void JoyStickC::ReleaseEH(Widget, XtPointer self, XEvent* event, Boolean*)
{
    if (event->xbutton.button != Button1)
        return;
    JoyStickC* me = static_cast<JoyStickC*>(self);
    me->state = JoyStickState::Released;
    me->StopTimer();
    // Reported before the tip is centred, so the last call still carries the final displacement;
    // callbacks tell it by the Released state. No report follows for the return to the centre.
    me->Report();
    me->Centre();
    me->Draw();
}

void JoyStickC::ExposeCB(Widget, XtPointer self, XtPointer call)
{
    XEvent* event = static_cast<XmDrawingAreaCallbackStruct*>(call)->event;
    // Draw repaints the whole window, so only the last of a run of exposures needs it.
    if (event && event->type == Expose && event->xexpose.count == 0)
        static_cast<JoyStickC*>(self)->Draw();
}

void JoyStickC::TimerProc(XtPointer self, XtIntervalId*)
{
    JoyStickC* me = static_cast<JoyStickC*>(self);
    me->timer = 0;
    me->Report();
    // Rearmed after the callbacks have returned, so slow ones stretch the interval instead of
    // piling up reports.
    me->StartTimer();
}

void JoyStickC::StartTimer()
{
    timer = XtAppAddTimeOut(XtWidgetToApplicationContext(da), interval, TimerProc, this);
}

void JoyStickC::StopTimer()
{
    if (timer)
        XtRemoveTimeOut(timer);
    timer = 0;
}

void JoyStickC::Report()
{
    CallCallbacks(calls, this);
}

// An embossed stick from the centre to the tip: white up-left, black
// down-right, the stick colour between.  At rest it is a one-pixel stub
// pointing up; the stored tip stays on the centre, so the rest reports no
// displacement.
void JoyStickC::Draw()
{
    if (!gc)
        return;
    Display* display = XtDisplay(da);
    XClearWindow(display, window);
    int cx = width / 2, cy = height / 2;
    int x = tipX, y = tipY;
    if (x == cx && y == cy)
        --y;
    // Width 0 is valid in X and means a thin line; a negative one would wrap to a huge unsigned
    // value.
    XSetLineAttributes(display, gc, static_cast<unsigned>(std::max(stickWidth, 0)), LineSolid,
                       CapRound, JoinRound);
    Screen* screen = XtScreen(da);
    struct Stroke {
        Pixel pixel;
        int shift;
    };
    // The order matters: the stick colour goes last, over the overlap of the two edges. From a
    // centre of 20,20 white starts at 19,19 and black at 21,21.
    for (Stroke s : {Stroke{WhitePixelOfScreen(screen), -1}, Stroke{BlackPixelOfScreen(screen), 1},
                     Stroke{stickColor, 0}}) {
        XSetForeground(display, gc, s.pixel);
        XDrawLine(display, window, gc, cx + s.shift, cy + s.shift, x + s.shift, y + s.shift);
    }
}
