// A small drawing area in the corner between a view box's scroll bars that
// scrolls both ways at once: button 1 pressed in it and dragged moves a
// stick from the centre towards the pointer, and while the button is held
// the control reports the stick's displacement at a fixed interval to its
// callbacks (call data: the joystick).  It knows nothing of the box.
//
// Resources of class "JoyStickC" on its widget: stickColor (default
// "cyan"), joyStickInterval (milliseconds between reports, 25) and
// joyStickWidth (the stick's line width, 3).
#ifndef QRV_TOOLKIT_JOYSTICKC_H
#define QRV_TOOLKIT_JOYSTICKC_H

#include "foundation/CallbackListC.h"

#include <X11/Intrinsic.h>

enum class JoyStickState { Idle = 0, Pressed = 1, Dragged = 2, Released = 3 };

class JoyStickC {
public:
    JoyStickC(Widget parent, const char* name, ArgList args = nullptr, Cardinal count = 0);
    // Stops the timer and frees the graphics context; the widget goes with
    // its parent.
    ~JoyStickC();
    JoyStickC(const JoyStickC&) = delete;
    JoyStickC& operator=(const JoyStickC&) = delete;

    void AddCallback(CallbackFn fn, void* clientData);
    void RemoveCallback(CallbackFn fn, void* clientData);

    // The stick's displacement in percent of the half width and half
    // height, truncated toward zero; 0 in a direction under 2 pixels.
    void GetDisplacement(int* dx, int* dy) const;
    // One direction of it: (tip - centre) * 100 / (size / 2).
    static int Displacement(int tip, int size);

    JoyStickState State() const { return state; }
    // Whether the stick reports at its interval, as while the button is
    // held in it.
    bool Repeating() const { return timer != 0; }
    Widget DrawingArea() const { return da; }
    operator Widget() const { return da; }

private:
    Widget da = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Pixel background = 0;
    Pixel stickColor = 0;
    int stickWidth = 3;
    unsigned long interval = 25;
    XtIntervalId timer = 0;
    int width = 0;
    int height = 0;
    int tipX = 0;
    int tipY = 0;
    JoyStickState state = JoyStickState::Idle;
    CallbackListC calls;

    void Centre();
    void Draw();
    void Report();
    void StartTimer();
    void StopTimer();
    void ReadSize();
    void FirstMap();
    void Motion(XMotionEvent* event);
    static void StructureEH(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void MapEH(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void PressEH(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void MotionEH(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void ReleaseEH(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void ExposeCB(Widget w, XtPointer self, XtPointer call);
    static void TimerProc(XtPointer self, XtIntervalId* id);
};

#endif
