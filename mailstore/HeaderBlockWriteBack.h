// What writing a stored header block line by line would make of it, so
// that a block the write would not change goes out as its bytes stand.
#ifndef QRV_MAILSTORE_HEADERBLOCKWRITEBACK_H
#define QRV_MAILSTORE_HEADERBLOCKWRITEBACK_H

#include "foundation/CharSpanC.h"

// What writing the lines of a header block one by one gives back.
enum class WriteBack { Unchanged, StatusAdded, Changed };

// A stored header block as a message's extent gives it: the CR of a CR LF
// empty line counts with the block.
struct StoredBlockC {
    CharSpanC lines;      // the header lines, each with its line end
    const char* lineEnd;  // the empty line's: "\r\n" or "\n"
};

// Takes the CR of the empty line off block.
StoredBlockC SplitStoredBlock(const CharSpanC& block);

// What becomes of lines (a header block without its empty line) when its
// header lines are written one by one with statusLine (empty: none) in
// place of its Status lines and its Content-Length lines mended to
// bodyBytes: the block itself, the block with statusLine after it, or
// something else.
WriteBack WrittenBlock(const CharSpanC& lines, const CharSpanC& statusLine, long bodyBytes);

#endif
