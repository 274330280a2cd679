#include "foundation/MimeLineReaderC.h"

#include <cstring>
#include <sys/types.h>

MimeLineReaderC::MimeLineReaderC(FILE* stream) : fp(stream)
{
    off_t here = ftello(fp);
    position = here < 0 ? 0 : here;
}

void MimeLineReaderC::Unterminate()
{
    if (terminator) {
        *terminator = terminated;
        terminator = nullptr;
    }
}

bool MimeLineReaderC::Seek(long offset)
{
    Unterminate();
    nextStartsLine = true;
    length = 0;
    if (offset == position)
        return true;
    long blockStart = position - next;
    if (offset >= blockStart && offset <= blockStart + static_cast<long>(filled)) {
        next = static_cast<unsigned>(offset - blockStart);
        position = offset;
        return true;
    }
    if (fseeko(fp, offset, SEEK_SET) != 0)
        return false;
    next = filled = 0;
    blockSize = FIRST_BLOCK_SIZE;
    position = offset;
    return true;
}

bool MimeLineReaderC::Return(const MarkT& mark)
{
    if (!Seek(mark.position))
        return false;
    lines = mark.lines;
    return true;
}

bool MimeLineReaderC::Unread()
{
    return Return({PieceStart(), lines - (lineStart && length ? 1 : 0)});
}

bool MimeLineReaderC::Fill(long at)
{
    // Whoever read the stream meanwhile left it elsewhere: the reader
    // goes on from its own position.  A stream without positions (a pipe)
    // is read as it comes.
    off_t here = ftello(fp);
    if (here >= 0 && here != at && fseeko(fp, at, SEEK_SET) != 0) {
        next = filled = 0;
        return false;
    }
    next = 0;
    filled = static_cast<unsigned>(fread(block, 1, blockSize, fp));
    if (blockSize < BLOCK_SIZE)
        blockSize *= 2;
    return filled > 0;
}

unsigned MimeLineReaderC::Next(long max)
{
    Unterminate();
    unsigned limit = PIECE_SIZE;
    if (max >= 0 && max < static_cast<long>(limit))
        limit = static_cast<unsigned>(max);
    unsigned n = 0;
    bool ended = false;
    piece = buffer;
    // Most lines lie within the block read last: they are handed out there.
    if (next < filled && limit > 0) {
        unsigned take = filled - next < limit ? filled - next : limit;
        const char* from = block + next;
        const char* newline = static_cast<const char*>(std::memchr(from, '\n', take));
        if (newline || take == limit) {
            n = newline ? static_cast<unsigned>(newline - from) + 1 : take;
            piece = from;
            next += n;
            terminator = block + next;
            terminated = *terminator;
            *terminator = '\0';
            ended = true;
        }
    }
    while (n < limit && !ended) {
        if (next == filled && !Fill(position + n))
            break;
        unsigned take = filled - next < limit - n ? filled - next : limit - n;
        const char* from = block + next;
        const char* newline = static_cast<const char*>(std::memchr(from, '\n', take));
        if (newline) {
            take = static_cast<unsigned>(newline - from) + 1;
            ended = true;
        }
        std::memcpy(buffer + n, from, take);
        next += take;
        n += take;
    }
    if (piece == buffer)
        buffer[n] = '\0';
    length = n;
    position += n;
    lineStart = nextStartsLine;
    if (n > 0) {
        if (lineStart)
            lines++;
        nextStartsLine = piece[n - 1] == '\n';
    }
    return n;
}

// A body scan spends most of its time here: memchr from line end to line
// end within the block, with only each line's first byte looked at.
void MimeLineReaderC::SkipLinesNotStarting(char lead, char (&tail)[2])
{
    Unterminate();
    length = 0;
    bool atLineStart = nextStartsLine;
    for (;;) {
        if (next == filled && !Fill(position))
            break;
        if (atLineStart && block[next] == lead)
            break;
        if (atLineStart)
            lines++;
        const char* from = block + next;
        unsigned left = filled - next;
        const char* newline = static_cast<const char*>(std::memchr(from, '\n', left));
        unsigned take = newline ? static_cast<unsigned>(newline - from) + 1 : left;
        tail[0] = take > 1 ? from[take - 2] : tail[1];
        tail[1] = from[take - 1];
        next += take;
        position += take;
        atLineStart = newline != nullptr;
    }
    nextStartsLine = atLineStart;
}
