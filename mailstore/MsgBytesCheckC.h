// Which state of a folder file the checks of its messages' own bytes were
// made against: a message checked while the file stays as it was then (the
// same file, size, modification and change times) needs no check again.
// The change time moves with every write to the file and cannot be set
// back, so a rewrite that keeps the size and puts the modification time
// back still counts as a change.
#ifndef QRV_MAILSTORE_MSGBYTESCHECKC_H
#define QRV_MAILSTORE_MSGBYTESCHECKC_H

#include <cstdint>
#include <sys/stat.h>

class MsgBytesCheckC {
public:
    // The number of the file's state as now, the file open as fd: the same
    // number as before while the file stays as it was, a new one once it
    // changed; 0 when it cannot be stated (no check holds then).
    uint64_t StateOf(int fd)
    {
        struct stat now;
        if (fstat(fd, &now) != 0)
            return 0;
        if (!Same(now)) {
            seen = now;
            ++state;
        }
        return state;
    }

    // The file's size in the state last numbered.
    off_t Size() const { return seen.st_size; }

private:
    bool Same(const struct stat& now) const
    {
        return state != 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino &&
               now.st_size == seen.st_size && now.st_mtim.tv_sec == seen.st_mtim.tv_sec &&
               now.st_mtim.tv_nsec == seen.st_mtim.tv_nsec &&
               now.st_ctim.tv_sec == seen.st_ctim.tv_sec &&
               now.st_ctim.tv_nsec == seen.st_ctim.tv_nsec;
    }

    struct stat seen = {};
    uint64_t state = 0;
};

#endif
