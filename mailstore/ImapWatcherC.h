// What a connection tells the folders of its mailboxes: the untagged
// counts and flags while a folder's mailbox is the selected one, the end
// of each reply, each SELECT of the mailbox and the connection's own
// end.  The IMAP folder listens; the connection needs nothing more of it.
#ifndef QRV_MAILSTORE_IMAPWATCHERC_H
#define QRV_MAILSTORE_IMAPWATCHERC_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

class ImapWatcherC {
public:
    // The mailbox whose replies this watcher hears.
    virtual const StringC& WatchedMailbox() const = 0;
    virtual void ServerExpunged(int number) = 0;
    virtual void ServerExists(int count) = 0;
    virtual void ServerRecent(int count) = 0;
    // An untagged FETCH gave the FLAGS list of the message numbered number.
    virtual void ServerFlags(int number, const StringC& flags) = 0;
    // A reply has ended (its tagged line came, or the connection went).
    virtual void RepliesEnded() = 0;
    // After any SELECT of the mailbox, with that command's replies.
    virtual void MailboxSelected(const StringListC& replies) = 0;
    // The link broke: no reply to a request sent on it will come, on
    // this link or on any later one.
    virtual void LinkLost() = 0;
    // The connection is being deleted.
    virtual void ConnectionGone() = 0;

protected:
    ~ImapWatcherC() = default;
};

#endif
