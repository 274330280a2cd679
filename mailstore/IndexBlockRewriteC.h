// Entries of an index file written again in place a block of the file at
// a time: the block is read, entries are put over their old bytes in it,
// and the stretch from the first to the last entry put is written back at
// once (the bytes between them as they were read).  A pass that changes
// the statuses of many messages so writes the file once, not once per
// entry.
#ifndef QRV_MAILSTORE_INDEXBLOCKREWRITEC_H
#define QRV_MAILSTORE_INDEXBLOCKREWRITEC_H

#include "foundation/CharSpanC.h"

#include <cstddef>
#include <string>

class IndexBlockRewriteC {
public:
    // Rewrites the file open as fd, through the descriptor alone.
    explicit IndexBlockRewriteC(int fd) : fd(fd) {}

    // Whether the block read holds the line that starts at offset whole.
    bool HoldsLineAt(long offset) const;
    // Reads a block from offset; what was put must be written back first.
    void ReadFrom(long offset);
    // The line at offset, without its newline, as the block holds it;
    // false when it does not end within the block.
    bool LineAt(long offset, CharSpanC& line) const;
    // Puts bytes over the block's bytes from offset, all within the block.
    void Put(long offset, const std::string& bytes);
    // Something was put since the last write back.
    bool Dirty() const { return dirtyTo > dirtyFrom; }
    // Writes what was put back to the file; false, with errno set, when a
    // write fails.
    bool WriteBack();
    // Forgets the block, once the file was written outside it.
    void Forget() { start = -1; }

private:
    static constexpr size_t blockBytes = 1 << 20;
    int fd;
    std::string block;
    long start = -1;  // of the block read, -1: none
    size_t dirtyFrom = 0;
    size_t dirtyTo = 0;
};

#endif
