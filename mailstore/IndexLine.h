// One line of a folder's index file: "%08x %08x %08x %s\n", the status
// word, the body's bytes and lines, and the message id.
#ifndef QRV_MAILSTORE_INDEXLINE_H
#define QRV_MAILSTORE_INDEXLINE_H

#include <cstdint>
#include <cstdio>

class CharSpanC;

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

#endif
