// The scroll actions: the vertical bar's value set with notification, so
// the bar's own callbacks scroll the view.
#include "richtext/MimeRichTextC.h"

#include <Xm/ScrollBar.h>

#include <algorithm>

// Moves the view by a line, a page or to either end by working out a new value for the vertical
// scroll bar. Line and page steps are clamped and return early at the end they head for, so no
// notification is sent there. Without a bar nothing happens.
void MimeRichTextC::ScrollBy(ScrollStep step)
{
    Widget bar = priv->vsb;
    if (!bar)
        return;
    int value = 0, slider = 0, increment = 0, page = 0, max = 0;
    XtVaGetValues(bar, XmNvalue, &value, XmNsliderSize, &slider, XmNincrement, &increment,
                  XmNpageIncrement, &page, XmNmaximum, &max, nullptr);
    // The value stops a slider's length short of the maximum: 100 with a slider of 20 gives 80.
    int limit = max - slider;
    int next = value;
    switch (step) {
    case ScrollStep::UpLine:
    case ScrollStep::UpPage:
        if (value < 1)
            return;
        next = std::max(0, value - (step == ScrollStep::UpLine ? increment : page));
        break;
    case ScrollStep::DownLine:
    case ScrollStep::DownPage:
        if (value >= limit)
            return;
        next = std::min(limit, value + (step == ScrollStep::DownLine ? increment : page));
        break;
    case ScrollStep::Top:
        next = 0;
        break;
    case ScrollStep::Bottom:
        next = std::max(0, limit);
        break;
    }
    XmScrollBarSetValues(bar, next, slider, increment, page, True);
}
