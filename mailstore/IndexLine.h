// One line of a folder's index file: "%08x %08x %08x %s\n", the status
// word, the body's bytes and lines, and the message id.
#ifndef QRV_MAILSTORE_INDEXLINE_H
#define QRV_MAILSTORE_INDEXLINE_H

#include "foundation/CharSpanC.h"

#include <cstdint>
#include <cstdio>
#include <memory>

// The counts that open an index line, and where its message id starts.
struct IndexLineT {
    uint32_t status = 0;
    unsigned bytes = 0;
    unsigned lines = 0;
    unsigned idStart = 0;
};

// Reads the leading fields of an index line: up to three words of one to
// eight hexadecimal digits, each after optional white space, then the
// white space before the id.  A ninth digit starts the next word.  Returns
// how many words it read (0 to 3); out.idStart is set after three.
int ParseIndexLine(const CharSpanC& line, IndexLineT& out);

// Reads the next line of an index file, however long, without its newline,
// into a buffer of its own that holds it until the next call.  False at
// the end of the file or on a read error, with nothing read.
bool ReadIndexLine(FILE* index, CharSpanC& line);

// The lines of an index file front to back, read in large blocks and each
// handed out where it stands in the block, a NUL after it: a reopen reads
// every record of a large folder's index, where a copy of each line costs
// as much as finding it.  The file is read by offset; the descriptor's own
// position is neither used nor moved.
class IndexLinesC {
public:
    // Reads the file open as fd from offset from on.
    IndexLinesC(int fd, long from);
    IndexLinesC(const IndexLinesC&) = delete;
    IndexLinesC& operator=(const IndexLinesC&) = delete;

    // The next line, however long, without its newline, valid until the
    // next call.  False at the end of the file or on a read error, with
    // nothing read.
    bool Next(CharSpanC& line);
    // Where the next line starts in the file.
    long Position() const { return fileOffset - static_cast<long>(end - start); }

private:
    // Reads on behind the bytes not handed out yet, which move to the
    // block's start first; the block grows when they fill it.  False at
    // the end of the file or on a read error.
    bool ReadOn();

    static constexpr size_t firstBlockBytes = 256 * 1024;
    int fd;
    long fileOffset;  // of the first byte after those read
    std::unique_ptr<char[]> block;
    size_t blockBytes = 0;  // without the byte kept for a NUL
    size_t start = 0;       // of the next line in block
    size_t end = 0;         // of the bytes read into block
    bool atEnd = false;
};

#endif
