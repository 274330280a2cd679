// A message of a directory folder: one file that holds exactly the header
// block, an empty line and the body.  It reads like a file message over the
// whole file; its number is the file's number (negative for a deleted
// message, whose name begins with a comma).  The file's size and identity
// are remembered when it is read, so that a file another program rewrote
// or replaced is noticed before its stale counts are used.
#ifndef QRV_MAILSTORE_MHMSGC_H
#define QRV_MAILSTORE_MHMSGC_H

#include "mailstore/FileMsgC.h"

#include <sys/stat.h>

class MhMsgC : public FileMsgC {
public:
    MhMsgC(FolderC* folder, const char* fileName, int number, bool deleteFile);

    // The file is no longer the one that was read: its inode, size or
    // modification time (to the nanosecond) differ, or it is gone.
    bool FileChanged() const;
    // The size of the file as read.
    long FileSize() const { return static_cast<long>(fileStatus.st_size); }

private:
    struct stat fileStatus = {};
};

#endif
