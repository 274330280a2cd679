#include "shell/FitScreen.h"

#include <X11/Xatom.h>
#include <Xm/Xm.h>

#include <algorithm>

namespace {

// The window manager's frame around a top-level window: left, right, top,
// bottom.
struct FrameExtentsC {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The frame as the window manager tells it (_NET_FRAME_EXTENTS, set on a
// window it manages or has been asked about); none where it said nothing.
FrameExtentsC FrameExtents(Widget shell)
{
    FrameExtentsC frame;
    Display* display = XtDisplay(shell);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (extents == None ||
        XGetWindowProperty(display, XtWindow(shell), extents, 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success)
        return frame;
    if (type == XA_CARDINAL && format == 32 && count == 4) {
        const long* values = reinterpret_cast<const long*>(data);
        auto side = [](long v) { return static_cast<int>(std::clamp(v, 0L, 10000L)); };
        frame = {side(values[0]), side(values[1]), side(values[2]), side(values[3])};
    }
    if (data)
        XFree(data);
    return frame;
}

// The part of the screen windows may take: the desktop's work area
// (_NET_WORKAREA of the root window, the screen less its panels) where one
// is set, else the whole screen.
XRectangle WorkArea(Widget shell)
{
    Screen* screen = XtScreen(shell);
    XRectangle area = {0, 0, static_cast<unsigned short>(WidthOfScreen(screen)),
                       static_cast<unsigned short>(HeightOfScreen(screen))};
    Display* display = XtDisplay(shell);
    Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (workArea == None ||
        XGetWindowProperty(display, RootWindowOfScreen(screen), workArea, 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success)
        return area;
    if (type == XA_CARDINAL && format == 32 && count == 4) {
        // The first desktop's area; a nonsensical one is ignored.
        const long* v = reinterpret_cast<const long*>(data);
        if (v[0] >= 0 && v[1] >= 0 && v[2] > 0 && v[3] > 0 && v[0] + v[2] <= area.width &&
            v[1] + v[3] <= area.height)
            area = {static_cast<short>(v[0]), static_cast<short>(v[1]),
                    static_cast<unsigned short>(v[2]), static_cast<unsigned short>(v[3])};
    }
    if (data)
        XFree(data);
    return area;
}

// Where a window of the given outer extent starts so that it lies on a
// side of room pixels from start: as asked when it fits, else moved in.
int PlaceOn(int asked, int outer, int before, int start, int room)
{
    return std::max(start + before, std::min(asked, start + room - outer + before));
}

}  // namespace

// What a title bar takes above a shell that a window manager frames.
static const int titleRoom = 32;

void KeepTitleOnScreen(Widget shell)
{
    Position y = 0;
    Dimension height = 0, border = 0;
    XtVaGetValues(shell, XmNy, &y, XmNheight, &height, XmNborderWidth, &border, nullptr);
    if (y >= titleRoom)
        return;
    int room = HeightOfScreen(XtScreen(shell)) - height - 2 * border;
    int top = std::max(static_cast<int>(y), std::min(titleRoom, room));
    if (top != y)
        XtVaSetValues(shell, XmNy, static_cast<Position>(top), nullptr);
}

void FitShellToScreen(Widget shell)
{
    if (!XtIsRealized(shell))
        XtRealizeWidget(shell);
    Dimension width = 0, height = 0, border = 0;
    Position x = 0, y = 0;
    XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, XmNborderWidth, &border, XmNx, &x,
                  XmNy, &y, nullptr);
    XRectangle area = WorkArea(shell);
    FrameExtentsC frame = FrameExtents(shell);
    int sideX = 2 * border + frame.left + frame.right;
    int sideY = 2 * border + frame.top + frame.bottom;
    int fitWidth = std::min<int>(width, std::max(1, area.width - sideX));
    int fitHeight = std::min<int>(height, std::max(1, area.height - sideY));
    // The window's place counts as well as its size: a window as tall as
    // the screen that starts lower down still hides its lower part.
    int fitX = PlaceOn(x, fitWidth + sideX, frame.left, area.x, area.width);
    int fitY = PlaceOn(y, fitHeight + sideY, frame.top, area.y, area.height);
    if (fitWidth == width && fitHeight == height && fitX == x && fitY == y)
        return;
    XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(fitWidth), XmNheight,
                  static_cast<Dimension>(fitHeight), XmNx, static_cast<Position>(fitX), XmNy,
                  static_cast<Position>(fitY), nullptr);
}
