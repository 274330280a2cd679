// What a folder's index file needs of its folder: the storage's name and
// time, the lock, the message list and whether a line's counts still fit
// the storage.  The folder implements it; the index knows no more of it.
#ifndef QRV_MAILSTORE_INDEXEDFOLDERC_H
#define QRV_MAILSTORE_INDEXEDFOLDERC_H

#include <ctime>

class MsgC;
class MsgListC;
class StringC;

class IndexedFolderC {
public:
    // The folder's file or directory name.
    virtual const StringC& StorageName() const = 0;
    virtual bool IsInBox() const = 0;
    virtual bool IsWritable() const = 0;
    // On a server: its messages keep no index lines.
    virtual bool IsRemote() const = 0;
    virtual bool Lock(bool lock) = 0;
    virtual time_t ModTime() = 0;
    virtual MsgListC& Messages() = 0;
    // See FolderC::IndexCountsFit.
    virtual bool IndexCountsFit(MsgC* message, long bytes, long lines) = 0;

protected:
    ~IndexedFolderC() = default;
};

#endif
