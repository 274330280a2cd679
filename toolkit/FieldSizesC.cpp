#include "toolkit/FieldSizesC.h"

#include <new>

FieldSizesC::~FieldSizesC()
{
    if (count > kInline)
        delete[] store.heap;
}

void FieldSizesC::Resize(unsigned n)
{
    if (count > kInline)
        delete[] store.heap;
    count = n;
    if (n > kInline) {
        store.heap = new FieldC[n]();
        return;
    }
    for (unsigned i = 0; i < n; ++i)
        new (&store.inlineSizes[i]) FieldC();
}
