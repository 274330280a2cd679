/*
 * Moves a set number of bytes between two open streams, one stack block at a time.
 */
#include "foundation/CopyBytes.h"

CopyEnd CopyBytes(FILE* in, FILE* out, long length, char& last)
{
    char block[1 << 16];
    while (length > 0) {
        size_t want = length < static_cast<long>(sizeof block) ? static_cast<size_t>(length)
                                                               : sizeof block;
        size_t got = std::fread(block, 1, want, in);
        if (got == 0)
            return std::ferror(in) ? CopyEnd::ReadFailed : CopyEnd::ShortInput;
        if (std::fwrite(block, 1, got, out) != got)
            return CopyEnd::WriteFailed;
        // got is at least 1 here, so the index is valid; a zero or negative length leaves last
        // alone.
        last = block[got - 1];
        length -= static_cast<long>(got);
    }
    return CopyEnd::Done;
}
