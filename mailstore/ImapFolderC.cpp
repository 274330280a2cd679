/*
 * Keeps the message list of one mailbox in step with an IMAP server, over a connection that other
 * folders may share. Scan reads all headers, NewMail reads those added since, Save stores marks
 * and expunges, and the Add methods copy or append messages. What the server announces changes
 * counts, flags and numbers in the middle of a command, so the code tests the connection,
 * numberingLost and message numbers again after each one. Expunged messages are only marked at
 * first; PurgeExpunged takes them out between commands. BusyC covers the commands, and re-reading
 * waits until it has ended.
 */
#include "mailstore/ImapFolderC.h"

#include "content/HeaderC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/Trace.h"
#include "mailstore/ImapMsgC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ImapReplies.h"
#include "mailstore/ImapSequenceC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"
#include "mailstore/SortMgrC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

static StringC Number(long n)
{
    return StringC(std::to_string(n).c_str());
}

static bool StartsWithCaseless(const StringC& text, const char* prefix)
{
    return text.StartsWith(CharSpanC(prefix), 0, false);
}

// The last path component of a mailbox name, for traces.
static StringC LastComponent(const StringC& mailbox)
{
    // "lists/2020/spring" gives "spring"; a name without a slash is given back whole.
    const char* slash = mailbox.length ? mailbox.FindLast('/', mailbox.length - 1) : nullptr;
    return slash ? StringC(mailbox.Span(static_cast<unsigned>(slash - mailbox.data) + 1,
                                        mailbox.length))
                 : mailbox;
}

ImapFolderC::ImapFolderC(const char* folderName, bool create)
    : FolderC(folderName, FOLDER_IMAP, create)
{
    host = ImapServerName(name);
    mailbox = inBox ? StringC("INBOX") : ImapMailboxName(name);
    if (!Connect()) {
        // Refused (by the user or the server) is refused for this open: the
        // in-box stays without its server, and its first scan does not ask
        // again; another folder is not opened.
        connectRefused = true;
        if (!inBox)
            return;
    }
    // CREATE is sent only for a mailbox the server does not have yet. The returns below leave the
    // constructor without setting opened.
    if (!inBox && create && connection && !connection->MailboxExists(mailbox)) {
        StringListC replies;
        if (!connection->Create(mailbox, replies))
            return;
        for (unsigned i = 0; i < replies.Size(); i++)
            if (replies[i]->StartsWith(CharSpanC("NO ")))
                return;
        // A BAD is no more a created mailbox than a NO.
        if (!StartsWithCaseless(*replies[replies.Size() - 1], "OK"))
            return;
    }
    opened = true;
}

ImapFolderC::~ImapFolderC()
{
    if (!connection)
        return;
    // The server's mailbox is deleted only when removeStorage was set; its replies are not looked
    // at.
    if (removeStorage) {
        StringListC replies;
        connection->Delete(mailbox, replies);
    }
    // The connection can outlive this folder, so it must drop its pointer to the folder before the
    // folder is gone.
    connection->Unwatch(this);
}

bool ImapFolderC::Connect()
{
    // Reading the folder again is worth another try at a link the user
    // gave up on; the login comes from the cache.
    if (connection)
        return connection->connected || connection->Connect();
    // A failed attempt leaves connection null, so a later call comes here again and looks the
    // server up anew.
    connection = FindImapServer(host);
    if (!connection->IsRegistered()) {
        // A connection that could not connect belongs to nobody.
        delete connection;
        connection = nullptr;
        return false;
    }
    connection->Watch(this);
    return true;
}

// The connection object stays and may connect again, unlike in ConnectionGone. ReadMsg clears
// linkLost before each message and looks at it afterwards.
void ImapFolderC::LinkLost()
{
    pipelineOpen = false;
    linkLost = true;
}

void ImapFolderC::ConnectionGone()
{
    // Numbers still held in the sequence are written to the messages first; from then on the null
    // pointer tells the other methods that there is no server.
    RepliesEnded();
    connection = nullptr;
    pipelineOpen = false;
}

// ---- Numbering.

int ImapFolderC::KnownCount() const
{
    // Local messages and those without a positive number hold no place on the server, so the
    // result can be smaller than the list. It is what serverCount is compared with.
    int known = 0;
    for (unsigned i = 0; i < msgList->Size(); i++) {
        MsgC* message = (*msgList)[i];
        if (message->IsImapMsg() && message->Number() > 0)
            known++;
    }
    return known;
}

ImapMsgC* ImapFolderC::LastKnownMsg() const
{
    // Searching from the end finds the highest number first, as the IMAP messages stand in the
    // order of their numbers; local messages may stand between them.
    for (unsigned i = msgList->Size(); i > 0; i--) {
        MsgC* message = (*msgList)[i - 1];
        if (message->IsImapMsg() && message->Number() > 0)
            return static_cast<ImapMsgC*>(message);
    }
    return nullptr;
}

std::vector<ImapMsgC*> ImapFolderC::KnownMsgs() const
{
    // The result keeps the order of the list, and so of the numbers, which ServerExpunged needs
    // when it builds its sequence.
    std::vector<ImapMsgC*> known;
    for (unsigned i = 0; i < msgList->Size(); i++) {
        MsgC* message = (*msgList)[i];
        if (message->IsImapMsg() && message->Number() > 0)
            known.push_back(static_cast<ImapMsgC*>(message));
    }
    return known;
}

ImapMsgC* ImapFolderC::MsgNumbered(int number) const
{
    // While a sequence exists, the numbers stored in the messages are out of date until Renumber,
    // so the lookup has to go by the sequence.
    if (sequence)
        return sequence->At(static_cast<unsigned>(number));
    ImapMsgC* last = LastKnownMsg();
    // The replies of a header request name messages not made yet.
    if (number < 1 || !last || number > last->Number())
        return nullptr;
    // The IMAP messages stand in the list in the order of their numbers,
    // mostly at the place of their number.
    unsigned at = static_cast<unsigned>(number) - 1;
    // Number 5 is looked for at index 4 first. A local message earlier in the list shifts the
    // places, and then the slow search below finds it.
    if (at < msgList->Size() && (*msgList)[at]->IsImapMsg() && (*msgList)[at]->Number() == number)
        return static_cast<ImapMsgC*>((*msgList)[at]);
    for (ImapMsgC* message : KnownMsgs())
        if (message->Number() == number)
            return message;
    return nullptr;
}

void ImapFolderC::ServerExpunged(int number)
{
    // A number the mailbox cannot hold would shift the wrong messages
    // under the numbers the server means.
    if (number < 1 || number > serverCount)
        return;
    serverCount--;
    // Each expunge shifts the later numbers at once. After "EXPUNGE 3" the old message 4 is number
    // 3, so a second "EXPUNGE 3" means that one; the sequence follows these shifts until
    // RepliesEnded.
    if (!sequence)
        sequence = std::make_unique<ImapSequenceC>(KnownMsgs());
    // For a message not read yet there is nothing to mark, but the count above has still gone
    // down. A known one is only marked, as callers may still hold a pointer to it.
    if (ImapMsgC* gone = sequence->Expunge(static_cast<unsigned>(number))) {
        gone->SetExpunged();
        anyExpunged = true;
    }
}

void ImapFolderC::RepliesEnded()
{
    if (!sequence)
        return;
    // The final numbers go into the messages before the sequence is dropped, because MsgNumbered
    // relies on them from then on.
    sequence->Renumber();
    sequence.reset();
}

void ImapFolderC::ServerExists(int count)
{
    serverCount = count;
}

void ImapFolderC::ServerRecent(int count)
{
    recentCount = count;
}

void ImapFolderC::ServerFlags(int number, const StringC& flags)
{
    // Flags for a message that has not been made yet are dropped.
    if (ImapMsgC* message = MsgNumbered(number))
        message->ReadFlags(flags);
}

// Tells whether the known messages still have their numbers after the mailbox was selected again.
// With 10 known and 12 on the server, the UID of message 10 is asked for; if it differs from the
// one remembered, an earlier message has gone.
bool ImapFolderC::NumberingHolds(int count, unsigned long validity)
{
    // A validity of 0 means that the server gave none, so it proves nothing either way.
    if (validity && uidValidity && validity != uidValidity)
        return false;
    int known = KnownCount();
    if (count < known)
        return false;
    ImapMsgC* last = LastKnownMsg();
    // Without a known message or its UID there is nothing to compare, and the count alone decides.
    if (!last || !last->Uid())
        return true;
    // UIDs only grow: the last known message still at its number means no
    // message before it went away.
    StringC data, flags, status;
    // If the question cannot be answered, the numbers are not relied on.
    if (!connection->Fetch(known, "UID", data, flags, status))
        return false;
    return std::strtoul(data.data ? data.data : "0", nullptr, 10) == last->Uid();
}

// Only looks for replies that nobody expects and passes them to the connection; counts and flags
// are not changed here.
void ImapFolderC::ReadReplies(const StringListC& replies, bool fromSelect)
{
    for (unsigned i = 0; i < replies.Size(); i++) {
        StringC line = *replies[i];
        if (line.StartsWith(CharSpanC("* "))) {
            line.CutHead(2);
            line.Trim();
        }
        // Another client's flag change ("* n FETCH (FLAGS ...)") is no
        // surprise either.
        if (StartsWithCaseless(line, "FLAGS") || StartsWithCaseless(line, "NO") ||
            StartsWithCaseless(line, "OK") || ImapCountReply(*replies[i], "EXISTS") >= 0 ||
            ImapCountReply(*replies[i], "RECENT") >= 0 ||
            ImapCountReply(*replies[i], "EXPUNGE") >= 0 ||
            line.Find(CharSpanC(" FETCH ("), 0, false))
            continue;
        // A refused SELECT answers BAD; the caller tells the user.
        if (fromSelect && i + 1 == replies.Size())
            continue;
        connection->UnexpectedReply(*replies[i]);
    }
}

// Takes in the answer to a SELECT. The first one of a scan sets what later ones are measured
// against; a later one can only confirm the numbering or set numberingLost, which stays set until
// a new scan selects the mailbox.
void ImapFolderC::MailboxSelected(const StringListC& replies)
{
    ReadReplies(replies, true);
    int count = 0;
    unsigned long validity = 0;
    bool readOnly = false;
    for (unsigned i = 0; i < replies.Size(); i++) {
        const StringC& line = *replies[i];
        long n = ImapCountReply(line, "EXISTS");
        if (n >= 0)
            count = static_cast<int>(n);
        if ((n = ImapCountReply(line, "RECENT")) >= 0)
            recentCount = static_cast<int>(n);
        StringC rest = line;
        if (rest.StartsWith(CharSpanC("* ")))
            rest.CutHead(2);
        if (!StartsWithCaseless(rest, "OK"))
            continue;
        // The tagged line comes last, so its response code decides.
        readOnly = rest.Find(CharSpanC("[READ-ONLY]"), 0, false) != nullptr;
        // The digits start 13 characters in, the length of "[UIDVALIDITY ", so "[UIDVALIDITY 42]"
        // gives 42.
        const char* code = rest.Find(CharSpanC("[UIDVALIDITY "), 0, false);
        if (code)
            validity = std::strtoul(code + 13, nullptr, 10);
    }
    if (!replies.Size() || !StartsWithCaseless(*replies[replies.Size() - 1], "OK")) {
        // A mailbox that cannot be selected has no numbers to trust.
        if (scanned)
            numberingLost = true;
        return;
    }
    if (!scanned) {
        writable = !readOnly;
        uidValidity = validity;
        numberingLost = false;
    } else if (!numberingLost && !NumberingHolds(count, validity)) {
        // Set before the report, so whatever runs while the message is up already finds the
        // numbers marked as unusable.
        numberingLost = true;
        StringC text = "Mail folder " + name +
                       " was changed on the server by another program.\n"
                       "The folder will be re-read.";
        ReportMessage(text.data, WARNING_MESSAGE);
    }
    serverCount = count;
}

// Having replies is not enough: the last line must say OK. Empty replies mean that no answer came,
// which ScanMailbox tells apart from a refusal.
bool ImapFolderC::SelectMailbox(StringListC& replies)
{
    return connection && connection->Select(mailbox, replies) && replies.Size() &&
           StartsWithCaseless(*replies[replies.Size() - 1], "OK");
}

bool ImapFolderC::SelectIfNeeded(StringC& previous)
{
    // An empty previous tells Reselect that there is nothing to go back to. It is filled in before
    // the SELECT, so it is usable even when that fails.
    previous.Clear();
    if (connection->selectedMailbox.Equals(mailbox))
        return true;
    previous = connection->selectedMailbox;
    StringListC replies;
    return SelectMailbox(replies);
}

bool ImapFolderC::Reselect(const StringC& previous)
{
    // Nothing to go back to, no connection and a mailbox already selected all count as success;
    // false means that a SELECT failed.
    if (!previous.length || !connection || connection->selectedMailbox.Equals(previous))
        return true;
    StringListC replies;
    return connection->Select(previous, replies);
}

bool ImapFolderC::SelectChecked()
{
    if (!connection)
        return false;
    // The former mailbox is not handed to the caller, so this folder's mailbox stays selected.
    StringC previous;
    if (SelectIfNeeded(previous))
        return true;
    ReportNotSelected();
    return false;
}

void ImapFolderC::ReportNotSelected()
{
    StringC text = "Mail folder: " + mailbox + " on IMAP server: " + host +
                   " could not be selected.";
    ReportMessage(text.data, WARNING_MESSAGE);
}

bool ImapFolderC::SelectFor(const ImapMsgC* message)
{
    if (!connection || numberingLost || message->Number() <= 0)
        return false;
    StringC previous;
    if (!SelectIfNeeded(previous))
        return false;
    // Asked again because the SELECT itself may have shown that the numbers no longer hold or that
    // the message is gone.
    return !numberingLost && message->Number() > 0;
}

bool ImapFolderC::ServerAccepted(const StringListC& replies, const StringC& what)
{
    // Without any reply the status is empty and is reported as a failure, so callers that want no
    // message in that case test the replies first.
    StringC status = replies.Size() ? *replies[replies.Size() - 1] : StringC();
    if (StartsWithCaseless(status, "OK"))
        return true;
    StringC text = what + " on IMAP server " + host + ":\n" + status;
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

// ---- Reading.

bool ImapFolderC::Scan()
{
    // Opening the folder again is worth another try at the server; the
    // scan of the open that was refused is not.
    bool refused = connectRefused;
    // The refusal counts for one scan only; the next one tries the server again.
    connectRefused = false;
    if (refused || !Connect())
        return false;
    bool ok;
    {
        // The block ends the busy state before the pieces are joined: joining can add a message to
        // the folder, and Refresh does nothing while the folder is busy.
        BusyC busy(*this);
        ok = ScanMailbox();
    }
    if (ok)
        JoinDeferredPieces();
    return ok;
}

bool ImapFolderC::ScanMailbox()
{
    time_t started = std::time(nullptr);
    Trace(1, "Entering ImapFolderC(%s)::Scan", LastComponent(mailbox).data);
    // The sequence points at messages that ClearMsgs is about to discard, so it has to be finished
    // first. The two lists below are emptied for the same reason.
    RepliesEnded();
    if (msgList->Size())
        ClearMsgs();
    deferredPieces.clear();
    waitingForPipeline.clear();
    // With scanned off, MailboxSelected takes the coming SELECT as a new start instead of checking
    // it against the old numbers.
    scanned = false;
    pipeline.last = 0;
    StringListC replies;
    if (!SelectMailbox(replies)) {
        // No replies at all means that the link failed, which is not a refusal to select the
        // mailbox.
        if (replies.Size())
            ReportNotSelected();
        return false;
    }
    scanned = true;
    anyExpunged = false;
    pipeline.pending = true;
    pipeline.last = serverCount;
    pipeline.withUid = connection->IsRev1();
    // An empty mailbox sends no header request, so EndPipeline must find nothing to drain.
    pipelineOpen = serverCount > 0;
    refusedInARow = 0;
    // Numbers stay dense when the connection goes away: the messages read
    // so far are the mailbox's first ones, the next check reads the rest.
    for (int n = 1; n <= pipeline.last && connection && connection->connected && !numberingLost;
         n++) {
        StoreAppHost().MainWindowMessage(
            (label + " - Scanning messages: " + Number(msgList->Size() + 1)).data);
        ImapMsgC* message = ReadMsgOnLink(n);
        // The scan stops here but keeps the messages read so far; they are the first ones of the
        // mailbox, so the numbering has no gap.
        if (!message)
            break;
        if (message->IsPartial())
            deferredPieces.push_back(message);
    }
    StoreAppHost().MainWindowMessage(
        (label + " - Scanning messages: " + Number(msgList->Size())).data);
    // The rest of the request must be off the connection before other commands use it, including
    // those that joining the pieces may need.
    EndPipeline();
    MarkScanned();
    SetChanged(false);
    UpdateIcon();
    StoreAppHost().MainWindowMessage(" ");
    ReportCutRead();
    Trace(1, "Leaving ImapFolderC(%s)::Scan after %lld seconds", LastComponent(mailbox).data,
          static_cast<long long>(std::time(nullptr) - started));
    return true;
}

// Clearing pipelineOpen keeps EndPipeline from waiting for a tagged line that has already come or
// cannot come any more.
void ImapFolderC::PipelineFailed(const StringC& status)
{
    // The tagged line ended the request, or the connection is gone: nothing
    // more of it will come.
    if (status.length || !connection || !connection->connected)
        pipelineOpen = false;
}

bool ImapFolderC::ReadNewMsgs()
{
    // Known messages hold the numbers from 1 up, so new ones start right after: with 40 known and
    // 43 on the server, 41 to 43 are read.
    int known = KnownCount();
    int last = serverCount;
    if (last <= known)
        return false;
    // Redrawing is held back while rows are added one by one, and must be released again at the
    // end.
    if (active)
        MsgListHost().DeferMsgBoxRefresh(true);
    pipeline.pending = true;
    pipeline.last = last;
    pipeline.withUid = connection->IsRev1();
    pipelineOpen = true;
    MsgC* first = nullptr;
    MsgC* newest = nullptr;
    refusedInARow = 0;
    for (int n = known + 1;
         n <= pipeline.last && connection && connection->connected && !numberingLost; n++) {
        ImapMsgC* message = ReadMsgOnLink(n);
        if (!message)
            break;
        if (active) {
            ShowAddedMsg(message);
            if (!first)
                first = message;
            newest = message;
        }
        if (message->IsPartial())
            deferredPieces.push_back(message);
    }
    EndPipeline();
    MarkScanned();
    ReportCutRead();
    if (active) {
        if (newest && newest->Item() && StoreSettings().ScrollToNew()) {
            // Scrolling to the newest and then back to the first leaves the first new message in
            // view.
            MsgListHost().ScrollToMsgItem(newest->Item());
            if (first->Item())
                MsgListHost().ScrollToMsgItem(first->Item());
        }
        MsgListHost().DeferMsgBoxRefresh(false);
    }
    return true;
}

void ImapFolderC::HeaderFetchRefused(const StringC& status)
{
    // Kept for ReadMsg, which clears it before making a message and looks at it right after.
    refusal = status;
}

ImapMsgC* ImapFolderC::ReadMsg(int n, bool& lost)
{
    // Both marks are cleared just before the constructor, because fetching the header can call
    // HeaderFetchRefused and LinkLost on this folder.
    refusal.Clear();
    linkLost = false;
    auto* message = new ImapMsgC(this, connection, n);
    lost = linkLost;
    // A row for a header that never came would show a message that is not
    // there: the message is asked for again, or not shown.
    if (lost && !message->HeaderLoaded()) {
        // The message is not in the list yet, so it can simply be deleted. Null with lost set lets
        // ReadMsgOnLink try again; null without it ends the reading.
        delete message;
        return nullptr;
    }
    msgList->AppendNew(message);
    // Only refusals in a row count, and one header that arrives sets the count back to 0. Were
    // refusalsToStop 3, a third refusal at message 10 would name messages 8 to 10.
    refusedInARow = refusal.length ? refusedInARow + 1 : 0;
    if (refusedInARow < refusalsToStop)
        return message;
    // A message that went meanwhile is refused now and then; a server that
    // refuses message after message is asked for no more, since each one
    // it claims would cost a command of its own.
    StringC text = "The IMAP server " + host + " refused the headers of messages " +
                   Number(n - refusalsToStop + 1) + " to " + Number(n) + " in mailbox " + mailbox +
                   ":\n" + refusal + "\nThe messages after them are not read.";
    refusal.Clear();
    ReportMessage(text.data, WARNING_MESSAGE);
    return nullptr;
}

ImapMsgC* ImapFolderC::ReadMsgOnLink(int n)
{
    // If the link breaks at message 7 before its header came, the request is resumed at 7 and the
    // message read again, unless the mailbox now ends at 6. If the header did come, the message is
    // returned and the request resumed at 8.
    for (;;) {
        bool lost = false;
        ImapMsgC* message = ReadMsg(n, lost);
        if (!lost || !ResumeHeaders(message ? n + 1 : n) || message || n > pipeline.last)
            return message;
    }
}

bool ImapFolderC::ResumeHeaders(int from)
{
    StringC previous;
    // After a reconnect another mailbox, or none, may be selected. Selecting this one checks the
    // numbering as well, so numberingLost is tested last.
    if (!connection || !connection->connected || !SelectIfNeeded(previous) || numberingLost)
        return false;
    pipeline.pending = true;
    // The mailbox may have grown or shrunk meanwhile, so the end is taken from the new count; with
    // nothing left from that point on, no request counts as open.
    pipeline.last = serverCount;
    pipelineOpen = from <= serverCount;
    return true;
}

void ImapFolderC::ReportCutRead()
{
    int known = KnownCount();
    // Silent when all was read, and also when the link still stands: a stop after refusals has
    // been reported by ReadMsg.
    if (known >= serverCount || (connection && connection->connected))
        return;
    StringC text = label + ": " + Number(known) + " of " + Number(serverCount) +
                   " messages read; the connection was lost.";
    StoreAppHost().MainWindowMessage(text.data);
    ReportMessage(("Mail folder " + name + ":\n" + Number(known) + " of " + Number(serverCount) +
                   " messages read; the connection was lost.\n"
                   "Reading the folder again reads the rest.")
                      .data,
                  WARNING_MESSAGE);
}

void ImapFolderC::EndPipeline()
{
    // Reads off what is left of the header request, so its replies are not taken for those of the
    // next command.
    if (pipelineOpen && connection)
        connection->Drain(pipeline.tag);
    pipelineOpen = false;
    std::vector<ImapMsgC*> waiting;
    // The waiting messages are moved out first, so the loop does not run over a vector that the
    // calls could change. They load only now, with the header request out of the way.
    waiting.swap(waitingForPipeline);
    for (ImapMsgC* message : waiting)
        message->LoadExternalHeaders();
}

void ImapFolderC::JoinDeferredPieces()
{
    std::vector<MsgC*> pieces;
    // Moved out so that pieces noted during the joining wait for the next round. Includes must
    // come before Number() below, as a piece that left the folder may already be deleted.
    pieces.swap(deferredPieces);
    for (MsgC* piece : pieces) {
        // A piece may have left the folder while an earlier one was joined.
        if (msgList->Includes(piece) && piece->Number() > 0)
            AddPartial(piece);
    }
}

void ImapFolderC::PurgeExpunged()
{
    // The remaining messages get their final numbers even when nothing is to be removed.
    RepliesEnded();
    if (!anyExpunged)
        return;
    anyExpunged = false;
    VItemListC rows;
    std::vector<MsgC*> gone;
    for (unsigned i = 0; i < msgList->Size(); i++) {
        MsgC* message = (*msgList)[i];
        if (!message->IsImapMsg() || !static_cast<ImapMsgC*>(message)->IsExpunged())
            continue;
        // The row must leave these lists too, or they would keep a pointer to it after the message
        // is discarded.
        if (VItemC* row = message->Item()) {
            rows.Add(row);
            shownItems->Remove(row);
            deletedItems->Remove(row);
            savedSelection->Remove(row);
        }
        ForgetPartialPiece(message);
        deferredPieces.erase(std::remove(deferredPieces.begin(), deferredPieces.end(), message),
                             deferredPieces.end());
        gone.push_back(message);
        // A null in its place keeps the indexes steady while the loop runs; RemoveNulls closes the
        // gaps afterwards.
        msgList->Replace(static_cast<MsgC*>(nullptr), i);
    }
    msgList->RemoveNulls();
    if (active && rows.Size())
        MsgListHost().DeleteMsgs(rows);
    // Discarded only after the rows have left the display, because a row goes with its message.
    for (MsgC* message : gone)
        DiscardMsg(message);
    UpdateIcon();
}

bool ImapFolderC::NewMail()
{
    // A busy folder is in the middle of a command, so a nested check is turned away rather than
    // queued.
    if (!connection || IsBusy())
        return false;
    bool result = false;
    bool readAgain = false;
    StringC previous;
    {
        BusyC busy(*this);
        PurgeExpunged();
        // Cleared so that the result rests on what the server calls recent during this check.
        recentCount = 0;
        if (!SelectIfNeeded(previous))
            return false;
        if (!numberingLost) {
            // A mark the server did not take goes with the next command.
            StorePendingFlags();
            StringListC replies;
            // NOOP changes nothing but gives the server the chance to announce new, expunged and
            // changed messages.
            if (!connection->Noop(replies))
                return false;
            ReadReplies(replies, false);
            PurgeExpunged();
        }
        int known = KnownCount();
        if (numberingLost) {
            readAgain = true;
        } else if (serverCount < known) {
            StringC text = "Mail folder " + name + " has shrunk from " + Number(known) +
                           " messages to " + Number(serverCount) + " messages.";
            ReportMessage(text.data, WARNING_MESSAGE);
            readAgain = true;
            result = recentCount > 0;
        } else if (serverCount > known) {
            ReadNewMsgs();
            // Messages are read whether recent or not, but only recent ones count as news: going
            // from 40 to 43 with none recent adds three and returns false.
            result = recentCount > 0;
        }
    }
    // Done after the busy block has ended, since a re-read throws away the messages the commands
    // above worked on.
    if (readAgain)
        Rescan();
    else
        JoinDeferredPieces();
    if (result && !StoreAppHost().Exiting())
        UpdateIcon();
    // The news stands even when the previous mailbox cannot be selected
    // again.
    Reselect(previous);
    return result;
}

// ---- Writing.

int ImapFolderC::StorePendingFlags()
{
    // The result is the number of messages still waiting: if the second of five fails, the other
    // three are counted without being tried and 4 is returned.
    int left = 0;
    for (ImapMsgC* message : KnownMsgs()) {
        if (!message->FlagsPending())
            continue;
        // After one store failed the connection is not asked again now:
        // the rest wait for the next save.
        if (left || !message->StorePendingFlags())
            left++;
    }
    return left;
}

bool ImapFolderC::Save()
{
    if (!connection)
        return false;
    bool accepted;
    bool readAgain;
    StringC previous;
    {
        BusyC busy(*this);
        // Messages already known to be gone are removed before their flags are looked at.
        PurgeExpunged();
        if (!SelectIfNeeded(previous))
            return false;
        // A deletion the server did not take goes before the EXPUNGE.
        int pending = numberingLost ? 0 : StorePendingFlags();
        // The server's EXPUNGE replies remove and renumber the messages as
        // they arrive; whatever it kept stays, deleted or not.
        StringListC replies;
        if (!connection->Expunge(replies))
            return false;
        // A refusal does not end the save: the lists are still brought up to date below, and the
        // result is returned at the end.
        accepted = ServerAccepted(replies, "Could not expunge mailbox " + mailbox);
        if (pending) {
            StringC text = "The marks of " + Number(pending) +
                           (pending == 1 ? " message" : " messages") + " in mailbox " + mailbox +
                           " could not be stored on IMAP server " + host +
                           ".\nThey are stored again with the next save.";
            ReportMessage(text.data, ERROR_MESSAGE);
            accepted = false;
        }
        bool showing = active && !StoreAppHost().Exiting();
        if (showing)
            MsgListHost().DeferMsgBoxRefresh(true);
        // Takes out what the EXPUNGE replies have just marked, before the loop looks at the
        // messages that stay.
        PurgeExpunged();
        VItemListC localRows;
        std::vector<MsgC*> localGone;
        for (unsigned i = 0; i < msgList->Size(); i++) {
            MsgC* message = (*msgList)[i];
            // A message that lives only here and is deleted goes at once,
            // after its row left the list (the row goes with the message).
            if (!message->IsImapMsg() && message->IsDeleted()) {
                if (message->Item()) {
                    localRows.Add(message->Item());
                    shownItems->Remove(message->Item());
                    deletedItems->Remove(message->Item());
                }
                localGone.push_back(message);
                msgList->Replace(static_cast<MsgC*>(nullptr), i);
                continue;
            }
            if (message->Item())
                MsgListHost().UpdateMsgItem(message->Item());
            // No longer new is still unread: no flag of the server changes.
            if (message->IsImapMsg() && !message->IsDeleted() && message->IsNew() &&
                StoreSettings().MarkNewAsUnread())
                message->ClearStatus(MSG_NEW, StatusStore::Skip);
        }
        msgList->RemoveNulls();
        // The rows go first and the messages after them, in the same order as in PurgeExpunged.
        if (showing && localRows.Size())
            MsgListHost().DeleteMsgs(localRows);
        for (MsgC* message : localGone)
            DiscardMsg(message);
        if (showing) {
            SortMgrC* sorter = SortMgr();
            // Removing messages can change how the others are threaded, so the rows are all shown
            // anew.
            if (sorter && sorter->threaded)
                MsgListHost().ShowMsgItems(*shownItems, *deletedItems);
            MsgListHost().DeferMsgBoxRefresh(false);
        }
        // Read at the end of the block, after the last command that could have upset the numbers.
        readAgain = numberingLost;
    }
    if (readAgain)
        Rescan();
    if (!Reselect(previous))
        return false;
    SetChanged(false);
    UpdateIcon();
    return accepted;
}

// Uses connection without a test, so callers must check it for null first.
bool ImapFolderC::ReadyForCommand()
{
    // The message/partial pieces of a scan are joined once its request is
    // drained; nothing else adds a message meanwhile.
    if (!connection->PipelineOutstanding())
        return true;
    StringC text = "Could not add a message to mailbox " + mailbox + " on IMAP server " + host +
                   ":\nthe server is still sending message headers.";
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

void ImapFolderC::Refresh()
{
    // A folder that was never scanned needs no check: its first scan will read the added message.
    if (scanned && !IsBusy() && !connection->PipelineOutstanding())
        NewMail();
}

bool ImapFolderC::AddMsg(MsgC* message)
{
    if (!connection || !ReadyForCommand())
        return false;
    auto* source = message->IsImapMsg() ? static_cast<ImapMsgC*>(message) : nullptr;
    {
        // Neither folder is re-read under the commands by a reconnect.
        BusyC busy(*this);
        // Two mailboxes on the same connection let the server copy the message itself; anything
        // else is written out and appended as bytes.
        if (source && source->imapFolder && source->connection == connection) {
            ImapFolderC* from = source->imapFolder->AsImapFolder();
            BusyC sourceBusy(*from);
            int number = source->Number();
            // Taken before the source mailbox is selected, as that is what Reselect has to return
            // to in the end.
            StringC previous = connection->selectedMailbox;
            StringC what = "Could not copy message " + Number(number) + " to mailbox " + mailbox;
            if (!from->SelectFor(source)) {
                StringC text = what + " on IMAP server " + host +
                               ":\nthe message's own mailbox could not be selected.";
                ReportMessage(text.data, ERROR_MESSAGE);
                from->Reselect(previous);
                return false;
            }
            StringListC replies;
            // The number is asked for again because selecting the source mailbox may have changed
            // it; the one in the error text is from before.
            bool copied = connection->Copy(source->Number(), mailbox, replies) &&
                          ServerAccepted(replies, what);
            // Reselect stands first so that it runs even when the copy failed.
            if (!Reselect(previous) || !copied)
                return false;
        } else if (!AppendMsg(message)) {
            return false;
        }
    }
    // Called after the busy block, as Refresh would do nothing inside it.
    Refresh();
    return true;
}

bool ImapFolderC::AddFile(HeaderC* headers, const char* bodyFile)
{
    if (!connection || !ReadyForCommand())
        return false;
    StringListC lines;
    // The stored header text has no line end of its own here, so each line gets its LF.
    for (HeaderC* header = headers; header; header = header->next)
        lines.Append(header->raw + "\n");
    StringListC replies;
    bool ran;
    {
        BusyC busy(*this);
        ran = connection->AppendFile(mailbox, lines, bodyFile, replies);
    }
    // A refusal is reported with the server's words; with no reply at all the method just returns
    // false, by way of ran.
    if (replies.Size() &&
        !ServerAccepted(replies, "Could not append a message to mailbox " + mailbox))
        return false;
    if (!ran)
        return false;
    Refresh();
    return true;
}

bool ImapFolderC::StoreLocalMsg(MsgC* message)
{
    if (!connection || !ReadyForCommand())
        return false;
    // Unlike AddMsg it does not refresh, so the message appears in the list only at a later check.
    BusyC busy(*this);
    return AppendMsg(message);
}

bool ImapFolderC::AppendMsg(MsgC* message)
{
    char* bytes = nullptr;
    size_t size = 0;
    // The stream allocates and grows the buffer itself; bytes and size are dependable only after
    // the fclose below, so the text is taken after it.
    FILE* out = open_memstream(&bytes, &size);
    bool written = out && message->Write(out, MsgHeaders::All, StatusLine::Omit, BlankAfter::Omit,
                                         FromLines::Copy);
    if (out)
        std::fclose(out);
    StringC text;
    if (written)
        text.Set(bytes, static_cast<unsigned>(size));
    // The buffer of open_memstream belongs to the caller and is freed on failure as well; a null
    // pointer does no harm here.
    std::free(bytes);
    if (!written)
        return false;
    StringListC replies;
    bool ran = connection->Append(mailbox, text, replies);
    // The replies are judged before ran, so a refusal is reported even when the command did not
    // run to its end; without replies the result is false and no message is shown.
    return replies.Size() &&
           ServerAccepted(replies, "Could not append a message to mailbox " + mailbox) && ran;
}
