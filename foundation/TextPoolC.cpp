#include "foundation/TextPoolC.h"

#include <cstring>

const char* TextPoolC::Keep(const CharSpanC& text)
{
    size_t need = static_cast<size_t>(text.length) + 1;
    char* at;
    if (need > BLOCK_SIZE / 4) {
        // A long text gets a block of its own; the one being filled goes on.
        blocks.push_back(std::unique_ptr<char[]>(new char[need]));
        at = blocks.back().get();
    } else {
        if (!current || used + need > BLOCK_SIZE) {
            blocks.push_back(std::unique_ptr<char[]>(new char[BLOCK_SIZE]));
            current = blocks.back().get();
            used = 0;
        }
        at = current + used;
        used += need;
    }
    if (text.length)
        std::memcpy(at, text.data, text.length);
    at[text.length] = '\0';
    ++textsKept;
    return at;
}

void TextPoolC::Clear()
{
    blocks.clear();
    current = nullptr;
    used = 0;
    textsKept = 0;
}
