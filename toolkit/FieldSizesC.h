// The measured sizes of a field-view row's fields.  A message row has
// seven; up to that many, each under 65,536 pixels, live inside the row's
// record in 16 bits apiece, so a folder's rows cost no array each and
// little room.  More sizes, or a larger one, go to the heap.
#ifndef QRV_TOOLKIT_FIELDSIZESC_H
#define QRV_TOOLKIT_FIELDSIZESC_H

#include "toolkit/FieldC.h"

#include <cstdint>

class FieldSizesC {
public:
    FieldSizesC() = default;
    FieldSizesC(const FieldSizesC&) = delete;
    FieldSizesC& operator=(const FieldSizesC&) = delete;
    ~FieldSizesC();

    unsigned Size() const { return count; }
    // Room for n sizes, all zero.
    void Resize(unsigned n);
    // The size at i, which is below Size.
    FieldC operator[](unsigned i) const
    {
        if (heap)
            return store.heap[i];
        return FieldC{store.small.width[i], store.small.height[i]};
    }
    void Set(unsigned i, const FieldC& size);

private:
    static constexpr unsigned kInline = 7;
    static constexpr int kLargest = UINT16_MAX;
    unsigned count = 0;
    bool heap = false;
    union StoreU {
        struct {
            uint16_t width[kInline];
            uint16_t height[kInline];
        } small;
        FieldC* heap;
        StoreU() : heap(nullptr) {}
    } store;

    void MoveToHeap();
};

#endif
