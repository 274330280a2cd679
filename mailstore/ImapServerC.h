// The connection to one IMAP server (RFC 3501), shared by every folder and
// message on that host: one tagged command per operation, the reply lines
// handed to the caller in a list.  The socket and the line reader under it
// are ImapTransportC's; the shapes of the replies are read by ImapReplies.
//
// The command operations return true when the command was written and its
// tagged status line was read, whatever that status says: the last entry of
// the replies is the status line without its tag ("OK ...", "NO ...",
// "BAD ..."), and callers judge it.  They return false when writing or
// reading failed.  A reply list keeps every line, identical ones too (the
// list is set to allow duplicates).  A reply that carries a literal is one entry holding the
// literal in its wire form ("{n}" CR LF and the bytes) and the rest of the
// reply after it.
//
// After an "OK" greeting the server is asked for its capabilities; when it
// offers STARTTLS, the connection turns to TLS (the server's certificate
// checked) before anything of the login is sent, and the capabilities are
// asked again; on port 993 ("host:993") TLS runs from the first byte.  A
// password goes only over TLS: a server that offers none (or whose offer
// was removed on the way) gets a LOGIN only where the user has agreed to
// that for the server (asked once, kept in the resource file), or where
// the server's address is a loopback one (a tunnel's end), and never while
// it announces LOGINDISABLED.  A login such a server refuses for want of
// encryption (RFC 5530, PRIVACYREQUIRED) is not sent again.  A certificate
// the checks refuse is shown to the user, who may trust that one
// certificate for the server (TrustedCertificates.h); a new connection
// then accepts it.
//
// User names, passwords and mailbox names go out as IMAP strings; the
// names kept here and handed back are the plain names.  The password stays
// in memory only and never appears in a trace.
//
// A lost link takes every request sent on it along: the folders hear of it
// (ImapWatcherC::LinkLost) before the user is asked to connect again, so
// nothing waits on the new link for a reply asked for on the old one.
//
// Untagged EXPUNGE, EXISTS and RECENT replies may come with any command;
// whichever command read them, they go at once to the folders watching
// the selected mailbox, so that message numbers never lag behind the
// server's.  After every SELECT, whoever sent it, the folders of that
// mailbox get its replies.  Untagged alerts go to the user, together, once
// the reply or the connect that brought them has ended (ImapAlertsC).
#ifndef QRV_MAILSTORE_IMAPSERVERC_H
#define QRV_MAILSTORE_IMAPSERVERC_H

#include "foundation/IntListC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "mailstore/ImapAlertsC.h"
#include "mailstore/ImapTransportC.h"

#include <vector>

class ImapWatcherC;

// The state of one folder's pipelined header fetch.
struct ImapFetchStateC {
    bool pending = true;   // the request is still to be sent
    int last = 0;          // the number of the folder's last message
    StringC tag;           // the tag of the outstanding request
    bool withUid = false;  // ask for each message's UID as well
};

class ImapServerC : public ImapTransportC {
public:
    StringC user;
    StringC password;
    int protocolLevel;  // 2 or 4
    bool connected;
    StringC selectedMailbox;
    // The words of the server's last CAPABILITY reply, blank-separated.
    StringC capabilities;

    // Connects at once; when that works, asks for the capabilities and
    // joins the registry.
    explicit ImapServerC(const StringC& host);
    ~ImapServerC() override;

    // Whether FindImapServer hands this connection out.
    bool IsRegistered() const;

    // Connects and logs in; true when the connection is usable.  Clears the
    // selected mailbox.
    bool Connect();
    // Connects again and has the shown folder re-read itself; true when the
    // connection is usable again.
    bool Reconnect();

    bool Noop(StringListC& replies);
    bool Login(const StringC& user, const StringC& password, StringListC& replies);
    bool Logout(StringListC& replies);
    // Records the capabilities and sets the protocol level.
    bool Capability();
    // Whether the CAPABILITY reply named capability (case ignored).
    bool HasCapability(const char* capability) const;
    // IMAP4rev1 servers know BODY[n.MIME] and UIDs.
    bool IsRev1() const { return HasCapability("IMAP4rev1"); }
    bool Create(const StringC& mailbox, StringListC& replies);
    bool Delete(const StringC& mailbox, StringListC& replies);
    bool Rename(const StringC& oldName, const StringC& newName, StringListC& replies);
    // Hands the replies to the mailbox's folders (ImapWatcherC::MailboxSelected).
    bool Select(const StringC& mailbox, StringListC& replies);
    bool Expunge(StringListC& replies);
    bool Copy(int number, const StringC& mailbox, StringListC& replies);
    // Replaces the message's flags by those of the status word.
    bool SetFlags(int number, unsigned status);
    // Adds (sign '+') or removes (sign '-') the flags of the status bits
    // given and leaves every other flag and keyword as it stands: "STORE n
    // +FLAGS (...)".  The server's untagged FETCH FLAGS reply reaches the
    // message through its folder.
    bool StoreFlags(int number, char sign, unsigned bits, StringListC& replies);
    // criteria are sent as given; literals in them ("{n}" CR LF and the
    // bytes) wait for the server's "+".  The numbers of "* SEARCH" lines go
    // to numbers and those lines leave the replies.
    bool Search(const StringC& criteria, IntListC& numbers, StringListC& replies);
    // Mailbox names matching pattern ("*" and "%" wildcards) go to names
    // and their lines leave the replies.  Lists with "FIND ALL.MAILBOXES",
    // and with LIST once the server has refused FIND.
    bool FindMailboxes(const StringC& pattern, StringListC& names, StringListC& replies);
    // True when the server lists mailbox (case ignored).
    bool MailboxExists(const StringC& mailbox);
    // Replaces each entry holding "*", "%" or "?" by the names it matches,
    // when it matches any.
    bool ExpandMailboxPatterns(StringListC& names, StringListC& replies);

    // One item of a message: the item's value goes to data (a literal with
    // its CR LF line ends made LF), its flags list to flags and the tagged
    // status line to status.  The items of the reply may come in any order.
    // False when no FETCH reply came (status then holds the refusal) or on
    // a failed read or write.
    bool Fetch(int number, const char* item, StringC& data, StringC& flags, StringC& status);
    // One message of a folder's pipelined header fetch; the first call
    // sends the request for every message up to state.last.  The items may
    // come in any order.  uid, when given, receives the message's UID (0
    // when the reply had none).  The folder reads the request's status
    // line with Drain.
    bool FetchHeaders(int number, ImapFetchStateC& state, int& size, StringC& header,
                      StringC& flags, StringC& status, unsigned long* uid = nullptr);
    // Reads lines until one begins with tag or a read fails.
    bool Drain(const StringC& tag);
    // A pipelined header request is still being answered: no other command
    // may be sent until it is drained.
    bool PipelineOutstanding() const { return pipelineTag.length > 0; }
    // Appends text as a new message of mailbox, every line end sent as
    // CR LF.
    bool Append(const StringC& mailbox, const StringC& text, StringListC& replies);
    // Appends the header lines, "\n" and the file's content, the same way.
    bool AppendFile(const StringC& mailbox, const StringListC& headerLines, const char* fileName,
                    StringListC& replies);

    // "QRV", the process-wide counter and a blank.
    StringC NewTag();
    // Writes text (one trailing newline dropped and CR LF added when
    // addLineEnd); only the first traceLength bytes are traced.
    bool PutLine(const StringC& text, bool addLineEnd = true, unsigned traceLength = ~0u);
    // Runs text as one tagged command.
    bool Command(const StringC& text, StringListC& replies);
    void UnexpectedReply(const StringC& line);
    bool AskRetry(const StringC& text);

    // The folder hears of expunged and arriving messages while its
    // mailbox is the selected one.  A connection that goes away first
    // tells its folders (ImapWatcherC::ConnectionGone).
    void Watch(ImapWatcherC* folder);
    void Unwatch(ImapWatcherC* folder);

    // The retry question for a link lost as why: the Part's words for a
    // stall, the server's closing (with its BYE text, when it sent one) for
    // an end of file.
    StringC LossQuestion(LinkLoss why) const;

protected:
    void ConnectionLost(LinkLoss why) override;

private:
    std::vector<ImapWatcherC*> watchers;
    StringC pipelineTag;  // of the header request being answered
    bool connecting;      // no nested reconnect while connecting
    bool findRefused;     // the server answered FIND with BAD
    ImapAlertsC alerts;   // those of the reply or connect under way
    StringC byeText;      // of the server's "* BYE" on this link, if any

    // Closes the socket; no pipelined request is outstanding any more.
    void Disconnect();
    // Before the login: the capabilities, TLS (STARTTLS) when the server
    // offers it and the stream is plain, and then no password where the
    // server forbids LOGIN or, without TLS, where the user does not let it
    // go.  False when no login may follow, shown to the user unless the
    // user said so (the socket may be closed then).
    bool SecureLogin();
    // No TLS: whether the user lets the login go unencrypted.
    bool ClearLoginAllowed();
    // One connection and login; Connect makes a second one when the user
    // trusted the certificate that the first met.
    bool ConnectOnce();
    // The refused certificate of the last connection: true when the user
    // now trusts it; otherwise the refusal is shown.
    bool TrustRefusedCertificate();
    bool LoginLoop();
    bool GetReply(StringC& reply);
    // Keeps an untagged alert (ImapAlertText) for the user; false when
    // reply is none.
    bool TakeAlert(const StringC& reply);
    // Shows the alerts kept, unless a connect is under way: those of a
    // connect are shown once it has ended.
    void ShowAlerts();
    // Hands an untagged EXPUNGE, EXISTS or RECENT reply to the watchers.
    void NoteMailboxReply(const StringC& reply);
    // A tagged line ended a reply: the watchers renumber after expunges.
    void EndReplies();
    bool SendCommand(const StringC& tag, const StringC& text, StringListC& replies, bool addLineEnd,
                     unsigned secretFrom = ~0u);
    bool ReadStatus(const StringC& tag, StringListC& replies);
    bool RunCommand(const StringC& text, StringListC& replies, unsigned secretFrom = ~0u);
    bool ListMailboxes(const StringC& pattern, StringListC& names, StringListC& replies);
    // The next reply for message number, its item list from offset items
    // on; false at the tagged line (its text in status) or when the
    // connection failed (failed set).
    bool ReadFetchReply(int number, const StringC& tag, StringC& reply, unsigned& items,
                        StringC& status, bool& failed);
};

// The registered connection for host (byte comparison), else a new one,
// which is registered only when it could connect.
ImapServerC* FindImapServer(const StringC& host);
// Deletes every registered connection, last registered first.
void CloseImapServers();

#endif
