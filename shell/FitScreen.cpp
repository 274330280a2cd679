#include "shell/FitScreen.h"

#include <Xm/Xm.h>

#include <algorithm>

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
