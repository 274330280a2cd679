/*
 * Recovers an item's record from its view-data word, rejecting records of other views.
 */
#include "toolkit/RowDataC.h"

#include "toolkit/VItemC.h"

RowDataC* RowDataC::Of(const VItemC* item, const FieldViewC* view)
{
    if (!item)
        return nullptr;
    RowDataC* row = static_cast<RowDataC*>(item->ViewData());
    return row && row->view == view ? row : nullptr;
}
