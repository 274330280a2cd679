// Many small texts that live as long as their owner: NUL-terminated copies
// laid one after another in large blocks, so that a text costs its bytes
// and no allocation of its own.  Texts are never freed one by one; Clear
// lets them all go at once.
#ifndef QRV_FOUNDATION_TEXTPOOLC_H
#define QRV_FOUNDATION_TEXTPOOLC_H

#include "foundation/CharSpanC.h"

#include <memory>
#include <vector>

class TextPoolC {
public:
    TextPoolC() = default;
    TextPoolC(const TextPoolC&) = delete;
    TextPoolC& operator=(const TextPoolC&) = delete;

    // A copy of text with a NUL after it, valid until Clear or the pool's
    // end.  Never null, also for empty text.
    const char* Keep(const CharSpanC& text);
    // Room for bytes bytes of the owner's own, laid out as it likes (no
    // NUL added), valid until Clear or the pool's end.  Never null.
    char* Room(size_t bytes);
    // Lets every text go.
    void Clear();
    // Texts kept since the last Clear.
    size_t TextsKept() const { return textsKept; }

private:
    static constexpr size_t BLOCK_SIZE = 64 * 1024;

    std::vector<std::unique_ptr<char[]>> blocks;
    // The block being filled (null before the first) and its bytes used.
    char* current = nullptr;
    size_t used = 0;
    size_t textsKept = 0;
};

#endif
