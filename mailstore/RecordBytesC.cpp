/*
 * Reads the bytes At does not find in its block, either as a large new block or alone, depending
 * on how far the place lies from the one asked for before.
 */
#include "mailstore/RecordBytesC.h"

#include <algorithm>
#include <unistd.h>

const char* RecordBytesC::Read(int fd, long from, long length, bool readAhead)
{
    static constexpr long closeBy = 16384, aheadBytes = 1 << 18;
    if (length < 0)
        return nullptr;
    long previous = lastFrom;
    lastFrom = from;
    // After a request at 1000, one at 9000 is near and reads 262144 bytes; one at 40000 is read
    // alone.
    bool near = readAhead && previous >= 0 && from > previous && from - previous < closeBy;
    // Bytes far from the last place are read alone, and the block stays:
    // the places after them may still lie in it.
    if (!near) {
        if (lone.size() < static_cast<size_t>(length))
            lone.resize(static_cast<size_t>(length));
        return pread(fd, &lone[0], static_cast<size_t>(length), from) >= length ? lone.data()
                                                                                : nullptr;
    }
    size_t size = static_cast<size_t>(std::max(aheadBytes, length));
    if (block.size() < size)
        block.resize(size);
    ssize_t got = pread(fd, &block[0], size, from);
    // Holds what was really read, so At never serves bytes past a short read.
    blockLength = got > 0 ? got : 0;
    blockStart = from;
    return got >= length ? block.data() : nullptr;
}

void RecordBytesC::Forget()
{
    // Swapping with an empty string gives up the memory, which clear need not do.
    std::string().swap(block);
    std::string().swap(lone);
    blockStart = lastFrom = -1;
    blockLength = 0;
}
