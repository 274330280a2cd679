// Fetching messages and their headers, and appending messages.
#include "mailstore/ImapServerC.h"

#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "mailstore/ImapReplies.h"
#include "mailstore/ImapMailboxNames.h"
#include "mailstore/ImapText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

// Where the item list of reply begins when it is "* " number " FETCH "
// (the word in any case), else 0.
static unsigned FetchItemsStart(const StringC& reply, int number)
{
    // For number 12 the reply "* 12 FETCH (" has its digits at 2, " FETCH " at 4 and its items at
    // 11. The blank before the word keeps number 1 from matching that reply. A match gives at
    // least 10, so 0 is free to mean none.
    const std::string digits = std::to_string(number);
    const CharSpanC fetch(" FETCH ");
    const unsigned at = 2 + static_cast<unsigned>(digits.size());
    if (!reply.StartsWith(CharSpanC("* ")) ||
        !reply.StartsWith(CharSpanC(digits.data(), static_cast<unsigned>(digits.size())), 2) ||
        !reply.StartsWith(fetch, at, false))
        return 0;
    return at + fetch.length;
}

// The reading loop shared by Fetch and FetchHeaders. True means reply is a FETCH of this message
// and items is where its list begins. False means either that the command has ended, with status
// the rest of its tagged line, or, with failed set, that no reply could be read.
bool ImapServerC::ReadFetchReply(int number, const StringC& tag, StringC& reply, unsigned& items,
                                 StringC& status, bool& failed)
{
    failed = false;
    for (;;) {
        if (!GetReply(reply)) {
            failed = true;
            return false;
        }
        if (reply.StartsWith(tag)) {
            status = reply.Span(tag.length, reply.length);
            // The tagged line is the last one of its command, so nothing of the pipelined FETCH is
            // left to drain.
            if (tag.Equals(pipelineTag))
                pipelineTag.Clear();
            return false;
        }
        items = FetchItemsStart(reply, number);
        if (items > 0)
            return true;
        // The server may report other messages' FETCH data and mailbox counts at any time. They
        // are passed over quietly, and the loop goes on after a line of another kind too.
        if (!IsAnyFetch(reply) && !IsMailboxCount(reply))
            UnexpectedReply(reply);
    }
}

// True means that at least one FETCH reply came for the message. The item itself may still be
// absent, which leaves data empty, and status is not judged here. A command that ends without such
// a reply gives false, with status filled.
bool ImapServerC::Fetch(int number, const char* item, StringC& data, StringC& flags,
                        StringC& status)
{
    data.Clear();
    flags.Clear();
    status.Clear();
    StringC tag = NewTag();
    StringC text = "FETCH ";
    text += number;
    text += ' ';
    text += item;
    StringListC ignored;
    if (!SendCommand(tag, text, ignored, true))
        return false;
    // Every reply for the message up to the tagged line counts: a flag
    // change may come apart from the item asked for.
    StringC wanted = ReplyItemName(item);
    bool answered = false;
    bool gotItem = false;
    for (;;) {
        StringC reply;
        unsigned from = 0;
        bool failed;
        if (!ReadFetchReply(number, tag, reply, from, status, failed)) {
            if (failed)
                return false;
            return answered;
        }
        answered = true;
        FetchItemC items[maxFetchItems];
        unsigned count = 0;
        // A reply that breaks off is reported, yet the items counted before that point are still
        // used.
        if (!ParseFetchItems(reply, items, count, maxFetchItems, from))
            UnexpectedReply(reply.Span(from, reply.length - from));
        for (unsigned i = 0; i < count; i++) {
            if (items[i].name.Equals(CharSpanC("FLAGS"), 0, false)) {
                flags = items[i].value;
            } else if (items[i].name.Equals(wanted, 0, false)) {
                // From here on an item of another name can no longer replace data. One that came
                // earlier was only a stopgap and is overwritten.
                data = items[i].value;
                gotItem = true;
            } else if (!gotItem && !items[i].name.Equals(CharSpanC("UID"), 0, false)) {
                // A server that names the item otherwise still answers it.
                data = items[i].value;
            }
        }
    }
}

// The first call sends one FETCH for the whole range and each later call reads on in its replies.
// With number 5 and state.last 8 it asks for 5:8 and returns message 5; calls for 6, 7 and 8 then
// send nothing. Numbers must rise from call to call, since replies for other messages are skipped.
bool ImapServerC::FetchHeaders(int number, ImapFetchStateC& state, int& size, StringC& header,
                               StringC& flags, StringC& status, unsigned long* uid)
{
    if (uid)
        *uid = 0;
    size = 0;
    header.Clear();
    flags.Clear();
    status.Clear();
    // Each message's reply has the time of a command: a large mailbox's
    // request may take longer than any one command.
    StartDeadline();
    if (state.pending) {
        // Cleared before sending, so a command that could not go out is not repeated by the next
        // call.
        state.pending = false;
        state.tag = NewTag();
        StringC text = "FETCH ";
        text += number;
        text += ':';
        text += state.last;
        text += state.withUid ? " (FLAGS RFC822.SIZE RFC822.HEADER UID)"
                              : " (FLAGS RFC822.SIZE RFC822.HEADER)";
        StringListC ignored;
        if (!SendCommand(state.tag, text, ignored, true))
            return false;
        // This method returns while the tagged line is still to come. The tag is kept until
        // ReadFetchReply or Drain meets that line.
        pipelineTag = state.tag;
    }
    // A reply of flags alone (another client's change) may come first.
    for (;;) {
        StringC reply;
        unsigned from = 0;
        bool failed;
        if (!ReadFetchReply(number, state.tag, reply, from, status, failed))
            return false;
        FetchItemC items[maxFetchItems];
        unsigned count = 0;
        bool parsed = ParseFetchItems(reply, items, count, maxFetchItems, from);
        bool gotHeader = false;
        for (unsigned i = 0; i < count; i++) {
            if (items[i].name.Equals(CharSpanC("FLAGS"), 0, false)) {
                flags = items[i].value;
            } else if (items[i].name.Equals(CharSpanC("RFC822.SIZE"), 0, false)) {
                size = atoi(items[i].value.data ? items[i].value.data : "0");
            } else if (items[i].name.Equals(CharSpanC("RFC822.HEADER"), 0, false)) {
                // The items are local to this round, so the header can be taken over by swapping
                // rather than copied.
                header.Swap(items[i].value);
                gotHeader = true;
            } else if (uid && items[i].name.Equals(CharSpanC("UID"), 0, false)) {
                *uid = std::strtoul(items[i].value.data ? items[i].value.data : "0", nullptr, 10);
            }
        }
        if (!parsed) {
            UnexpectedReply(reply.Span(from, reply.length - from));
            return false;
        }
        if (gotHeader)
            return true;
        // Without a header the loop goes on only if flags are known, from this reply or an earlier
        // one.
        if (!flags.length) {
            UnexpectedReply(reply.Span(from, reply.length - from));
            return false;
        }
    }
}

// Reads and drops what is left of a command, so that its replies are not taken for those of the
// next one. False means that reading failed before the tagged line.
bool ImapServerC::Drain(const StringC& tag)
{
    StringC line;
    bool drained = false;
    StartDeadline();
    while (!drained && GetReply(line))
        drained = line.StartsWith(tag);
    if (tag.Equals(pipelineTag))
        pipelineTag.Clear();
    return drained;
}

bool ImapServerC::Append(const StringC& mailbox, const StringC& text, StringListC& replies)
{
    // The line ends are converted before the literal is built, so its length counts the added CRs:
    // "a\nb" is announced as {4}.
    return RunCommand(
        "APPEND " + ImapMailboxString(mailbox) + " " + ImapLiteral(ImapMessageText(text)), replies);
}

bool ImapServerC::AppendFile(const StringC& mailbox, const StringListC& headerLines,
                             const char* fileName, StringListC& replies)
{
    // The whole message is read first: its literal announces its length
    // with every line end made CR LF.
    static const unsigned long largest = 0x7ff00000;
    StringC body;
    bool read = ReadRegularFile(fileName, body, largest);
    // A body that reaches the limit counts as too large. Setting errno lets the message below give
    // the reason.
    if (read && body.length >= largest) {
        read = false;
        errno = EFBIG;
    }
    if (!read) {
        StringC text = StringC("Could not open file \"") + fileName + "\"\n" +
                       SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    // The header lines are joined with nothing between them, so each must bring its own line end.
    // The extra one then forms the blank line before the body.
    StringC message;
    for (unsigned i = 0; i < headerLines.Size(); i++)
        message += *headerLines[i];
    message += "\n";
    message += body;
    return Append(mailbox, message, replies);
}
