#include "foundation/MimeLineReaderC.h"

#include <algorithm>
#include <cstring>
#include <sys/types.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

MimeLineReaderC::MimeLineReaderC(FILE* stream) : fp(stream)
{
    off_t here = ftello(fp);
    position = here < 0 ? 0 : here;
}

// The text has no stream buffer to stay within: its blocks are whole from
// the first.
MimeLineReaderC::MimeLineReaderC(const CharSpanC& source)
    : fp(nullptr), text(source), position(0), blockSize(BLOCK_SIZE)
{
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
    // A little way ahead the stream is read on: a seek costs a call to the
    // system even within the stream's buffer (a folder scan passing over
    // each body whose size it knows).
    long blockEnd = blockStart + static_cast<long>(filled);
    if (filled > 0 && offset > blockEnd && offset - blockEnd <= READ_ON_LIMIT) {
        while (Fill(blockEnd)) {
            if (offset <= blockEnd + static_cast<long>(filled)) {
                next = static_cast<unsigned>(offset - blockEnd);
                position = offset;
                return true;
            }
            blockEnd += filled;
        }
    }
    bool placed = fp ? fseeko(fp, offset, SEEK_SET) == 0
                     : offset >= 0 && offset <= static_cast<long>(text.length);
    if (!placed)
        return false;
    next = filled = 0;
    if (fp)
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

bool MimeLineReaderC::FillFromText(long at)
{
    next = 0;
    long left = std::max(0L, static_cast<long>(text.length) - at);
    filled = static_cast<unsigned>(std::min(left, static_cast<long>(blockSize)));
    if (filled > 0)
        std::memcpy(block, text.data + at, filled);
    return filled > 0;
}

bool MimeLineReaderC::Fill(long at)
{
    if (!fp)
        return FillFromText(at);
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

// The newlines in [from, to), sixteen bytes at a time where the machine
// has the instructions for it.
static long CountNewlines(const char* from, const char* to)
{
    long count = 0;
#if defined(__SSE2__)
    const __m128i newline = _mm_set1_epi8('\n');
    while (to - from >= 16) {
        // Up to 255 rounds add their matches into byte counters (a match
        // is -1), which are then summed.
        __m128i counters = _mm_setzero_si128();
        int rounds = 0;
        for (; rounds < 255 && to - from >= 16; ++rounds, from += 16) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, newline));
        }
        __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; from < to; ++from)
        count += *from == '\n';
    return count;
}

// A body scan spends most of its time here.
void MimeLineReaderC::SkipLinesNotStarting(char lead, char (&tail)[2])
{
    Unterminate();
    length = 0;
    bool atLineStart = nextStartsLine;
    for (;;) {
        if (next == filled && !Fill(position))
            break;
        const char* from = block + next;
        if (atLineStart && *from == lead)
            break;
        // The block is passed over up to the first lead byte that begins a
        // line: memchr goes from lead byte to lead byte, which most lines
        // lack, and the line ends before it are counted in one go.
        const char* end = block + filled;
        const char* upTo = end;
        for (const char* at = from + 1; at < end; ++at) {
            at = static_cast<const char*>(std::memchr(at, lead, static_cast<size_t>(end - at)));
            if (!at)
                break;
            if (at[-1] == '\n') {
                upTo = at;
                break;
            }
        }
        unsigned take = static_cast<unsigned>(upTo - from);
        lines += (atLineStart ? 1 : 0) + CountNewlines(from, upTo - 1);
        tail[0] = take > 1 ? upTo[-2] : tail[1];
        tail[1] = upTo[-1];
        next += take;
        position += take;
        atLineStart = upTo[-1] == '\n';
    }
    nextStartsLine = atLineStart;
}
