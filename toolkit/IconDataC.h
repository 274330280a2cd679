// An icon view's record of one item: the cell in content coordinates, its
// grid position, the icon from the view's caches and the measured label.
// An item's view-data word counts as a view's record only when the record
// names that view (Of), so a record of another view is never mistaken for
// one.
#ifndef QRV_TOOLKIT_ICONDATAC_H
#define QRV_TOOLKIT_ICONDATAC_H

#include "toolkit/LabelDataC.h"
#include "toolkit/RectC.h"

class IconViewC;
class PixmapC;
class VItemC;

class IconDataC {
public:
    IconDataC(VItemC* item, IconViewC* view, unsigned slot) : item(item), view(view), slot(slot) {}

    // The item's record when it belongs to the view, else null.
    static IconDataC* Of(const VItemC* item, const IconViewC* view);

    VItemC* const item;
    IconViewC* const view;
    unsigned slot;  // the record's place in the view's record table
    RectC cell;     // corners inclusive; 0, 0, -1, -1 until laid out
    int row = 0;
    int column = 0;
    PixmapC* icon = nullptr;  // the caches' (not owned), or null
    int labelWidth = 0;
    int labelHeight = 0;
    LabelDataListC lines;
    bool measured = false;  // with the view's current font
};

#endif
