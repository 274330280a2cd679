// The messages a folder that keeps index records takes from them instead
// of reading its storage: one per record, in file order, up to the first
// record that is not whole or that the storage does not hold.
#ifndef QRV_MAILSTORE_RECORDEDMESSAGES_H
#define QRV_MAILSTORE_RECORDEDMESSAGES_H

#include <sys/types.h>

class IndexedFolderC;
enum class StampFit;

struct RecordedMessagesC {
    // Every record read could serve, and the last message ends where a
    // message may; false, the messages appended to be dropped again, when
    // the index cannot serve.
    bool ok = true;
    // Where the scan of the rest of the storage starts.
    long scanFrom = 0;
    // Where the records taken end in the index file.
    long end = 0;
};

// Appends to the folder's list a message of every record of the index
// file open as fd from firstEntry on that lies within the stamped size of
// the storage, which fits its stamp as fit says (Same or Grown).  Every
// record must be whole, hash and counts; in a storage that grew each must
// start a message of it (MsgFromRecord).
RecordedMessagesC TakeRecordedMessages(IndexedFolderC& folder, int fd, long firstEntry,
                                       StampFit fit, off_t stampedSize);

#endif
