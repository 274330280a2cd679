// A single-file folder's file as the folder last saw and read it: the
// file's status (the new-mail check's reference), where the last read of
// it ended with the bytes just before (a save replaces only a file that
// still ends so), whether that read stopped short at an error, and what
// the folder's own appends did to it (one that found the file as read
// closed the last body read; growth that is such an append alone needs no
// check of what the file held before).
#ifndef QRV_MAILSTORE_READSTATEC_H
#define QRV_MAILSTORE_READSTATEC_H

#include "foundation/StringC.h"

#include <string>
#include <sys/stat.h>

class ReadStateC {
public:
    // The file's status as last seen.
    const struct stat& SeenStatus() const { return status; }
    // Takes now as the status last seen.
    void Seen(const struct stat& now) { status = now; }
    // Takes the file's status afresh; a file that cannot be stated counts
    // as empty.
    void Look(const StringC& name);
    // Whether now is the same file, of the same size, last changed at the
    // same time, as last seen.
    bool Unchanged(const struct stat& now) const;

    // Notes that the file, open as fd, was read up to end.
    void ReadTo(int fd, off_t end);
    // Notes that a read stopped at an error, short of the file's end.
    void ReadFailed() { incomplete = true; }
    // Notes the file as it is now, read whole: its status and its end
    // (the end stays when the file cannot be opened).  What a save leaves.
    void ReadWhole(const StringC& name);
    // The last read stopped short of the file's end.
    bool Incomplete() const { return incomplete; }
    // The file still ends where it was last read, with the same bytes; a
    // missing file is as read when nothing was read of it.
    bool FileAsRead(const StringC& name) const;
    // Whether a body that ends at bodyEnd may have gone on since it was
    // read: it ran to the read's end and no append closed it.
    bool BodyMayGoOn(off_t bodyEnd) const { return !lastBodyClosed && bodyEnd + 1 >= end; }

    // What the file is just before an append of the folder's own.
    struct BeforeAppendC {
        bool asRead = false;
        bool asSeen = false;
    };
    BeforeAppendC BeforeAppend(const StringC& name) const;
    // Notes that the append that found the file as before succeeded.
    void Appended(const BeforeAppendC& before, const StringC& name);
    // Whether now is the file as the folder's own last append to the file
    // as last seen left it; that append is forgotten.
    bool TakeOwnAppend(const struct stat& now);

private:
    struct stat status = {};
    off_t end = 0;
    std::string tail;
    bool incomplete = false;
    // An append of the folder's began the message after the last one read,
    // which therefore ended where it was read to.
    bool lastBodyClosed = false;
    // The file's status after such an append (st_ino 0: none).
    struct stat ownAppend = {};
};

#endif
