// The header lines of a stored header block, taken apart as the header
// scan takes them.
#ifndef QRV_MAILSTORE_HEADERBLOCKLINES_H
#define QRV_MAILSTORE_HEADERBLOCKLINES_H

#include "content/HeaderBlockEnd.h"
#include "foundation/CharSpanC.h"

#include <cstring>

// Calls each with every header line of block, its folds and its line end
// included (the last line may have none), for as long as each returns
// true.
template <typename Fn>
void ForEachHeaderLine(const CharSpanC& block, Fn each)
{
    for (unsigned start = 0; start < block.length;) {
        unsigned end = start;
        do {
            const void* newline = std::memchr(block.data + end, '\n', block.length - end);
            end = newline ? static_cast<unsigned>(static_cast<const char*>(newline) - block.data) + 1
                          : block.length;
        } while (end < block.length && IsHeaderSpace(block.data[end]));
        if (!each(block(start, end - start)))
            return;
        start = end;
    }
}

#endif
