// Vertical scrolling of a view box until one item is visible, for the item
// views: through the box's vertical scroll bar, so the box scrolls by its
// own scroll bar callbacks.
#ifndef QRV_TOOLKIT_SCROLLINTOVIEW_H
#define QRV_TOOLKIT_SCROLLINTOVIEW_H

#include "toolkit/RectC.h"

class VBoxC;

// area is the item's rectangle in content coordinates; an item lower than
// its visible part, or taller than needed (the visible height below
// neededHeight), is aligned at its bottom plus spacing, one above at its
// top minus spacing.  Nothing before the box is mapped.
void ScrollIntoView(VBoxC* box, const RectC& area, int neededHeight, int spacing);

#endif
