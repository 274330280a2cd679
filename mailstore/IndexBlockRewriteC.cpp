/*
 * Holds one stretch of the file in memory, loaded by ReadFrom at a given offset. Put changes it
 * there and widens a single dirty range of block positions, which WriteBack turns back into file
 * offsets and empties. Reads and writes name their offset, so the descriptor's own position never
 * moves.
 */
#include "mailstore/IndexBlockRewriteC.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

bool IndexBlockRewriteC::HoldsLineAt(long offset) const
{
    // The range tests come first, so the length left to search cannot wrap below zero.
    return start >= 0 && offset >= start && offset < start + static_cast<long>(block.size()) &&
           std::memchr(block.data() + (offset - start), '\n',
                       block.size() - static_cast<size_t>(offset - start));
}

void IndexBlockRewriteC::ReadFrom(long offset)
{
    block.resize(blockBytes);
    ssize_t got = pread(fd, &block[0], blockBytes, offset);
    // A failed read or one at the end of the file leaves an empty block, in which LineAt finds no
    // line.
    block.resize(got > 0 ? static_cast<size_t>(got) : 0);
    start = offset;
}

bool IndexBlockRewriteC::LineAt(long offset, CharSpanC& line) const
{
    if (start < 0 || offset < start)
        return false;
    auto at = static_cast<size_t>(offset - start);
    const void* newline =
        at < block.size() ? std::memchr(block.data() + at, '\n', block.size() - at) : nullptr;
    if (!newline)
        return false;
    line = CharSpanC(block.data() + at,
                     static_cast<unsigned>(static_cast<const char*>(newline) - (block.data() + at)));
    return true;
}

void IndexBlockRewriteC::Put(long offset, const std::string& bytes)
{
    auto at = static_cast<size_t>(offset - start);
    std::memcpy(&block[at], bytes.data(), bytes.size());
    // An empty range has dirtyFrom 0, which would win the minimum below. Puts of 27 bytes at 100,
    // then at 40, give 40 to 127.
    if (dirtyTo == 0)
        dirtyFrom = at;
    dirtyFrom = std::min(dirtyFrom, at);
    dirtyTo = std::max(dirtyTo, at + bytes.size());
}

// Every byte; a short write is no failure yet: the next one tells why it
// was short.
bool IndexBlockRewriteC::WriteBack()
{
    const char* bytes = block.data() + dirtyFrom;
    size_t size = dirtyTo - dirtyFrom;
    off_t at = start + static_cast<off_t>(dirtyFrom);
    dirtyFrom = dirtyTo = 0;
    while (size > 0) {
        ssize_t written = pwrite(fd, bytes, size, at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
        at += written;
    }
    return true;
}
