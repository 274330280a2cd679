#include "mailstore/IndexStampC.h"

#include "mailstore/IndexHash.h"

#include <ctime>
#include <unistd.h>

// The bytes at both ends that the hash covers.
static constexpr off_t windowBytes = 4096;

static const char stampWord[] = "QRVIDX 4 ";
// The stamps of indexes whose records are read for their statuses only:
// those of 2 are hashed otherwise, and those of 3 were made when a
// message's header block ran on to its first empty line whatever stood in
// it, so their extents may not be the message's.
static const char* const olderStampWords[] = {"QRVIDX 3 ", "QRVIDX 2 "};

uint64_t IndexStampC::HashWindows(int fd, off_t fileSize, bool& ok)
{
    unsigned char head[windowBytes], tail[windowBytes];
    off_t headBytes = fileSize < windowBytes ? fileSize : windowBytes;
    off_t tailStart = fileSize - windowBytes > headBytes ? fileSize - windowBytes : headBytes;
    off_t tailBytes = fileSize - tailStart;
    ok = pread(fd, head, headBytes, 0) == headBytes &&
         (tailBytes == 0 || pread(fd, tail, tailBytes, tailStart) == tailBytes);
    uint64_t hash = IndexHash(indexHashStart, head, ok ? headBytes : 0);
    return IndexHash(hash, tail, ok ? tailBytes : 0);
}

// Dates without a zone were read in this one: another zone reads them
// otherwise.
int IndexStampC::LocalZone()
{
    tzset();
    return static_cast<int>(timezone / 60);
}

bool IndexStampC::Take(int fd, const struct stat& status)
{
    device = status.st_dev;
    inode = status.st_ino;
    size = static_cast<uint64_t>(status.st_size);
    seconds = static_cast<uint64_t>(status.st_mtim.tv_sec);
    nanoseconds = static_cast<uint64_t>(status.st_mtim.tv_nsec);
    changeSeconds = static_cast<uint64_t>(status.st_ctim.tv_sec);
    changeNanoseconds = static_cast<uint64_t>(status.st_ctim.tv_nsec);
    zone = static_cast<uint32_t>(LocalZone());
    bool ok = false;
    hash = HashWindows(fd, status.st_size, ok);
    proves = ok;
    return ok;
}

StampFit IndexStampC::Fit(int fd) const
{
    struct stat now;
    if (!proves || fstat(fd, &now) != 0 || now.st_dev != device || now.st_ino != inode ||
        static_cast<uint64_t>(now.st_size) < size ||
        zone != static_cast<uint32_t>(LocalZone()))
        return StampFit::Stale;
    bool grown = static_cast<uint64_t>(now.st_size) > size;
    // A file written again to its old size has another change time, even
    // with its modification time put back; one that grew has both anew,
    // and its old bytes decide.
    if (!grown && (static_cast<uint64_t>(now.st_mtim.tv_sec) != seconds ||
                   static_cast<uint64_t>(now.st_mtim.tv_nsec) != nanoseconds ||
                   static_cast<uint64_t>(now.st_ctim.tv_sec) != changeSeconds ||
                   static_cast<uint64_t>(now.st_ctim.tv_nsec) != changeNanoseconds))
        return StampFit::Stale;
    bool ok = false;
    if (HashWindows(fd, static_cast<off_t>(size), ok) != hash || !ok)
        return StampFit::Stale;
    return grown ? StampFit::Grown : StampFit::Same;
}

static void PutField(std::string& out, uint64_t value, int width)
{
    out += ' ';
    for (int i = width - 1; i >= 0; --i)
        out += "0123456789abcdef"[(value >> (4 * i)) & 15];
}

// The fields' widths; with the word, the mark and the blanks they make
// lineLength.
static const int fieldWidths[] = {16, 16, 16, 16, 8, 16, 8, 8, 16};

void IndexStampC::Format(std::string& out) const
{
    size_t start = out.size();
    out += stampWord;
    out += proves ? 'y' : 'n';
    const uint64_t values[] = {
        device, inode, size, seconds, nanoseconds, changeSeconds, changeNanoseconds, zone, hash};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        PutField(out, proves ? values[i] : 0, fieldWidths[i]);
    out.append(lineLength - 1 - (out.size() - start), ' ');
    out += '\n';
}

bool IndexStampC::IsStampLine(const CharSpanC& line)
{
    for (const char* older : olderStampWords)
        if (line.StartsWith(CharSpanC(older)))
            return true;
    return line.StartsWith(stampWord, sizeof stampWord - 1, 0, true);
}

bool IndexStampC::Parse(const CharSpanC& line)
{
    proves = false;
    if (line.length != lineLength - 1 ||
        !line.StartsWith(stampWord, sizeof stampWord - 1, 0, true))
        return false;
    unsigned at = sizeof stampWord - 1;
    char mark = line.data[at++];
    if (mark != 'y' && mark != 'n')
        return false;
    uint64_t* const values[] = {
        &device, &inode, &size, &seconds, &nanoseconds, &changeSeconds, &changeNanoseconds,
        &zone,   &hash};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        if (line.data[at++] != ' ')
            return false;
        uint64_t value = 0;
        for (int d = 0; d < fieldWidths[i]; ++d, ++at) {
            char c = line.data[at];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        *values[i] = value;
    }
    for (; at < line.length; ++at) {
        if (line.data[at] != ' ')
            return false;
    }
    proves = mark == 'y';
    return true;
}
