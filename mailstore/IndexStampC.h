// The first line of a folder index file of the record form: the proof that
// the folder file is still the one the records describe.  It names the
// file (device and inode), its size, modification and change times and
// the time zone the dates were read in, and a hash of the file's first and
// last bytes up to that size.  An unchanged file fits it whole: a write in
// place moves the change time even when the modification time is put
// back.  A file that only grew keeps its first bytes, the bytes before the
// old end and its inode, and fits up to the old end, so only the new mail
// is read; its middle may still have been rewritten, which the records'
// own check finds (FolderIndexC).  Anything else is stale.  The line has a
// fixed width and is rewritten in place.
#ifndef QRV_MAILSTORE_INDEXSTAMPC_H
#define QRV_MAILSTORE_INDEXSTAMPC_H

#include "foundation/CharSpanC.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

enum class StampFit { Same, Grown, Stale };

class IndexStampC {
public:
    // The length of the line, newline included.
    static constexpr unsigned lineLength = 160;

    // The stamp of the file open on fd, whose status is status; false when
    // its bytes cannot be read (the stamp then proves nothing).
    bool Take(int fd, const struct stat& status);
    // How the file open on fd stands to the stamp.
    StampFit Fit(int fd) const;

    // A stamp that proves nothing, for an index whose folder file was not
    // known whole when it was written.
    void Clear() { proves = false; }
    bool Proves() const { return proves; }
    off_t Size() const { return static_cast<off_t>(size); }

    void Format(std::string& out) const;
    // False when line (without its newline) is no stamp line of this form.
    bool Parse(const CharSpanC& line);
    // Whether line begins as a stamp line does, of this form or an older
    // one: an index of the record form.
    static bool IsStampLine(const CharSpanC& line);

private:
    static uint64_t HashWindows(int fd, off_t size, bool& ok);
    static int LocalZone();

    bool proves = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    uint64_t seconds = 0;
    uint64_t nanoseconds = 0;
    uint64_t changeSeconds = 0;
    uint64_t changeNanoseconds = 0;
    uint64_t zone = 0;
    uint64_t hash = 0;
};

#endif
