#include "foundation/RangeWriterC.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

// A range shorter than this goes through the stream: one read into its
// buffer costs less than the kernel's copy and the stream's flush and seek
// around it.
static const off_t kernelCopyMin = 1 << 16;
static const size_t bufferSize = 1 << 16;

bool RangeWriterC::ThroughBuffer(int from, off_t start, off_t end)
{
    if (!buffer)
        buffer.reset(new char[bufferSize]);
    while (start < end) {
        size_t want = static_cast<size_t>(std::min<off_t>(bufferSize, end - start));
        ssize_t got = pread(from, buffer.get(), want, start);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // The file ends before the range does.
            if (got == 0)
                errno = EIO;
            return false;
        }
        if (std::fwrite(buffer.get(), 1, static_cast<size_t>(got), out) != static_cast<size_t>(got))
            return false;
        start += got;
    }
    return true;
}

bool RangeWriterC::ThroughKernel(int from, off_t start, off_t end)
{
    if (std::fflush(out) != 0)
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
    if (!Flush())
        return false;
    pendingFd = fd;
    pendingStart = start;
    pendingEnd = end;
    return true;
}

bool RangeWriterC::Write(const char* data, size_t length)
{
    if (!Flush() || (length > 0 && std::fwrite(data, 1, length, out) != length))
        return false;
    if (written >= 0)
        written += static_cast<off_t>(length);
    return true;
}

bool RangeWriterC::Flush()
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
    return ok;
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
        written = ftello(out);
    return written + (pendingFd >= 0 ? pendingEnd - pendingStart : 0);
}
