/*
 * Remembers how a folder's file looked and where reading it ended, and compares the file with that
 * later. Status comparisons notice any change of identity, size or time, while FileAsRead looks at
 * the size and the last bytes. BeforeAppend must be called before the folder appends and its
 * result handed to Appended afterwards.
 */
#include "mailstore/ReadStateC.h"

#include "foundation/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Enough of the last bytes read to tell a file whose end was rewritten.
static const size_t tailSize = 64;

// The bytes of fd just before end, as many as there are up to tailSize.
static std::string TailBefore(int fd, off_t end)
{
    // An end of 100 gives the 64 bytes from 36 on; an end of 10 gives all 10 from 0.
    off_t start = end > static_cast<off_t>(tailSize) ? end - static_cast<off_t>(tailSize) : 0;
    std::string tail(static_cast<size_t>(end - start), '\0');
    ssize_t got = tail.empty() ? 0 : pread(fd, &tail[0], tail.size(), start);
    tail.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return tail;
}

static bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void ReadStateC::Look(const StringC& name)
{
    if (stat(name.data, &status) != 0)
        status.st_size = 0;
}

bool ReadStateC::Unchanged(const struct stat& now) const
{
    return SameFile(now, status);
}

void ReadStateC::ReadTo(int fd, off_t readEnd)
{
    end = readEnd;
    tail = TailBefore(fd, readEnd);
    incomplete = false;
    lastBodyClosed = false;
}

void ReadStateC::ReadWhole(const StringC& name)
{
    Look(name);
    if (int fd = OpenRegularFile(name.data, O_RDONLY); fd >= 0) {
        ReadTo(fd, status.st_size);
        close(fd);
    }
}

bool ReadStateC::FileAsRead(const StringC& name) const
{
    int fd = OpenRegularFile(name.data, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT && end == 0;
    struct stat now;
    // The size must equal end exactly, so a file that has grown is not as read even if the old
    // bytes are intact.
    bool same = fstat(fd, &now) == 0 && now.st_size == end && TailBefore(fd, end) == tail;
    close(fd);
    return same;
}

ReadStateC::BeforeAppendC ReadStateC::BeforeAppend(const StringC& name) const
{
    BeforeAppendC before;
    before.asRead = FileAsRead(name);
    struct stat now;
    before.asSeen = stat(name.data, &now) == 0 && SameFile(now, status);
    return before;
}

void ReadStateC::Appended(const BeforeAppendC& before, const StringC& name)
{
    lastBodyClosed = lastBodyClosed || before.asRead;
    // If the file had already changed before the append, its new status would cover others'
    // changes too, so nothing is remembered.
    if (!before.asSeen || stat(name.data, &ownAppend) != 0)
        ownAppend = {};
}

bool ReadStateC::TakeOwnAppend(const struct stat& now)
{
    bool own = ownAppend.st_ino != 0 && SameFile(now, ownAppend);
    // Cleared whether it matched or not, so one append can explain only one change.
    ownAppend = {};
    return own;
}
