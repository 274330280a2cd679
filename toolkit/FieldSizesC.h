// The measured sizes of a field-view row's fields.  A message row has
// seven; up to that many live inside the row's record, so a folder's rows
// cost no array each.  More go to the heap.
#ifndef QRV_TOOLKIT_FIELDSIZESC_H
#define QRV_TOOLKIT_FIELDSIZESC_H

#include "toolkit/FieldC.h"

class FieldSizesC {
public:
    FieldSizesC() = default;
    FieldSizesC(const FieldSizesC&) = delete;
    FieldSizesC& operator=(const FieldSizesC&) = delete;
    ~FieldSizesC();

    unsigned Size() const { return count; }
    // Room for n sizes, all zero.
    void Resize(unsigned n);
    FieldC& operator[](unsigned i)
    {
        return count > kInline ? store.heap[i] : store.inlineSizes[i];
    }
    const FieldC& operator[](unsigned i) const
    {
        return count > kInline ? store.heap[i] : store.inlineSizes[i];
    }

private:
    static constexpr unsigned kInline = 7;
    unsigned count = 0;
    union StoreU {
        FieldC inlineSizes[kInline];
        FieldC* heap;
        StoreU() : heap(nullptr) {}
    } store;
};

#endif
