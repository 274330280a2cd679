// Writes a file through a stream where most of what goes out already stands
// in other files: a folder's kept messages on a save.  Ranges that follow
// each other in one file go out as one; a long range by the kernel's copy
// between files where it can (no pass through this process's memory), a
// short one through the stream, as bytes of the process's own do.  What
// the kernel will not copy goes through the stream as well: whatever the
// route, a range goes out whole or the writer says it failed.
#ifndef QRV_FOUNDATION_RANGEWRITERC_H
#define QRV_FOUNDATION_RANGEWRITERC_H

#include <cstdio>
#include <memory>
#include <sys/types.h>

class RangeWriterC {
public:
    // Everything that goes out goes at the end of out's file, and only
    // through this writer while it lives.
    explicit RangeWriterC(FILE* out) : out(out) {}
    RangeWriterC(const RangeWriterC&) = delete;
    RangeWriterC& operator=(const RangeWriterC&) = delete;

    // The bytes of the file open as fd from start to end go out next.
    // False with errno set when a range before it failed to go out.
    bool Range(int fd, off_t start, off_t end);
    // The bytes go out next; false with errno set on a failure.
    bool Write(const char* data, size_t length);
    // Everything so far has gone out; false with errno set on a failure.
    bool Flush();
    // Where the next byte goes.
    off_t Position();
    // out with everything so far gone out, for writing to directly; null
    // with errno set on a failure.
    FILE* Stream();

private:
    bool ThroughBuffer(int from, off_t start, off_t end);
    bool ThroughKernel(int from, off_t start, off_t end);

    FILE* out;
    std::unique_ptr<char[]> buffer;
    bool kernelRefuses = false;
    off_t written = -1;  // where out stands after what went out; -1: to be asked
    int pendingFd = -1;
    off_t pendingStart = 0;
    off_t pendingEnd = 0;
};

#endif
