// A field view's record of one item: the measured fields and the row's
// content height.  Where the row stands only the box's displayed list
// says, so nothing else points at the record.  An item's view-data word
// counts as a view's record only when it names that view (Of), so a
// record of another view is never mistaken for one.
#ifndef QRV_TOOLKIT_ROWDATAC_H
#define QRV_TOOLKIT_ROWDATAC_H

#include "toolkit/FieldSizesC.h"

class FieldViewC;
class PixmapC;
class VItemC;

class RowDataC {
public:
    RowDataC(VItemC* item, FieldViewC* view, unsigned slot) : item(item), view(view), slot(slot) {}

    // The item's record when it belongs to the view, else null.
    static RowDataC* Of(const VItemC* item, const FieldViewC* view);

    VItemC* const item;
    FieldViewC* const view;
    PixmapC* pixmap = nullptr;  // the small icon, from the view's caches
    unsigned slot;              // the record's place in the view's record table
    int textHeight = 0;         // 0 = not measured
    FieldSizesC fields;
};

#endif
