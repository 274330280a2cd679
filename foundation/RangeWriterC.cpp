#include "foundation/RangeWriterC.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// A range shorter than this is read into the gathered bytes: one read costs
// less than the kernel's copy and the stream's flush and seek around it.
static const off_t kernelCopyMin = 1 << 16;
// The short ranges and own bytes gathered before they go to the stream in
// one write: a save that adds a status line to every message writes a few
// short pieces per message.
static const size_t gatherSize = 1 << 20;
// What went out is handed on to the disk after every so many bytes: the
// writer's callers sync the file once it is complete (a save, an append),
// and the sync then waits only for the last of it, not for all.
static const off_t handOnEvery = 8 << 20;

bool RangeWriterC::Drain()
{
    size_t length = gathered;
    gathered = 0;
    return length == 0 || std::fwrite(buffer.get(), 1, length, out) == length;
}

bool RangeWriterC::Gather(const char* data, size_t length)
{
    if (!buffer)
        buffer.reset(new char[gatherSize]);
    while (length > 0) {
        if (gathered == gatherSize && !Drain())
            return false;
        size_t piece = std::min(length, gatherSize - gathered);
        std::memcpy(buffer.get() + gathered, data, piece);
        gathered += piece;
        data += piece;
        length -= piece;
    }
    return true;
}

bool RangeWriterC::ThroughBuffer(int from, off_t start, off_t end)
{
    if (held) {
        if (const char* at = held(from, start, static_cast<size_t>(end - start)))
            return Gather(at, static_cast<size_t>(end - start));
    }
    if (!buffer)
        buffer.reset(new char[gatherSize]);
    while (start < end) {
        if (gathered == gatherSize && !Drain())
            return false;
        size_t want = static_cast<size_t>(std::min<off_t>(gatherSize - gathered, end - start));
        ssize_t got = pread(from, buffer.get() + gathered, want, start);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // The file ends before the range does.
            if (got == 0)
                errno = EIO;
            return false;
        }
        gathered += static_cast<size_t>(got);
        start += got;
    }
    return true;
}

bool RangeWriterC::ThroughKernel(int from, off_t start, off_t end)
{
    if (!Drain() || std::fflush(out) != 0)
        return false;
    int to = fileno(out);
    while (start < end) {
        ssize_t n = copy_file_range(from, &start, to, nullptr, static_cast<size_t>(end - start), 0);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        // The kernel refuses copies it will not make (into a file open for
        // appending, between file systems of different kinds, on an older
        // kernel...): the rest goes through the buffer, here and for every
        // later range.  Where the files themselves fail, the buffer's reads
        // and writes fail too and say why.
        kernelRefuses = true;
        break;
    }
    // The file grew behind the stream's back: its position is set anew.
    if (fseeko(out, 0, SEEK_END) != 0)
        return false;
    return start == end || ThroughBuffer(from, start, end);
}

bool RangeWriterC::Range(int fd, off_t start, off_t end)
{
    if (end <= start)
        return true;
    if (fd == pendingFd && start == pendingEnd) {
        pendingEnd = end;
        return true;
    }
    if (!Settle())
        return false;
    pendingFd = fd;
    pendingStart = start;
    pendingEnd = end;
    return true;
}

bool RangeWriterC::Write(const char* data, size_t length)
{
    if (!Settle() || !Gather(data, length))
        return false;
    if (written >= 0)
        written += static_cast<off_t>(length);
    return true;
}

bool RangeWriterC::Settle()
{
    if (pendingFd < 0)
        return true;
    int from = pendingFd;
    pendingFd = -1;
    off_t length = pendingEnd - pendingStart;
    bool ok = length < kernelCopyMin || kernelRefuses ? ThroughBuffer(from, pendingStart, pendingEnd)
                                     : ThroughKernel(from, pendingStart, pendingEnd);
    if (written >= 0)
        written = ok ? written + length : -1;
    return ok && HandOn(length);
}

bool RangeWriterC::HandOn(off_t length)
{
    notHandedOn += length;
    if (notHandedOn < handOnEvery)
        return true;
    notHandedOn = 0;
    if (!Drain() || std::fflush(out) != 0)
        return false;
    // Only a start of the disk's writing, which the later sync waits for:
    // where the file system cannot, the sync writes it all.
    sync_file_range(fileno(out), 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

bool RangeWriterC::Flush()
{
    return Settle() && Drain();
}

FILE* RangeWriterC::Stream()
{
    if (!Flush())
        return nullptr;
    // What the caller writes is not counted here.
    written = -1;
    return out;
}

off_t RangeWriterC::Position()
{
    // Asking the stream costs a system call; counting costs nothing.
    if (written < 0)
        written = ftello(out) + static_cast<off_t>(gathered);
    return written + (pendingFd >= 0 ? pendingEnd - pendingStart : 0);
}
