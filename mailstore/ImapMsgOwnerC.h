// What an IMAP message asks of its folder: the mailbox selected for its
// commands, the folder's pipelined header request while a scan reads it,
// and the folder itself.  The IMAP folder implements it and hands itself
// to each message it makes, so the message needs nothing else of it.
#ifndef QRV_MAILSTORE_IMAPMSGOWNERC_H
#define QRV_MAILSTORE_IMAPMSGOWNERC_H

class FolderC;
class ImapFolderC;
class ImapMsgC;
class StringC;
struct ImapFetchStateC;

class ImapMsgOwnerC {
public:
    // The folder as a folder (its busy count, its notifications), and as
    // the IMAP folder that a copy on the same server selects.
    virtual FolderC* AsFolder() = 0;
    virtual ImapFolderC* AsImapFolder() = 0;
    // The folder still has its connection; it forgets one that went away.
    virtual bool HasConnection() const = 0;
    // Makes the mailbox the selected one; false when that fails or when
    // the message's number cannot be trusted any more.
    virtual bool SelectFor(const ImapMsgC* message) = 0;
    // The pipelined header request is being read: a message made now
    // reads its header from it.
    virtual bool InPipeline() const = 0;
    virtual ImapFetchStateC& Pipeline() = 0;
    // A header read of the request failed; status holds the tagged line
    // when that ended it.
    virtual void PipelineFailed(const StringC& status) = 0;
    // The server refused a message's own header fetch (status is its
    // tagged line): the scan under way stops there.
    virtual void HeaderFetchRefused(const StringC& status) = 0;
    // The message's external headers are fetched once the request is
    // drained.
    virtual void LoadAfterPipeline(ImapMsgC* message) = 0;

protected:
    ~ImapMsgOwnerC() = default;
};

#endif
