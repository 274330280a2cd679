// What a folder's index file needs of its folder: the storage's name and
// time, the lock, the message list, whether a line's counts still fit
// the storage, and for a folder that keeps records (see IndexRecordC) the
// stamp of its storage and its messages made from records.  The folder
// implements it; the index knows no more of it.
#ifndef QRV_MAILSTORE_INDEXEDFOLDERC_H
#define QRV_MAILSTORE_INDEXEDFOLDERC_H

#include <ctime>

class IndexRecordC;
class IndexStampC;
class MsgC;
class MsgListC;
class StringC;
enum class StampFit;

// How far a record is checked against the storage before a message is
// made from it.
enum class RecordCheck { Stamp, Storage };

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
    // Grows whenever a message leaves the list or joins it anywhere but at
    // its end (see FolderC::ListReshapes).
    virtual unsigned long ListReshapes() const = 0;
    // See FolderC::IndexCountsFit.
    virtual bool IndexCountsFit(MsgC* message, long bytes, long lines) = 0;

    // Whether the index holds records, with a stamp line first, rather
    // than the lines of the first form.
    virtual bool KeepsIndexRecords() const = 0;
    // The stamp of the storage as the message list knows it whole; false
    // when the list may not hold all of it (the stamp then proves nothing).
    virtual bool StampStorage(IndexStampC& stamp) = 0;
    // How the storage stands to a stamp read from the index.
    virtual StampFit FitsStamp(const IndexStampC& stamp) = 0;
    // A message made from its record, numbered number; null when the
    // record does not fit the storage.  With RecordCheck::Storage the
    // storage is read to see that the record starts a message of it; with
    // RecordCheck::Stamp the stamp has proven the storage unchanged since
    // the records were written, and only the record itself is looked at.
    virtual MsgC* MsgFromRecord(const IndexRecordC& record, int number, RecordCheck check) = 0;
    // Keeps the storage open between paired calls, so that writing every
    // record (which may read a little of each message) opens it once.
    virtual void KeepStorageOpen(bool keep) = 0;

protected:
    ~IndexedFolderC() = default;
};

#endif
