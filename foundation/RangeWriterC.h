// Writes a file through a stream where most of what goes out already stands
// in other files: a folder's kept messages on a save.  Ranges that follow
// each other in one file go out as one; a long range by the kernel's copy
// between files where it can (no pass through this process's memory), a
// short one, and bytes of the process's own, gathered in a buffer that goes
// to the stream in one write when full.  What the kernel will not copy goes
// through the buffer as well: whatever the route, a range goes out whole or
// the writer says it failed.  What went out is handed on to the disk as the
// writing goes on, for the sync that follows it.  Where the caller read the
// bytes of a range just before (to check them), it may hand them over
// instead of having them read again.
#ifndef QRV_FOUNDATION_RANGEWRITERC_H
#define QRV_FOUNDATION_RANGEWRITERC_H

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <sys/types.h>

class RangeWriterC {
public:
    // The length bytes of the file open as fd from start where the caller
    // holds them all in memory (valid until it is asked again), else null.
    using HeldBytesT = std::function<const char*(int fd, off_t start, size_t length)>;

    // Everything that goes out goes at the end of out's file, and only
    // through this writer while it lives.  A short range that held gives
    // is copied from there.
    explicit RangeWriterC(FILE* out, HeldBytesT held = nullptr) : out(out), held(std::move(held))
    {
    }
    RangeWriterC(const RangeWriterC&) = delete;
    RangeWriterC& operator=(const RangeWriterC&) = delete;

    // The bytes of the file open as fd from start to end go out next.
    // False with errno set when a range before it failed to go out.
    bool Range(int fd, off_t start, off_t end);
    // The bytes go out next; false with errno set on a failure.
    bool Write(const char* data, size_t length);
    // Everything so far has gone out to the stream; false with errno set on
    // a failure.  What was given goes out only by this (or Stream).
    bool Flush();
    // Where the next byte goes.
    off_t Position();
    // out with everything so far gone out, for writing to directly; null
    // with errno set on a failure.
    FILE* Stream();

private:
    // The pending range goes out; false with errno set on a failure.
    bool Settle();
    // The gathered bytes go to the stream.
    bool Drain();
    bool Gather(const char* data, size_t length);
    bool ThroughBuffer(int from, off_t start, off_t end);
    bool ThroughKernel(int from, off_t start, off_t end);
    // Counts length more bytes gone out, and starts the disk's writing of
    // the file when enough have; false with errno set when the stream
    // could not be flushed.
    bool HandOn(off_t length);

    FILE* out;
    HeldBytesT held;
    std::unique_ptr<char[]> buffer;
    size_t gathered = 0;  // bytes in buffer, not yet gone to the stream
    bool kernelRefuses = false;
    off_t written = -1;  // where out stands after what went out; -1: to be asked
    int pendingFd = -1;
    off_t pendingStart = 0;
    off_t pendingEnd = 0;
    off_t notHandedOn = 0;  // bytes gone out since the disk's writing last started
};

#endif
