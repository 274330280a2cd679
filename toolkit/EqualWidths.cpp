/*
 * Measures the widgets before setting any width, as the widest is known only after the first pass.
 */
#include "toolkit/EqualWidths.h"

#include <Xm/Xm.h>

#include <algorithm>

void EqualWidths(const std::vector<Widget>& widgets)
{
    Dimension widest = 0;
    for (Widget w : widgets) {
        XtWidgetGeometry preferred;
        // A null request only asks for the preferred size.
        XtQueryGeometry(w, nullptr, &preferred);
        widest = std::max(widest, preferred.width);
    }
    for (Widget w : widgets)
        XtVaSetValues(w, XmNwidth, widest, nullptr);
}
