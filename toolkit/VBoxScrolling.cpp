// The view box's drawing area: its first map, expose, resize, the scroll
// bars, the joystick and the input handed to the current view.
#include "toolkit/JoyStickC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxWindowC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewC.h"

#include <Xm/DrawingA.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>

#include <algorithm>

namespace {

// A scroll bar sized to show all of a length: the whole range one slider.
void FitBar(Widget bar, int length)
{
    // Keeps the range from being empty. A length of 300 gives maximum 300 and slider 300, which
    // leaves 0 as the only possible value.
    length = std::max(length, 1);
    XtVaSetValues(bar, XmNminimum, 0, XmNmaximum, length, XmNsliderSize, length, XmNpageIncrement,
                  length, XmNincrement, 1, XmNvalue, 0, nullptr);
}

}  // namespace

// StructureNotifyMask also delivers configure and unmap events, which are passed over. The handler
// removes itself before calling FirstMap, so a later unmap and map does not repeat the setup.
void VBoxWindowC::MapEH(Widget w, XtPointer self, XEvent* event, Boolean*)
{
    if (event->type != MapNotify)
        return;
    XtRemoveEventHandler(w, StructureNotifyMask, False, MapEH, self);
    static_cast<VBoxWindowC*>(self)->FirstMap();
}

void VBoxWindowC::FirstMap()
{
    // Every component may change: each view sets the graphics context up
    // for itself when it is activated.
    viewGC = XtAllocateGC(viewDA, 0, 0, nullptr, (1L << (GCLastBit + 1)) - 1, 0);
    // The window exists by now, and SizePixmap below needs it to create the pixmap.
    viewWindow = XtWindow(viewDA);
    Dimension width = 0, height = 0;
    XtVaGetValues(viewDA, XmNwidth, &width, XmNheight, &height, nullptr);
    visible = RectC(0, 0, width, height);
    Dimension barWidth = 0, barHeight = 0;
    int frameRightOffset = 0, frameBottomOffset = 0, vBarRight = 0, hBarBottom = 0;
    XtVaGetValues(vScrollBar, XmNwidth, &barWidth, XmNrightOffset, &vBarRight, nullptr);
    XtVaGetValues(hScrollBar, XmNheight, &barHeight, XmNbottomOffset, &hBarBottom, nullptr);
    XtVaGetValues(viewFrame, XmNrightOffset, &frameRightOffset, XmNbottomOffset, &frameBottomOffset,
                  nullptr);
    // A shown bar costs the frame its thickness plus both offsets: a bar 15 wide, a frame offset
    // of 2 and a bar offset of 3 make vRoom 20. ShowBar switches the frame between this room and
    // the initial offsets kept in frameRight and frameBottom.
    vRoom = barWidth + frameRightOffset + vBarRight;
    hRoom = barHeight + frameBottomOffset + hBarBottom;
    frameRight = frameRightOffset;
    frameBottom = frameBottomOffset;
    RegisterDropSite();
    ResetScrolling();
    SizePixmap(visible.wd, visible.ht);
    Pixel trough = 0;
    XtVaGetValues(vScrollBar, XmNtroughColor, &trough, nullptr);
    XtVaSetValues(joyStickFrame, XmNwidth, barWidth, XmNheight, barHeight, nullptr);
    XtVaSetValues(*joyStick, XmNbackground, trough, nullptr);
    XtAddCallback(viewDA, XmNresizeCallback, ResizeCB, this);
    XtAddCallback(viewDA, XmNexposeCallback, ExposeCB, this);
    XtAddCallback(viewDA, XmNinputCallback, InputCB, this);
    XtAddEventHandler(viewDA, Button1MotionMask, False, MotionEH, this);
    // Last, so that the graphics context, the pixmap, the scroll bars and the callbacks are in
    // place when the box is realized.
    box->Realize();
}

// The off-screen pixmap only grows: to the larger of old and new each way.
void VBoxWindowC::SizePixmap(int width, int height)
{
    // X refuses a pixmap with a zero side, hence the 1. From 400 by 300, a window of 300 by 500
    // gives 400 by 500; shrinking the window afterwards keeps the pixmap and its contents.
    width = std::max({width, pixmapWidth, 1});
    height = std::max({height, pixmapHeight, 1});
    if (viewPixmap && width == pixmapWidth && height == pixmapHeight)
        return;
    Display* display = XtDisplay(viewDA);
    if (viewPixmap)
        XFreePixmap(display, viewPixmap);
    // The drawing area's depth: views copy the pixmap into its window, and
    // on a visual other than the default a pixmap of the default depth
    // would not match.
    Cardinal depth = 0;
    XtVaGetValues(viewDA, XmNdepth, &depth, nullptr);
    viewPixmap = XCreatePixmap(display, viewWindow, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), depth);
    pixmapWidth = width;
    pixmapHeight = height;
    // A new pixmap holds noise until a view draws into it, and an exposure
    // inside a deferral shows it as it is.
    Pixel background = 0;
    XtVaGetValues(viewDA, XmNbackground, &background, nullptr);
    XGCValues values = {};
    values.foreground = background;
    GC fill = XCreateGC(display, viewPixmap, GCForeground, &values);
    XFillRectangle(display, viewPixmap, fill, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    XFreeGC(display, fill);
}

// Puts both directions at the origin with nothing to scroll. UpdateScrollBars sets the real ranges
// once a view can tell its size.
void VBoxWindowC::ResetScrolling()
{
    FitBar(hScrollBar, visible.wd);
    FitBar(vScrollBar, visible.ht);
    scrollX = scrollY = 0;
}

void VBoxWindowC::ExposeCB(Widget, XtPointer self, XtPointer call)
{
    VBoxWindowC* me = static_cast<VBoxWindowC*>(self);
    XEvent* event = static_cast<XmDrawingAreaCallbackStruct*>(call)->event;
    if (!me->box->currentView || !event || event->type != Expose)
        return;
    const XExposeEvent& e = event->xexpose;
    if (me->box->RefreshDeferred()) {
        // The items may be half changed (a mail check holds the refresh, and
        // a question may wait inside it): the window shows the last drawing
        // until the deferral ends and draws anew.
        me->box->SetRefreshPending();
        if (me->viewPixmap && me->viewGC)
            XCopyArea(XtDisplay(me->viewDA), me->viewPixmap, me->viewWindow, me->viewGC, e.x, e.y,
                      static_cast<unsigned>(e.width), static_cast<unsigned>(e.height), e.x, e.y);
        return;
    }
    // The rectangle is in window coordinates; the scroll offsets are not added here.
    me->box->currentView->Redraw(RectC(e.x, e.y, e.width, e.height));
}

void VBoxWindowC::ResizeCB(Widget, XtPointer self, XtPointer)
{
    static_cast<VBoxWindowC*>(self)->Resize();
}

// Works in two stages. The bars are first fitted using the maximum they already have, which keeps
// the offsets in range even if Relayout does nothing for want of a view or a realized box.
// Relayout then derives the ranges again from the view's new layout.
void VBoxWindowC::Resize()
{
    Dimension width = 0, height = 0;
    XtVaGetValues(viewDA, XmNwidth, &width, XmNheight, &height, nullptr);
    visible = RectC(0, 0, width, height);
    struct BarC {
        Widget bar;
        int size;
        // References, so that the loop writes to the window's own offsets and limits although it
        // copies each BarC.
        int& offset;
        int& maxOffset;
    };
    for (BarC b : {BarC{hScrollBar, visible.wd, scrollX, maxScrollX},
                   BarC{vScrollBar, visible.ht, scrollY, maxScrollY}}) {
        int size = std::max(b.size, 1);
        int maximum = 0;
        XtVaGetValues(b.bar, XmNmaximum, &maximum, nullptr);
        // The slider may not be longer than the range. With maximum 1000 and a window grown from
        // 200 to 300, the limit becomes 700, and an offset of 800 is pulled back to 700.
        maximum = std::max(maximum, size);
        b.maxOffset = maximum - size;
        b.offset = std::min(b.offset, b.maxOffset);
        XtVaSetValues(b.bar, XmNmaximum, maximum, XmNsliderSize, size, XmNpageIncrement, size,
                      XmNvalue, b.offset, nullptr);
    }
    SizePixmap(visible.wd, visible.ht);
    Relayout();
}

// The order matters: the layout settles the size that UpdateScrollBars asks for, and the redisplay
// must use the offsets that UpdateScrollBars may have changed.
void VBoxWindowC::Relayout()
{
    if (ViewC* view = box->currentView; view && box->realized) {
        view->Layout();
        UpdateScrollBars();
        view->Redisplay();
    }
}

// Compares the view's full size with the visible part in each direction. A bar is shown only when
// something is cut off, and its offset is then held to size minus visible part.
void VBoxWindowC::UpdateScrollBars()
{
    ViewC* view = box->currentView;
    if (!view || !box->realized)
        return;
    int width = 0, height = 0;
    view->GetSize(&width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (visible.wd >= width) {
        ShowBar(true, false);
        maxScrollX = 0;
    } else {
        ShowBar(true, true);
        maxScrollX = width - visible.wd;
        scrollX = std::min(scrollX, maxScrollX);
        // Slider, maximum and value are set in one call, so the bar checks them together and not
        // against an old range.
        XtVaSetValues(hScrollBar, XmNsliderSize, visible.wd, XmNmaximum, width, XmNincrement,
                      std::max(width / 10, 1), XmNvalue, scrollX, nullptr);
    }
    if (visible.ht >= height) {
        ShowBar(false, false);
        maxScrollY = 0;
    } else {
        ShowBar(false, true);
        maxScrollY = height - visible.ht;
        scrollY = std::min(scrollY, maxScrollY);
        // One arrow step moves by about one item of a list.
        unsigned shown = box->displayItems.Size();
        // A height of 2000 with 100 displayed items gives a step of 20. With no items the whole
        // height serves, which also avoids dividing by zero.
        int step = shown ? height / static_cast<int>(shown) : height;
        XtVaSetValues(vScrollBar, XmNsliderSize, visible.ht, XmNmaximum, height, XmNincrement,
                      std::max(step, 1), XmNvalue, scrollY, nullptr);
    }
}

// Maps or unmaps a bar and gives the view frame its room back or away.
void VBoxWindowC::ShowBar(bool horizontal, bool show)
{
    bool& shown = horizontal ? hShown : vShown;
    // A bar that stays shown keeps its scroll position through a relayout; only appearing or
    // disappearing takes the offset back to 0.
    if (shown == show)
        return;
    shown = show;
    (horizontal ? scrollX : scrollY) = 0;
    Widget bar = horizontal ? hScrollBar : vScrollBar;
    const char* side = horizontal ? XmNbottomOffset : XmNrightOffset;
    int room = horizontal ? hRoom : vRoom;
    int initial = horizontal ? frameBottom : frameRight;
    if (show) {
        XtVaSetValues(bar, XmNvalue, 0, nullptr);
        XtVaSetValues(viewFrame, side, room, nullptr);
        XtMapWidget(bar);
        // The joystick moves both ways at once, so it appears only with both bars and goes as soon
        // as either is hidden.
        if (hShown && vShown)
            ShowJoyStick(true);
    } else {
        XtUnmapWidget(bar);
        XtVaSetValues(viewFrame, side, initial, nullptr);
        ShowJoyStick(false);
    }
}

void VBoxWindowC::ShowJoyStick(bool show)
{
    if (joyStickMapped == show)
        return;
    joyStickMapped = show;
    if (show)
        XtMapWidget(joyStickFrame);
    else
        XtUnmapWidget(joyStickFrame);
}

// Takes the displacement as a percentage of inc: inc 20 and displacement 50 give 10.5 after the
// added half, cut to 10. With inc at 1 or less a share of it would mostly vanish, so the sign
// alone decides and the step is one unit.
int VBoxWindowC::JoyStickStep(int inc, int displacement)
{
    if (inc <= 1)
        return displacement > 0 ? 1 : (displacement < 0 ? -1 : 0);
    return static_cast<int>(static_cast<float>(inc) * static_cast<float>(displacement) * 0.01f +
                            0.5f);
}

void VBoxWindowC::JoyStickCB(void*, void* self)
{
    static_cast<VBoxWindowC*>(self)->JoyStickMoved();
}

void VBoxWindowC::JoyStickMoved()
{
    int dx = 0, dy = 0;
    joyStick->GetDisplacement(&dx, &dy);
    bool changed = false;
    struct Axis {
        int& offset;
        int maxOffset;
        int step;
        bool shown;
        Widget bar;
    };
    for (Axis a : {Axis{scrollX, maxScrollX, JoyStickStep(hJoyStickInc, dx), hShown, hScrollBar},
                   Axis{scrollY, maxScrollY, JoyStickStep(vJoyStickInc, dy), vShown, vScrollBar}}) {
        // std::clamp needs an upper bound no lower than the lower one, which the inner max
        // ensures. In a direction that has nothing to scroll the limit is 0 and the offset stays
        // put.
        int moved = std::clamp(a.offset + a.step, 0, std::max(a.maxOffset, 0));
        if (moved == a.offset)
            continue;
        a.offset = moved;
        changed = true;
        if (a.shown)
            XtVaSetValues(a.bar, XmNvalue, moved, nullptr);
    }
    // Without movement there is nothing new to draw, except on release, when the view is
    // redisplayed even if the offsets stayed the same.
    if (!changed && joyStick->State() != JoyStickState::Released)
        return;
    if (box->ViewReady())
        box->currentView->Redisplay();
}

void VBoxWindowC::ScrollCB(Widget w, XtPointer self, XtPointer call)
{
    VBoxWindowC* me = static_cast<VBoxWindowC*>(self);
    auto* cb = static_cast<XmScrollBarCallbackStruct*>(call);
    if (cb->reason == XmCR_DRAG && cb->event && cb->event->type == MotionNotify) {
        // Only the latest position of a drag is worth drawing.
        XEvent next;
        // XCheckTypedEvent does not wait, but it takes the event off the queue, so the event is
        // put back to be handled in its turn. This position is then dropped without storing the
        // offset.
        if (XCheckTypedEvent(XtDisplay(w), MotionNotify, &next)) {
            XPutBackEvent(XtDisplay(w), &next);
            return;
        }
    }
    (w == me->hScrollBar ? me->scrollX : me->scrollY) = cb->value;
    if (me->box->ViewReady())
        me->box->currentView->Redisplay();
}

// Registered for motion with button 1 down, so the view hears of drags and not of plain pointer
// movement.
void VBoxWindowC::MotionEH(Widget, XtPointer self, XEvent* event, Boolean*)
{
    VBoxWindowC* me = static_cast<VBoxWindowC*>(self);
    if (me->box->currentView)
        me->box->currentView->HandleMotion(event);
}

// Keys and button 1 go to the view, which also gets the release of button 1. The other buttons are
// handled by this window: 2 drags out, 3 posts a menu, 4 and 5 scroll.
void VBoxWindowC::InputCB(Widget, XtPointer self, XtPointer call)
{
    VBoxWindowC* me = static_cast<VBoxWindowC*>(self);
    XEvent* event = static_cast<XmDrawingAreaCallbackStruct*>(call)->event;
    ViewC* view = me->box->currentView;
    if (!view || !event)
        return;
    if (event->type == KeyPress) {
        view->HandleKeyPress(event);
    } else if (event->type == ButtonPress) {
        switch (event->xbutton.button) {
        case Button1:
            view->HandleButtonPress(event);
            break;
        case Button2:
            me->DragOut(&event->xbutton);
            break;
        case Button3:
            me->PostPopup(&event->xbutton);
            break;
        case Button4:
        case Button5:
            me->Wheel(event->xbutton.button);
            break;
        default:
            break;
        }
    } else if (event->type == ButtonRelease && event->xbutton.button == Button1) {
        view->HandleButtonRelease(event);
    }
}

// One step of the wheel (button 4 up, 5 down) moves by three of the
// vertical bar's arrow steps, about three rows, as the widget set's own
// scrolled lists and texts do.
void VBoxWindowC::Wheel(unsigned button)
{
    constexpr int wheelSteps = 3;
    // A hidden vertical bar means that the full height is visible, so the wheel has nothing to
    // move.
    if (!vShown)
        return;
    int step = 1;
    XtVaGetValues(vScrollBar, XmNincrement, &step, nullptr);
    // With an arrow step of 20 the wheel moves by 60: from offset 30, up stops at 0, and down
    // reaches 90 if maxScrollY allows it.
    int by = wheelSteps * std::max(step, 1) * (button == Button4 ? -1 : 1);
    int moved = std::clamp(scrollY + by, 0, std::max(maxScrollY, 0));
    if (moved == scrollY)
        return;
    scrollY = moved;
    XtVaSetValues(vScrollBar, XmNvalue, moved, nullptr);
    if (box->ViewReady())
        box->currentView->Redisplay();
}

// Prefers the menu of the item under the pointer, then the box's own. It uses currentView
// unchecked, so the caller must have made sure of one, as InputCB does.
void VBoxWindowC::PostPopup(XButtonEvent* press)
{
    // The press is in window coordinates; adding the offsets gives the place in the whole view, so
    // a press at y 40 scrolled by 200 looks at 240.
    VItemC* item = box->currentView->ItemAt(press->x + scrollX, press->y + scrollY);
    if (item && item->HasMenu()) {
        item->PostMenu(reinterpret_cast<XEvent*>(press));
    } else if (popupEnabled && popup) {
        // Positioned before it is managed, because managing a popup menu is what posts it.
        XmMenuPosition(popup, press);
        XtManageChild(popup);
    } else {
        // No menu takes the press over, so the pointer grab that goes with it is released here.
        XUngrabPointer(XtDisplay(viewDA), CurrentTime);
    }
}
