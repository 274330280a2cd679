/*
 * The view-data word is cast first, then accepted only if its view matches.
 */
#include "toolkit/IconDataC.h"

#include "toolkit/VItemC.h"

IconDataC* IconDataC::Of(const VItemC* item, const IconViewC* view)
{
    if (!item)
        return nullptr;
    IconDataC* data = static_cast<IconDataC*>(item->ViewData());
    return data && data->view == view ? data : nullptr;
}
