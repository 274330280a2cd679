// Reads the lines of a message file the way the body-part code takes them:
// in pieces of at most 1022 bytes, so a line of any length costs one fixed
// buffer.  The reader knows for each piece whether it begins a line, so a
// later piece of a long line is never taken for a header end, a boundary
// or a separator line.  It counts bytes exactly, NUL bytes included, and
// keeps the stream position itself.  It takes the stream in blocks, so the
// stream stands up to a block past Position(): whoever reads the stream
// after the reader positions it first.  Such reads between the reader's
// own do it no harm: it reads its next block from where it stands.  A
// piece that lies within one block is handed out where it stands there,
// not copied; every piece is followed by a NUL byte until the next read.
// Text held in memory is read the same way, as if it were a stream of its
// bytes (a header block fetched from a server), without a stream between.
#ifndef QRV_FOUNDATION_MIMELINEREADERC_H
#define QRV_FOUNDATION_MIMELINEREADERC_H

#include "foundation/CharSpanC.h"

#include <cstdio>

class MimeLineReaderC {
public:
    static constexpr unsigned PIECE_SIZE = 1022;

    // Reads fp from where it stands.
    explicit MimeLineReaderC(FILE* fp);
    // Reads text from its start; text must outlive the reader.
    explicit MimeLineReaderC(const CharSpanC& text);
    MimeLineReaderC(const MimeLineReaderC&) = delete;
    MimeLineReaderC& operator=(const MimeLineReaderC&) = delete;

    // Moves to offset (within the block read last without touching the
    // stream: every read of the stream goes through the reader while it is
    // in use); the next piece is taken to begin a line.  False when the
    // stream cannot be positioned.
    bool Seek(long offset);

    // Where the reader stands, to come back to with Return (the lines
    // read in between are no longer counted).
    struct MarkT {
        long position;
        long lines;
    };
    MarkT Mark() const { return {position, lines}; }
    bool Return(const MarkT& mark);
    // Puts the current piece back, to be read again.
    bool Unread();

    // Reads the next piece: up to and including a newline, at most
    // PIECE_SIZE bytes and, when max is not negative, at most max bytes.
    // Returns its length; 0 at the end of the input (or with max 0).
    unsigned Next(long max = -1);

    // Passes over whole lines, however long, up to the start of the first
    // line that begins with lead or to the end of the input, without
    // handing them out: the next piece begins there.  Lines() counts the
    // lines passed over.  tail[1] gets the last byte passed over and
    // tail[0] the one before it; both stay as they were for bytes not
    // passed over.  A read error shows in Failed().
    void SkipLinesNotStarting(char lead, char (&tail)[2]);

    CharSpanC Piece() const { return CharSpanC(piece, length); }
    // The piece begins a line (it is not a later piece of a long line).
    bool LineStart() const { return lineStart; }
    // The piece is the start of a line of at most one character.
    bool BlankLine() const { return lineStart && length <= 1; }
    // Where the next piece starts, and where the current one started.
    long Position() const { return position; }
    long PieceStart() const { return position - length; }
    // Line starts read so far.
    long Lines() const { return lines; }
    // A read error (not the end of the input) has occurred.
    bool Failed() const { return fp && ferror(fp) != 0; }

private:
    // At most the stdio buffer of a file, so that a later seek back into
    // what was read ahead stays within that buffer.  After a move the
    // blocks start small and grow: most readers positioned anew want only
    // a line or a header block.
    static constexpr unsigned BLOCK_SIZE = 4096;
    static constexpr unsigned FIRST_BLOCK_SIZE = 128;
    // How far ahead a move reads on instead of seeking.
    static constexpr long READ_ON_LIMIT = 32 * 1024;

    // Reads the next block, the one at offset at; false at the end of the
    // input or on an error.
    bool Fill(long at);
    // Fill for text in memory.
    bool FillFromText(long at);
    // Puts back the block byte that the NUL after a piece stands on.
    void Unterminate();

    FILE* fp;
    // The text read when there is no stream.
    CharSpanC text;
    long position;
    long lines = 0;
    unsigned length = 0;
    bool lineStart = true;
    bool nextStartsLine = true;
    char buffer[PIECE_SIZE + 1];
    // The current piece: in buffer, or in block for one read in one go.
    const char* piece = buffer;
    // The block byte under the NUL after a piece in block, or null.
    char* terminator = nullptr;
    char terminated = 0;
    // The bytes block[0, filled) stand in the file before the stream's
    // position; block[next] is the one at position.  One byte more for the
    // NUL after a piece that ends the block.
    char block[BLOCK_SIZE + 1];
    unsigned next = 0;
    unsigned filled = 0;
    unsigned blockSize = FIRST_BLOCK_SIZE;
};

#endif
