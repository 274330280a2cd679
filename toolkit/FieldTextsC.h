// The field texts of one item, kept in a single heap block: the count,
// where each text starts, and the texts one after the other.  A row of the
// message list holds seven short texts; one block spares it fourteen
// allocations and their headers.  Each text is followed by a NUL, so it can
// go straight to calls that want a C string; its length (not the NUL) says
// where it ends.
#ifndef QRV_TOOLKIT_FIELDTEXTSC_H
#define QRV_TOOLKIT_FIELDTEXTSC_H

#include "foundation/CharSpanC.h"

#include <cstdint>
#include <memory>

class FieldTextsC {
public:
    unsigned Size() const { return block ? block[0] : 0; }
    // The text at index, NUL-terminated; a span with null data past the end.
    CharSpanC operator[](unsigned index) const;
    // All texts become copies of the count texts (null data reads as
    // empty).  The texts may point into this object.
    void Assign(const CharSpanC* texts, unsigned count);
    // The text at index becomes a copy of text; nothing past the end.  The
    // text may point into this object.
    void Replace(unsigned index, const CharSpanC& text);

private:
    // block[0] = count, block[1 .. count + 1] = the offsets where each text
    // starts and where the last one's NUL ends, then the characters.
    std::unique_ptr<uint32_t[]> block;

    const char* Chars() const { return reinterpret_cast<const char*>(block.get() + 2 + block[0]); }
};

#endif
