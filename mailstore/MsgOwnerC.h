// What a message tells the folder that holds it: its status changes,
// deletions and new numbers, its index line to rewrite, and the pool that
// keeps the texts of messages whose header lines are let go.  The folder
// implements it and hands itself to each message it makes, so a message
// needs nothing else of the folder.
#ifndef QRV_MAILSTORE_MSGOWNERC_H
#define QRV_MAILSTORE_MSGOWNERC_H

#include <cstdint>

class FolderC;
class MsgC;
class TextPoolC;

class MsgOwnerC {
public:
    // The folder itself, for those who ask a message where it lives.
    virtual FolderC* AsFolder() = 0;
    virtual bool IsWritable() const = 0;
    // Writes the message's line again at its index offset.
    virtual bool RewriteIndexEntry(MsgC* message) = 0;
    // A status change, a deletion, an undeletion; each marks the folder
    // changed.
    virtual void MsgStatusChanged() = 0;
    virtual void MsgDeleted(MsgC* message) = 0;
    virtual void MsgUndeleted(MsgC* message) = 0;
    // A message's number changed.
    virtual void NumberChanged() = 0;
    // The status word of a message that the folder's counts hold changed
    // (see MsgC::InCounts).
    virtual void CountedStatusChanged(uint32_t was, uint32_t now) = 0;
    // The message is being destroyed: it leaves the folder.
    virtual void MsgGone(MsgC* message) = 0;
    virtual TextPoolC& ListTexts() = 0;

protected:
    ~MsgOwnerC() = default;
};

#endif
