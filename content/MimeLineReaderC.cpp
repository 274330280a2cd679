/*
 * Reads a stream in pieces of at most one line, keeping its own byte position and line count so
 * that a caller can return to a mark or undo the last read.
 */
#include "content/MimeLineReaderC.h"

#include <sys/types.h>

MimeLineReaderC::MimeLineReaderC(FILE* stream) : fp(stream)
{
    off_t here = ftello(fp);
    position = here < 0 ? 0 : here;
}

bool MimeLineReaderC::Seek(long offset)
{
    nextStartsLine = true;
    length = 0;
    // Skipping the seek relies on nothing else having moved the stream.
    if (offset == position) return true;
    if (fseeko(fp, offset, SEEK_SET) != 0) return false;
    position = offset;
    return true;
}

bool MimeLineReaderC::Return(const MarkT& mark)
{
    if (!Seek(mark.position)) return false;
    lines = mark.lines;
    return true;
}

bool MimeLineReaderC::Unread()
{
    // Both values are worked out before Seek sets length to 0.
    return Return({PieceStart(), lines - (lineStart && length ? 1 : 0)});
}

unsigned MimeLineReaderC::Next(long max)
{
    unsigned limit = PIECE_SIZE;
    if (max >= 0 && max < static_cast<long>(limit)) limit = static_cast<unsigned>(max);
    unsigned n = 0;
    while (n < limit) {
        int c = getc_unlocked(fp);
        if (c == EOF) break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    // The buffer needs one byte beyond PIECE_SIZE for this.
    buffer[n] = '\0';
    length = n;
    position += n;
    lineStart = nextStartsLine;
    if (n > 0) {
        if (lineStart) lines++;
        nextStartsLine = buffer[n - 1] == '\n';
    }
    return n;
}
