/*
 * Hands out bytes from the current block by moving an offset forward; Keep is a copy into such
 * room, and Clear drops all blocks together.
 */
#include "foundation/TextPoolC.h"

#include <cstring>

char* TextPoolC::Room(size_t need)
{
    if (need > BLOCK_SIZE / 4) {
        // A long text gets a block of its own; the one being filled goes on.
        blocks.push_back(std::unique_ptr<char[]>(new char[need]));
        return blocks.back().get();
    }
    // need is at most 16384 here, so fewer than 16384 bytes are left unused at the end of a block
    // that is given up.
    if (!current || used + need > BLOCK_SIZE) {
        blocks.push_back(std::unique_ptr<char[]>(new char[BLOCK_SIZE]));
        current = blocks.back().get();
        used = 0;
    }
    char* at = current + used;
    used += need;
    return at;
}

const char* TextPoolC::Keep(const CharSpanC& text)
{
    char* at = Room(static_cast<size_t>(text.length) + 1);
    // Empty text may come with a null pointer, which memcpy must not be given even for zero bytes.
    if (text.length)
        std::memcpy(at, text.data, text.length);
    at[text.length] = '\0';
    ++textsKept;
    return at;
}

void TextPoolC::Clear()
{
    blocks.clear();
    // current pointed into a block just freed; without this reset Room would go on filling it.
    current = nullptr;
    used = 0;
    textsKept = 0;
}
