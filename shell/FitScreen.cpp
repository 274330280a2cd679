#include "shell/FitScreen.h"

#include <Xm/Xm.h>

#include <algorithm>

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
    XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, XmNborderWidth, &border, nullptr);
    Screen* screen = XtScreen(shell);
    int roomWidth = std::max(1, WidthOfScreen(screen) - 2 * border);
    int roomHeight = std::max(1, HeightOfScreen(screen) - 2 * border);
    if (width <= roomWidth && height <= roomHeight)
        return;
    XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(std::min<int>(width, roomWidth)),
                  XmNheight, static_cast<Dimension>(std::min<int>(height, roomHeight)), nullptr);
}
