/*
 * Packs several strings into one block of 32-bit words and reads them back as spans. Assign lays
 * out count, offsets and characters, and indexing takes a length from two neighbouring offsets.
 * Replace overwrites in place when the length stays the same and otherwise rebuilds through
 * Assign.
 */
#include "toolkit/FieldTextsC.h"

#include <cstring>

namespace {

// A new block for count texts of chars characters (NULs included).
std::unique_ptr<uint32_t[]> NewBlock(unsigned count, size_t chars)
{
    // One word for the count, count + 1 for the offsets, then the characters rounded up to whole
    // words: 3 texts with 6 characters take 2 + 3 + 2 = 7.
    size_t words = 2 + count + (chars + sizeof(uint32_t) - 1) / sizeof(uint32_t);
    std::unique_ptr<uint32_t[]> block(new uint32_t[words]);
    block[0] = count;
    return block;
}

char* CharsOf(uint32_t* block)
{
    return reinterpret_cast<char*>(block + 2 + block[0]);
}

}  // namespace

CharSpanC FieldTextsC::operator[](unsigned index) const
{
    if (index >= Size())
        return CharSpanC();
    // For "ab", an empty text and "c" the offsets are 0, 3, 4, 6, so the first length is 3 - 0 - 1
    // = 2.
    return CharSpanC(Chars() + block[1 + index], block[2 + index] - block[1 + index] - 1);
}

void FieldTextsC::Assign(const CharSpanC* texts, unsigned count)
{
    if (count == 0) {
        block.reset();
        return;
    }
    size_t chars = 0;
    for (unsigned i = 0; i < count; ++i)
        chars += (texts[i].data ? texts[i].length : 0) + 1;
    // Built beside the old block, which the texts may point into.
    std::unique_ptr<uint32_t[]> made = NewBlock(count, chars);
    char* out = CharsOf(made.get());
    uint32_t at = 0;
    for (unsigned i = 0; i < count; ++i) {
        made[1 + i] = at;
        unsigned length = texts[i].data ? texts[i].length : 0;
        if (length > 0)
            std::memcpy(out + at, texts[i].data, length);
        at += length;
        out[at++] = '\0';
    }
    made[1 + count] = at;
    block = std::move(made);
}

void FieldTextsC::Replace(unsigned index, const CharSpanC& text)
{
    unsigned count = Size();
    if (index >= count)
        return;
    unsigned length = text.data ? text.length : 0;
    if (length == (*this)[index].length) {
        // The copy below is a memmove because text may overlap this slot.
        char* slot = CharsOf(block.get()) + block[1 + index];
        if (length > 0)
            std::memmove(slot, text.data, length);
        return;
    }
    std::unique_ptr<CharSpanC[]> texts(new CharSpanC[count]);
    for (unsigned i = 0; i < count; ++i)
        texts[i] = i == index ? CharSpanC(text.data, length) : (*this)[i];
    Assign(texts.get(), count);
}
