// A folder that is a mailbox on an IMAP server.  The server holds the
// messages and their flags; the folder keeps one ImapMsgC per message,
// known by its sequence number, with no index file and no lock.  Headers
// come in one pipelined request while the folder is scanned, bodies later
// on demand.
//
// Sequence numbers move whenever any client expunges.  The folder follows
// every untagged EXPUNGE and EXISTS the connection reads while its mailbox
// is selected, and after each SELECT it checks that its numbering still
// holds (UIDVALIDITY, the count, the UID of its last message); when it does
// not, no message of the folder is sent another command by number until
// the folder has been read again.
#ifndef QRV_MAILSTORE_IMAPFOLDERC_H
#define QRV_MAILSTORE_IMAPFOLDERC_H

#include "mailstore/FolderC.h"
#include "mailstore/ImapMsgOwnerC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/ImapWatcherC.h"

#include <memory>
#include <vector>

class ImapMsgC;
class ImapSequenceC;

class ImapFolderC : public FolderC, public ImapMsgOwnerC, public ImapWatcherC {
public:
    // With create, a missing mailbox is made; the opened flag tells whether
    // the folder is usable.
    ImapFolderC(const char* name, bool create);
    // Deletes the mailbox when the remove-storage flag is set.
    ~ImapFolderC() override;

    // Selects the mailbox and fetches every message's flags, size and
    // header block.
    bool Scan() override;
    // Asks the server for news; true when new messages arrived that the
    // server counts as recent.
    bool NewMail() override;
    // Expunges the deleted messages.
    bool Save() override;
    // COPY from a mailbox on the same server, else APPEND of the text;
    // false, shown to the user, when the server refused.
    bool AddMsg(MsgC* message) override;
    bool AddFile(HeaderC* headers, const char* bodyFile) override;

    // Selects the mailbox before a new-mail check on activation; false,
    // shown to the user, when that cannot be done.
    bool SelectChecked();

    // Stores a message that exists only here (a decrypted form of one of
    // the folder's messages) on the server, so that the original may be
    // deleted; false, shown to the user, when the server refused it.
    bool StoreLocalMsg(MsgC* message);
    bool StoreReplacement(MsgC* message) override { return StoreLocalMsg(message); }
    bool ReadyToActivate() override { return SelectChecked(); }

    // ---- For the folder's messages.
    FolderC* AsFolder() override { return this; }
    ImapFolderC* AsImapFolder() override { return this; }
    bool HasConnection() const override { return connection != nullptr; }
    bool SelectFor(const ImapMsgC* message) override;
    bool InPipeline() const override { return pipelineOpen; }
    ImapFetchStateC& Pipeline() override { return pipeline; }
    void PipelineFailed(const StringC& status) override;
    void HeaderFetchRefused(const StringC& status) override;
    void LoadAfterPipeline(ImapMsgC* message) override { waitingForPipeline.push_back(message); }

    // ---- From the connection, while the mailbox is the selected one.
    const StringC& WatchedMailbox() const override { return mailbox; }
    void ServerExpunged(int number) override;
    void ServerExists(int count) override;
    void ServerRecent(int count) override;
    // Another client's flags, or the server's answer to a STORE, are the
    // message's flags now.
    void ServerFlags(int number, const StringC& flags) override;
    // A reply has ended (its tagged line came, or the connection went):
    // the messages after expunged ones take their new numbers.
    void RepliesEnded() override;
    // After any SELECT of the mailbox: its count, UIDVALIDITY and access,
    // and whether the folder's numbering still holds.
    void MailboxSelected(const StringListC& replies) override;
    // The link broke: the header request sent on it is over.
    void LinkLost() override;
    // The connection is being deleted.
    void ConnectionGone() override;

    StringC host;
    StringC mailbox;
    ImapServerC* connection = nullptr;  // shared, not owned

    // Whether the connect of this open was refused (by the server, which
    // has been shown, or by the user); for the in-box, until its scan.
    bool ConnectRefused() const { return connectRefused; }

private:
    bool connectRefused = false;

    // Takes the host's connection when there is none yet, or connects it
    // again when its link was given up; false when it cannot connect.
    bool Connect();
    void ReportNotSelected();
    bool ScanMailbox();
    // Runs SELECT; false when it could not be run or was refused.
    bool SelectMailbox(StringListC& replies);
    // Selects the mailbox when another one is selected, naming that one in
    // previous; false when the command could not be run.
    bool SelectIfNeeded(StringC& previous);
    bool Reselect(const StringC& previous);
    bool NumberingHolds(int count, unsigned long validity);
    void ReadReplies(const StringListC& replies, bool fromSelect);
    // Reads the messages the server counts beyond the known ones.
    bool ReadNewMsgs();
    // Makes and appends the message numbered n; null, with the user told,
    // when the server refused this header and the ones before it, so that
    // the rest is not asked for.  lost tells that the link broke meanwhile;
    // a message whose header did not come then is not kept (null).
    ImapMsgC* ReadMsg(int n, bool& lost);
    // ReadMsg, going on after a lost link on the new one, when the user
    // asked for one: the rest is asked for there, message n again when
    // its header did not come.  Null when the read ends at n.
    ImapMsgC* ReadMsgOnLink(int n);
    // After a lost link, on the new one: selects the mailbox and sends the
    // header request again from message from on.  False when there is no
    // new link or the folder's numbering no longer holds.
    bool ResumeHeaders(int from);
    // The read stopped at a lost link before every message came: says how
    // far it got.
    void ReportCutRead();
    // Drops the messages other clients expunged, with their rows.
    void PurgeExpunged();
    // Drains the pipelined request, then runs what waited for it.
    void EndPipeline();
    // Joins the message/partial pieces read during the pipelined request.
    void JoinDeferredPieces();
    int KnownCount() const;
    // The IMAP messages that still have a number, in list order.
    std::vector<ImapMsgC*> KnownMsgs() const;
    ImapMsgC* LastKnownMsg() const;
    // The message numbered number now, or null.
    ImapMsgC* MsgNumbered(int number) const;
    // Stores the marks the user changed that the server has not taken yet;
    // the number of messages whose marks stay pending.
    int StorePendingFlags();
    // APPENDs the message's header lines, a blank line and its body.
    bool AppendMsg(MsgC* message);
    // The tagged status of the last reply is OK; otherwise shows what.
    bool ServerAccepted(const StringListC& replies, const StringC& what);
    // False, shown to the user, while a header request is being answered.
    bool ReadyForCommand();
    // After a change on the server: read what arrived, or read again.
    void Refresh();

    ImapFetchStateC pipeline;  // request pending, last message, tag
    bool pipelineOpen = false;
    bool linkLost = false;  // since the last message was asked for
    int serverCount = 0;  // messages the server reported
    int recentCount = 0;  // recent messages reported since the last check
    unsigned long uidValidity = 0;
    bool numberingLost = false;  // read again before any command by number
    bool anyExpunged = false;
    StringC refusal;  // the tagged line of a refused header fetch
    int refusedInARow = 0;
    static constexpr int refusalsToStop = 3;
    // While a reply's EXPUNGEs arrive: the messages by number.
    std::unique_ptr<ImapSequenceC> sequence;
    std::vector<MsgC*> deferredPieces;
    std::vector<ImapMsgC*> waitingForPipeline;
};

#endif
