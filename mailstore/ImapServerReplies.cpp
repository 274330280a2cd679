// Sending a command and collecting its replies; the watchers that hear of
// mailbox replies.
#include "mailstore/ImapServerC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "mailstore/ImapReplies.h"
#include "mailstore/ImapServerSupport.h"
#include "mailstore/ImapText.h"
#include "mailstore/ImapWatcherC.h"
#include "mailstore/LoginCache.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

using ImapServerSupport::KeepDuplicates;

// Adding a folder twice has no effect. The list holds bare pointers, so a folder must call Unwatch
// before it is destroyed.
void ImapServerC::Watch(ImapWatcherC* folder)
{
    if (std::find(watchers.begin(), watchers.end(), folder) == watchers.end())
        watchers.push_back(folder);
}

void ImapServerC::Unwatch(ImapWatcherC* folder)
{
    watchers.erase(std::remove(watchers.begin(), watchers.end(), folder), watchers.end());
}

void ImapServerC::EndReplies()
{
    // The copy lets a folder call Watch or Unwatch from its callback without upsetting the loop.
    // One removed during the loop is still called in this round.
    for (ImapWatcherC* folder : std::vector<ImapWatcherC*>(watchers))
        folder->RepliesEnded();
}

void ImapServerC::NoteMailboxReply(const StringC& reply)
{
    // Message numbers and counts have meaning only within a selected mailbox.
    if (selectedMailbox.length == 0)
        return;
    long expunged = ImapCountReply(reply, "EXPUNGE");
    long exists = ImapCountReply(reply, "EXISTS");
    long recent = ImapCountReply(reply, "RECENT");
    StringC flags;
    long flagged = FetchFlagsReply(reply, flags);
    // A negative result means that the reply is of another kind. Zero is a real value, as in "* 0
    // EXISTS", which is why the tests below use >= 0.
    if (expunged < 0 && exists < 0 && recent < 0 && flagged < 0)
        return;
    for (ImapWatcherC* folder : std::vector<ImapWatcherC*>(watchers)) {
        if (!folder->WatchedMailbox().Equals(selectedMailbox))
            continue;
        if (expunged >= 0)
            folder->ServerExpunged(static_cast<int>(expunged));
        else if (exists >= 0)
            folder->ServerExists(static_cast<int>(exists));
        else if (recent >= 0)
            folder->ServerRecent(static_cast<int>(recent));
        else
            folder->ServerFlags(static_cast<int>(flagged), flags);
    }
}

// Sends the command in pieces, stopping at each literal until the server asks for it. With text
// LOGIN {3} CR LF abc, the first line goes out up to {3}, then the three bytes, then the line end.
// True means only that everything was sent; the final status is still to be read.
bool ImapServerC::SendCommand(const StringC& tag, const StringC& text, StringListC& replies,
                              bool addLineEnd, unsigned secretFrom)
{
    StartDeadline();
    KeepDuplicates(replies);
    StringC command = tag + text;
    // secretFrom counts within text, but the pieces are cut from tag and text together. ~0u means
    // no secret and must not be shifted.
    unsigned secretAt = secretFrom == ~0u ? ~0u : tag.length + secretFrom;
    unsigned pieceStart = 0;
    bool sent = true;
    for (unsigned pos = 0; pos < command.length && sent;) {
        char c = command.data[pos];
        if (c != '\r' && c != '\n') {
            pos++;
            continue;
        }
        StringC piece(command.Span(pieceStart, pos - pieceStart));
        long n = -1;
        // A line break is accepted only as CR LF right after an announcement "{n}". Elsewhere it
        // would let text begin a second command.
        if (c == '\r' && pos + 1 < command.length && command.data[pos + 1] == '\n')
            n = TrailingLiteralLength(piece);
        if (n < 0) {
            ReportMessage("An IMAP command may not hold a line break outside a literal.",
                          ERROR_MESSAGE);
            sent = false;
            break;
        }
        // The number of characters of this piece that come before the secret: 0 when the secret
        // began in an earlier piece.
        unsigned traceLength = secretAt > pieceStart ? secretAt - pieceStart : 0;
        if (!PutLine(piece, true, traceLength)) {
            sent = false;
            break;
        }
        // A literal's bytes go out once the server asks for them with "+".
        StringC line;
        for (;;) {
            if (!GetReply(line)) {
                sent = false;
                break;
            }
            if (line.StartsWith('+'))
                break;
            // A tagged line instead of "+" ends the command, so the literal must not follow. The
            // caller gets false, with the status as the last reply.
            if (line.StartsWith(tag)) {
                line.CutHead(tag.length);
                replies.Append(line);
                sent = false;
                break;
            }
            replies.Append(line);
        }
        if (!sent)
            break;
        pos += 2;
        unsigned available = command.length - pos;
        // The announced length may exceed what the command holds, so no more than the rest is
        // written.
        unsigned take = static_cast<unsigned long>(n) < available ? static_cast<unsigned>(n)
                                                                  : available;
        Trace(1, "\033[1m>> [{%u bytes}]\033[0m", take);
        sent = WriteBytes(command.data + pos, take);
        pos += take;
        // The next piece starts after the literal, whose own line breaks are therefore never
        // examined.
        pieceStart = pos;
    }
    // With addLineEnd even an empty rest is sent, because a command that ends in a literal still
    // needs its closing CR LF.
    if (sent && (addLineEnd || pieceStart < command.length)) {
        StringC piece(command.Span(pieceStart, command.length - pieceStart));
        unsigned traceLength = secretAt > pieceStart ? secretAt - pieceStart : 0;
        sent = PutLine(piece, addLineEnd, traceLength);
        if (secretAt != ~0u)
            ClearSecret(piece);
    }
    if (secretAt != ~0u)
        ClearSecret(command);
    return sent;
}

// Collects lines up to the tagged one, which goes in last and without its tag. Callers find the
// status there.
bool ImapServerC::ReadStatus(const StringC& tag, StringListC& replies)
{
    StringC line;
    for (;;) {
        if (!GetReply(line))
            return false;
        if (line.StartsWith(tag)) {
            line.CutHead(tag.length);
            replies.Append(line);
            return true;
        }
        replies.Append(line);
    }
}
