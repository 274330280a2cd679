/*
 * Keeps field sizes inline or on the heap, the heap flag telling which union member is live.
 * Resize chooses by count, Set moves to the heap at the first value 16 bits cannot hold, and only
 * Resize goes back.
 */
#include "toolkit/FieldSizesC.h"

FieldSizesC::~FieldSizesC()
{
    if (heap)
        delete[] store.heap;
}

void FieldSizesC::Resize(unsigned n)
{
    if (heap)
        delete[] store.heap;
    count = n;
    heap = n > kInline;
    if (heap) {
        store.heap = new FieldC[n]();
        return;
    }
    for (unsigned i = 0; i < kInline; ++i)
        store.small.width[i] = store.small.height[i] = 0;
}

void FieldSizesC::Set(unsigned i, const FieldC& size)
{
    if (!heap &&
        (size.width < 0 || size.width > kLargest || size.height < 0 || size.height > kLargest))
        MoveToHeap();
    if (heap) {
        store.heap[i] = size;
        return;
    }
    store.small.width[i] = static_cast<uint16_t>(size.width);
    store.small.height[i] = static_cast<uint16_t>(size.height);
}

void FieldSizesC::MoveToHeap()
{
    auto* sizes = new FieldC[kInline]();
    // Copied before store.heap is written, because the pointer shares its memory with the inline
    // sizes.
    for (unsigned i = 0; i < count; ++i)
        sizes[i] = (*this)[i];
    store.heap = sizes;
    heap = true;
}
