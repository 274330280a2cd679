// What a complete copy records of its target just before a copy back cuts
// the target to the copy's length: the target's length and last bytes, so
// that a stop between the cut and the copy's mark still tells the next
// start whether the target was cut.  The record is a small synced file of
// the copy's own beside it, which every file system can hold, named for
// the copy and holding the copy's inode and length, so that a record left
// beside an earlier copy of that name is never taken for this one's.
// Older versions kept it in an extended attribute of the copy; such a
// record is still read.
#ifndef QRV_MAILSTORE_CUTRECORDC_H
#define QRV_MAILSTORE_CUTRECORDC_H

#include "foundation/StringC.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

class CutRecordC {
public:
    // Records the target open as targetFd, length bytes long, beside the
    // copy open as copyFd.  Where the record cannot be made (traced), a
    // stop between the cut and the mark leaves the copy only named.
    static void Write(const StringC& copy, int copyFd, int targetFd, off_t length);
    // Whether the record beside copy, whose status is copyStatus, tells
    // that target was cut to the copy's length; false without a record.
    static bool TellsCut(const StringC& copy, const struct stat& copyStatus,
                         const StringC& target);
    // Removes the record file beside copy.
    static void Remove(const StringC& copy);
    // Removes an older version's record, kept in the copy's attribute.
    static void RemoveOlder(const StringC& copy);

private:
    // Reads "<length> <tail>"; false when text is no record.
    bool Parse(const std::string& text);
    // The record of the copy: the user's own file beside it that names
    // it, or else the attribute of an older version.
    bool Read(const StringC& copy, const struct stat& copyStatus);
    // Whether fd, of size bytes, still holds the tail just before length.
    bool EndsAsRecorded(int fd, off_t size) const;
    bool TargetWasCut(const StringC& target, off_t copyLength) const;

    off_t length = 0;
    std::string tail;  // the bytes just before length, up to tailSize
};

#endif
