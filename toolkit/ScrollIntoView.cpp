#include "toolkit/ScrollIntoView.h"

#include "toolkit/VBoxC.h"

#include <Xm/ScrollBar.h>

#include <algorithm>

void ScrollIntoView(VBoxC* box, const RectC& area, int neededHeight, int spacing)
{
    Widget bar = box->VScrollBar();
    if (!box->Realized() || !bar)
        return;
    // Rows added while the box's refresh is held (new mail) are laid out,
    // but the bar learns of them only at the refresh: it must reach them.
    box->UpdateScrollBars();
    const RectC& visible = box->VisibleRect();
    int offset = box->ScrollY();
    int value = 0, slider = 0, increment = 0, page = 0, minimum = 0, maximum = 0;
    XmScrollBarGetValues(bar, &value, &slider, &increment, &page);
    XtVaGetValues(bar, XmNminimum, &minimum, XmNmaximum, &maximum, nullptr);
    int wanted = 0;
    // The item's last pixel line is y2: the area must reach past it.
    if (area.y2 > offset + visible.y2 || visible.ht < neededHeight)
        wanted = std::min(area.y2 + 1 + spacing, maximum) - slider;
    else if (area.y1 >= offset)
        return;
    else
        wanted = std::max(area.y1 - spacing, minimum);
    wanted = std::max(minimum, std::min(wanted, maximum - slider));
    XmScrollBarSetValues(bar, wanted, slider, increment, page, True);
}
