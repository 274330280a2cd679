#include "mailstore/IndexLine.h"

#include "foundation/CharSpanC.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

static bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Each line of a large folder's index is read at every open: by hand, as a
// formatted scan per line costs more than the rest of the match.
// The line as the index writes it, "%08x %08x %08x" and the rest: read
// without the general loop's tests (the status summary reads every line
// of a large folder's index).  False, out untouched, for any other line.
static bool ParseWrittenCounts(const CharSpanC& line, IndexLineT& out)
{
    static const auto digits = [] {
        struct {
            signed char value[256];
        } table{};
        for (int c = 0; c < 256; ++c)
            table.value[c] = static_cast<signed char>(HexValue(static_cast<char>(c)));
        return table;
    }();
    constexpr unsigned countsLength = 26;
    if (line.length < countsLength || line.data[8] != ' ' || line.data[17] != ' ')
        return false;
    uint32_t values[3];
    for (unsigned word = 0; word < 3; ++word) {
        const auto* field = reinterpret_cast<const unsigned char*>(line.data + 9 * word);
        uint32_t value = 0;
        int bad = 0;
        for (unsigned i = 0; i < 8; ++i) {
            int digit = digits.value[field[i]];
            bad |= digit;
            value = value << 4 | static_cast<unsigned>(digit & 0xf);
        }
        if (bad < 0)
            return false;
        values[word] = value;
    }
    out.status = values[0];
    out.bytes = values[1];
    out.lines = values[2];
    unsigned i = countsLength;
    while (i < line.length && IsWhiteSpace(line.data[i]))
        ++i;
    out.idStart = i;
    return true;
}

int ParseIndexLine(const CharSpanC& line, IndexLineT& out)
{
    if (ParseWrittenCounts(line, out))
        return 3;
    unsigned values[3] = {0, 0, 0};
    unsigned i = 0;
    int words = 0;
    for (; words < 3; ++words) {
        while (i < line.length && IsWhiteSpace(line.data[i]))
            ++i;
        unsigned value = 0;
        unsigned digits = 0;
        for (; digits < 8 && i < line.length; ++digits, ++i) {
            int digit = HexValue(line.data[i]);
            if (digit < 0)
                break;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        if (digits == 0)
            break;
        values[words] = value;
    }
    out.status = values[0];
    out.bytes = values[1];
    out.lines = values[2];
    if (words == 3) {
        while (i < line.length && IsWhiteSpace(line.data[i]))
            ++i;
        out.idStart = i;
    }
    return words;
}

// An open reads one line per message: through getline's block reads into
// one buffer, not a character at a time into a string per line.
bool ReadIndexLine(FILE* index, CharSpanC& line)
{
    static char* buffer = nullptr;
    static size_t capacity = 0;
    ssize_t got = getline(&buffer, &capacity, index);
    if (got <= 0)
        return false;
    if (buffer[got - 1] == '\n')
        --got;
    line = CharSpanC(buffer, static_cast<unsigned>(got));
    return true;
}

IndexLinesC::IndexLinesC(int descriptor, long from) : fd(descriptor), fileOffset(from)
{
}

bool IndexLinesC::ReadOn()
{
    if (atEnd)
        return false;
    size_t kept = end - start;
    if (!block || kept == blockBytes) {
        // A line longer than the block doubles it.
        size_t bytes = block ? 2 * blockBytes : firstBlockBytes;
        std::unique_ptr<char[]> grown(new char[bytes + 1]);
        if (kept > 0)
            std::memcpy(grown.get(), block.get() + start, kept);
        block = std::move(grown);
        blockBytes = bytes;
    } else if (kept > 0) {
        std::memmove(block.get(), block.get() + start, kept);
    }
    start = 0;
    end = kept;
    ssize_t got;
    do
        got = pread(fd, block.get() + end, blockBytes - end, fileOffset);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        atEnd = true;
        return false;
    }
    end += static_cast<size_t>(got);
    fileOffset += got;
    return true;
}

bool IndexLinesC::Next(CharSpanC& line)
{
    size_t searched = start;
    for (;;) {
        char* from = block ? block.get() + searched : nullptr;
        char* newline = from ? static_cast<char*>(std::memchr(from, '\n', end - searched))
                             : nullptr;
        if (newline) {
            *newline = '\0';
            line = CharSpanC(block.get() + start,
                             static_cast<unsigned>(newline - (block.get() + start)));
            start = static_cast<size_t>(newline - block.get()) + 1;
            return true;
        }
        size_t kept = end - start;
        if (!ReadOn()) {
            // The last line may lack its newline.
            if (kept == 0)
                return false;
            block[end] = '\0';
            line = CharSpanC(block.get() + start, static_cast<unsigned>(kept));
            start = end;
            return true;
        }
        searched = start + kept;
    }
}
