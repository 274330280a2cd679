// What the item views' common part asks of a view's records.
#ifndef QRV_TOOLKIT_VIEWRECORDTABLEC_H
#define QRV_TOOLKIT_VIEWRECORDTABLEC_H

#include <cstddef>

class VItemC;

class ViewRecordTableC {
public:
    virtual ~ViewRecordTableC() = default;
    // Whether the item has a record of this table's view.
    virtual bool Holds(const VItemC* item) const = 0;
    // Frees the item's record, which it must have.
    virtual void FreeOf(VItemC* item) = 0;
    virtual void Reserve(size_t extra) = 0;
};

#endif
