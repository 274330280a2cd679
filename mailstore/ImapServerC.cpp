#include "mailstore/ImapServerC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/PtrList2.h"
#include "foundation/Trace.h"
#include "mailstore/ImapAskerC.h"
#include "mailstore/ImapReplies.h"
#include "mailstore/ImapText.h"
#include "mailstore/ImapWatcherC.h"
#include "mailstore/LoginCache.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace {

PtrList2* registry = nullptr;
unsigned tagCounter = 0;

// Message statuses that have an IMAP system flag.
const struct {
    unsigned bit;
    const char* flag;
} storedFlags[] = {
    {0x2, "\\Seen"},
    {0x4, "\\Deleted"},
    {0x10, "\\Answered"},
    {0x200, "\\Flagged"},
};

bool StartsWithCaseless(const StringC& text, const char* prefix)
{
    return text.StartsWith(CharSpanC(prefix), 0, false);
}

// Reply lists keep every line, identical ones too, and grow by doubling,
// so that a reply of many lines costs linear time.
void KeepDuplicates(StringListC& replies)
{
    replies.AllowDuplicates(true);
    replies.maximum = 1u << 30;
}

// Appends names to a list in constant time each while keeping the list's
// own rule on duplicates: a hash of what it holds stands in for its
// linear search.
class NameAppenderC {
public:
    explicit NameAppenderC(StringListC& list) : list(list), refuse(!list.allowDuplicates)
    {
        if (refuse)
            for (unsigned i = 0; i < list.Size(); i++)
                held.insert(Key(*list[i]));
        KeepDuplicates(list);
    }
    ~NameAppenderC() { list.AllowDuplicates(!refuse); }
    NameAppenderC(const NameAppenderC&) = delete;
    NameAppenderC& operator=(const NameAppenderC&) = delete;

    void Add(const StringC& name)
    {
        if (!refuse || held.insert(Key(name)).second)
            list.Append(name);
    }

private:
    static std::string Key(const StringC& name)
    {
        return std::string(name.data ? name.data : "", name.length);
    }

    StringListC& list;
    bool refuse;
    std::unordered_set<std::string> held;
};

}  // namespace

ImapServerC* FindImapServer(const StringC& host)
{
    if (registry) {
        for (unsigned i = 0; i < registry->Size(); i++) {
            ImapServerC* server = static_cast<ImapServerC*>((*registry)[i]);
            if (server->host.Equals(host))
                return server;
        }
    }
    return new ImapServerC(host);
}

void CloseImapServers()
{
    if (!registry)
        return;
    while (registry->Size() > 0)
        delete static_cast<ImapServerC*>((*registry)[registry->Size() - 1]);
    delete registry;
    registry = nullptr;
}

ImapServerC::ImapServerC(const StringC& hostName)
    : ImapTransportC(hostName), protocolLevel(4), connected(false), connecting(false),
      findRefused(false)
{
    connected = Connect();
    if (connected) {
        Capability();
        if (!registry)
            registry = new PtrList2;
        registry->Append(this);
    }
}

ImapServerC::~ImapServerC()
{
    if (connected) {
        StringListC replies;
        Logout(replies);
    }
    if (registry)
        registry->Remove(static_cast<const void*>(this));
    for (ImapWatcherC* folder : std::vector<ImapWatcherC*>(watchers))
        folder->ConnectionGone();
    Disconnect();
    ClearSecret(password);
}

bool ImapServerC::IsRegistered() const
{
    return registry && registry->Includes(static_cast<const void*>(this));
}

void ImapServerC::Disconnect()
{
    CloseSocket();
    pipelineTag.Clear();
}

void ImapServerC::ConnectionLost(const char* question)
{
    pipelineTag.Clear();
    EndReplies();
    connected = false;
    if (!connecting && AskRetry(question))
        connected = Reconnect();
}

bool ImapServerC::Connect()
{
    Disconnect();
    connected = false;
    selectedMailbox.Clear();
    if (!OpenSocket())
        return false;
    StartDeadline();
    // A lost connection while connecting fails the connect; it does not
    // start another one.
    bool wasConnecting = connecting;
    connecting = true;
    bool usable = false;
    StringC greeting;
    if (GetLine(greeting) && (!greeting.StartsWith(CharSpanC("ld.so:")) || GetLine(greeting))) {
        if (greeting.StartsWith(CharSpanC("* OK "))) {
            usable = LoginLoop();
        } else if (greeting.StartsWith(CharSpanC("* PREAUTH"))) {
            usable = true;
        } else if (greeting.StartsWith(CharSpanC("* BYE"))) {
            StringC reason = greeting.Span(5, greeting.length);
            reason.Trim();
            StringC text = "The IMAP server on host " + host +
                           "\nwould not accept a connection:\n\n" + reason;
            ReportMessage(text.data, ERROR_MESSAGE);
        } else {
            UnexpectedReply(greeting);
        }
    }
    connecting = wasConnecting;
    if (!usable)
        Disconnect();
    connected = usable;
    return usable;
}

bool ImapServerC::LoginLoop()
{
    for (;;) {
        StringC typedUser, typedPassword;
        if (!GetLogin(host, typedUser, typedPassword))
            return false;
        user = typedUser;
        ClearSecret(password);
        password = typedPassword;
        ClearSecret(typedPassword);

        StringListC replies;
        if (!Login(user, password, replies))
            return false;
        bool accepted = false;
        bool untagged = false;
        for (unsigned i = 0; i < replies.Size(); i++) {
            const StringC& line = *replies[i];
            const char* question = nullptr;
            unsigned skip = 0;
            if (line.StartsWith(CharSpanC("NO"))) {
                question = "\ndenied access for the following reason:\n\n";
                skip = 2;
            } else if (line.StartsWith(CharSpanC("BAD"))) {
                question = "\ncould not complete the login for the following reason:\n";
                skip = 3;
            } else if (line.StartsWith(CharSpanC("OK"))) {
                accepted = true;
                continue;
            } else {
                untagged = true;
                UnexpectedReply(line);
                continue;
            }
            ForgetLogin(host);
            ClearSecret(password);
            StringC reason = line.Span(skip, line.length);
            reason.Trim();
            if (!AskRetry("The IMAP server on host " + host + question + reason + "\n\nRetry?"))
                return false;
        }
        // Servers announce their capabilities in untagged lines around a
        // successful login; only a login that was not accepted is forgotten.
        if (accepted)
            return true;
        if (untagged)
            ForgetLogin(host);
    }
}

bool ImapServerC::Reconnect()
{
    if (!Connect())
        return false;
    ImapAsker().RescanShownFolder();
    return true;
}

StringC ImapServerC::NewTag()
{
    StringC tag = "QRV";
    tag += tagCounter++;
    tag += ' ';
    return tag;
}

bool ImapServerC::AskRetry(const StringC& text)
{
    return ImapAsker().AskRetry(text);
}

void ImapServerC::UnexpectedReply(const StringC& line)
{
    fprintf(stderr, "Unexpected reply from IMAP server %s:\n\"", host.data ? host.data : "");
    fwrite(line.data, 1, line.length, stderr);
    fputs("\"\n", stderr);
}

bool ImapServerC::PutLine(const StringC& text, bool addLineEnd, unsigned traceLength)
{
    unsigned length = text.length;
    if (addLineEnd && length > 0 && text.data[length - 1] == '\n')
        length--;
    if (Tracing(1)) {
        unsigned shown = traceLength < length ? traceLength : length;
        // A login written by hand shows neither of its arguments.
        const char* login = text.Find(CharSpanC(" LOGIN "), 0, false);
        if (traceLength == ~0u && login)
            shown = static_cast<unsigned>(login - text.data) + 6;
        Trace(1, "\033[1m>> [%.*s]\033[0m", static_cast<int>(shown), text.data ? text.data : "");
    }
    StringC line(text.Span(0, length));
    if (addLineEnd)
        line += "\r\n";
    bool written = WriteBytes(line.data, line.length);
    if (traceLength < length)
        ClearSecret(line);
    return written;
}

bool ImapServerC::GetReply(StringC& reply)
{
    if (!GetLine(reply))
        return false;
    // Tagged status lines and continuation requests carry no literals.
    if (reply.StartsWith(CharSpanC("QRV"))) {
        EndReplies();
        return true;
    }
    if (reply.StartsWith('+'))
        return true;
    for (long n; (n = TrailingLiteralLength(reply)) >= 0;) {
        StringC bytes, rest;
        if (reply.length + static_cast<unsigned long>(n) > maxReplyBytes) {
            RefuseOversized("a reply");
            return false;
        }
        if (!GetLiteral(static_cast<unsigned long>(n), bytes) || !GetLine(rest))
            return false;
        reply += "\r\n";
        reply += bytes;
        reply += rest;
    }
    NoteMailboxReply(reply);
    return true;
}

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
    for (ImapWatcherC* folder : std::vector<ImapWatcherC*>(watchers))
        folder->RepliesEnded();
}

void ImapServerC::NoteMailboxReply(const StringC& reply)
{
    if (selectedMailbox.length == 0)
        return;
    long expunged = ImapCountReply(reply, "EXPUNGE");
    long exists = ImapCountReply(reply, "EXISTS");
    long recent = ImapCountReply(reply, "RECENT");
    if (expunged < 0 && exists < 0 && recent < 0)
        return;
    for (ImapWatcherC* folder : std::vector<ImapWatcherC*>(watchers)) {
        if (!folder->WatchedMailbox().Equals(selectedMailbox))
            continue;
        if (expunged >= 0)
            folder->ServerExpunged(static_cast<int>(expunged));
        else if (exists >= 0)
            folder->ServerExists(static_cast<int>(exists));
        else
            folder->ServerRecent(static_cast<int>(recent));
    }
}

bool ImapServerC::SendCommand(const StringC& tag, const StringC& text, StringListC& replies,
                              bool addLineEnd, unsigned secretFrom)
{
    StartDeadline();
    KeepDuplicates(replies);
    StringC command = tag + text;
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
        if (c == '\r' && pos + 1 < command.length && command.data[pos + 1] == '\n')
            n = TrailingLiteralLength(piece);
        if (n < 0) {
            ReportMessage("An IMAP command may not hold a line break outside a literal.",
                          ERROR_MESSAGE);
            sent = false;
            break;
        }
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
        unsigned take = static_cast<unsigned long>(n) < available ? static_cast<unsigned>(n)
                                                                  : available;
        Trace(1, "\033[1m>> [{%u bytes}]\033[0m", take);
        sent = WriteBytes(command.data + pos, take);
        pos += take;
        pieceStart = pos;
    }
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

bool ImapServerC::RunCommand(const StringC& text, StringListC& replies, unsigned secretFrom)
{
    StringC tag = NewTag();
    if (!SendCommand(tag, text, replies, true, secretFrom))
        return false;
    return ReadStatus(tag, replies);
}

bool ImapServerC::Command(const StringC& text, StringListC& replies)
{
    return RunCommand(text, replies);
}

bool ImapServerC::Noop(StringListC& replies)
{
    return RunCommand("NOOP", replies);
}

bool ImapServerC::Login(const StringC& name, const StringC& secret, StringListC& replies)
{
    StringC text = "LOGIN " + ImapString(name);
    unsigned secretFrom = text.length;
    text += ' ';
    StringC quoted = ImapString(secret);
    text += quoted;
    ClearSecret(quoted);
    bool ran = RunCommand(text, replies, secretFrom);
    ClearSecret(text);
    return ran;
}

bool ImapServerC::Logout(StringListC& replies)
{
    return RunCommand("LOGOUT", replies);
}

bool ImapServerC::Capability()
{
    StringListC replies;
    protocolLevel = 4;
    capabilities.Clear();
    if (!RunCommand("CAPABILITY", replies))
        return false;
    for (unsigned i = 0; i < replies.Size(); i++) {
        const StringC& line = *replies[i];
        if (StartsWithCaseless(line, "BAD"))
            protocolLevel = 2;
        else if (StartsWithCaseless(line, "* CAPABILITY ")) {
            StringC words = line.Span(13, line.length);
            words.Trim();
            if (capabilities.length)
                capabilities += ' ';
            capabilities += words;
        }
    }
    return true;
}

bool ImapServerC::HasCapability(const char* capability) const
{
    CharSpanC wanted(capability);
    for (unsigned pos = 0;;) {
        CharSpanC word = capabilities.NextWord(pos, " ");
        if (!word.length)
            return false;
        if (word.Equals(wanted, 0, false))
            return true;
        pos = static_cast<unsigned>(word.data - capabilities.data) + word.length;
    }
}

bool ImapServerC::Create(const StringC& mailbox, StringListC& replies)
{
    return RunCommand("CREATE " + ImapString(mailbox), replies);
}

bool ImapServerC::Delete(const StringC& mailbox, StringListC& replies)
{
    return RunCommand("DELETE " + ImapString(mailbox), replies);
}

bool ImapServerC::Rename(const StringC& oldName, const StringC& newName, StringListC& replies)
{
    if (!RunCommand("RENAME " + ImapString(oldName) + " " + ImapString(newName), replies))
        return false;
    if (oldName.Equals(selectedMailbox))
        selectedMailbox = newName;
    return true;
}

bool ImapServerC::Select(const StringC& mailbox, StringListC& replies)
{
    // The replies of a SELECT describe the new mailbox, and the server
    // leaves the old one even when the SELECT fails: they are the
    // caller's, no watcher's.
    selectedMailbox.Clear();
    if (!RunCommand("SELECT " + ImapString(mailbox), replies))
        return false;
    selectedMailbox = mailbox;
    // Whoever selects the mailbox, its folders learn what it holds now.
    for (ImapWatcherC* folder : std::vector<ImapWatcherC*>(watchers))
        if (folder->WatchedMailbox().Equals(mailbox))
            folder->MailboxSelected(replies);
    return true;
}

bool ImapServerC::Expunge(StringListC& replies)
{
    return RunCommand("EXPUNGE", replies);
}

bool ImapServerC::Copy(int number, const StringC& mailbox, StringListC& replies)
{
    StringC text = "COPY ";
    text += number;
    return RunCommand(text + " " + ImapString(mailbox), replies);
}

bool ImapServerC::SetFlags(int number, unsigned status)
{
    StringC text = "STORE ";
    text += number;
    text += " FLAGS (";
    bool first = true;
    for (const auto& stored : storedFlags) {
        if (!(status & stored.bit))
            continue;
        if (!first)
            text += ' ';
        text += stored.flag;
        first = false;
    }
    text += ')';
    StringListC replies;
    return RunCommand(text, replies);
}

bool ImapServerC::Search(const StringC& criteria, IntListC& numbers, StringListC& replies)
{
    if (!RunCommand("SEARCH " + criteria, replies))
        return false;
    replies.RemoveIf([&numbers](const StringC& line) {
        // A search without matches answers "* SEARCH" alone.
        if (!StartsWithCaseless(line, "* SEARCH ") && !line.Equals(CharSpanC("* SEARCH"), 0, false))
            return false;
        StringC rest = line.Span(8, line.length);
        rest.Trim();
        for (unsigned pos = 0;;) {
            CharSpanC word = rest.NextWord(pos, " \t\n");
            if (!word.length)
                break;
            numbers.Append(atoi(StringC(word).data));
            pos = static_cast<unsigned>(word.data - rest.data) + word.length;
        }
        return true;
    });
    return true;
}

bool ImapServerC::ListMailboxes(const StringC& pattern, StringListC& names, StringListC& replies)
{
    if (!RunCommand("LIST \"\" " + ImapString(pattern), replies))
        return false;
    NameAppenderC found(names);
    replies.RemoveIf([this, &found](const StringC& line) {
        if (!StartsWithCaseless(line, "* LIST "))
            return false;
        unsigned pos = 7;
        while (pos < line.length && line.data[pos] == ' ')
            pos++;
        StringC delimiter, name;
        if (SkipImapList(line, pos) && ParseImapString(line, pos, delimiter) &&
            ParseImapString(line, pos, name))
            found.Add(name);
        else
            UnexpectedReply(line);
        return true;
    });
    return true;
}

bool ImapServerC::FindMailboxes(const StringC& pattern, StringListC& names, StringListC& replies)
{
    if (findRefused)
        return ListMailboxes(pattern, names, replies);
    unsigned before = replies.Size();
    if (!RunCommand("FIND ALL.MAILBOXES " + ImapString(pattern), replies))
        return false;
    if (StartsWithCaseless(*replies[replies.Size() - 1], "BAD")) {
        // IMAP4rev1 servers dropped FIND; they list with LIST.
        findRefused = true;
        while (replies.Size() > before)
            replies.RemoveLast();
        return ListMailboxes(pattern, names, replies);
    }
    NameAppenderC found(names);
    replies.RemoveIf([&found](const StringC& line) {
        if (!StartsWithCaseless(line, "* MAILBOX "))
            return false;
        unsigned pos = 10;
        StringC name;
        if (ParseImapString(line, pos, name))
            found.Add(name);
        return true;
    });
    return true;
}

bool ImapServerC::MailboxExists(const StringC& mailbox)
{
    StringListC names, replies;
    if (!FindMailboxes(mailbox, names, replies))
        return false;
    for (unsigned i = 0; i < names.Size(); i++)
        if (names[i]->Equals(mailbox, 0, false))
            return true;
    return false;
}

bool ImapServerC::ExpandMailboxPatterns(StringListC& names, StringListC& replies)
{
    std::vector<StringC> expanded;
    for (unsigned i = 0; i < names.Size(); i++) {
        const StringC& entry = *names[i];
        StringListC found;
        if (entry.Find('*') || entry.Find('%') || entry.Find('?')) {
            if (!FindMailboxes(entry, found, replies))
                return false;
        }
        if (found.Size() == 0)
            expanded.push_back(entry);
        for (unsigned k = 0; k < found.Size(); k++)
            expanded.push_back(*found[k]);
    }
    names.RemoveAll();
    NameAppenderC result(names);
    for (const StringC& name : expanded)
        result.Add(name);
    return true;
}

bool ImapServerC::ReadFetchReply(int number, const StringC& tag, StringC& reply, StringC& status,
                                 bool& failed)
{
    StringC prefix = "* ";
    prefix += number;
    prefix += " FETCH ";
    failed = false;
    for (;;) {
        if (!GetReply(reply)) {
            failed = true;
            return false;
        }
        if (reply.StartsWith(tag)) {
            status = reply.Span(tag.length, reply.length);
            if (tag.Equals(pipelineTag))
                pipelineTag.Clear();
            return false;
        }
        if (reply.StartsWith(prefix, 0, false)) {
            reply.CutHead(prefix.length);
            return true;
        }
        if (!IsAnyFetch(reply) && !IsMailboxCount(reply))
            UnexpectedReply(reply);
    }
}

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
        bool failed;
        if (!ReadFetchReply(number, tag, reply, status, failed)) {
            if (failed)
                return false;
            return answered;
        }
        answered = true;
        FetchItemC items[maxFetchItems];
        unsigned count = 0;
        if (!ParseFetchItems(reply, items, count, maxFetchItems))
            UnexpectedReply(reply);
        for (unsigned i = 0; i < count; i++) {
            if (items[i].name.Equals(CharSpanC("FLAGS"), 0, false)) {
                flags = items[i].value;
            } else if (items[i].name.Equals(wanted, 0, false)) {
                data = items[i].value;
                gotItem = true;
            } else if (!gotItem && !items[i].name.Equals(CharSpanC("UID"), 0, false)) {
                // A server that names the item otherwise still answers it.
                data = items[i].value;
            }
        }
    }
}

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
        pipelineTag = state.tag;
    }
    // A reply of flags alone (another client's change) may come first.
    for (;;) {
        StringC reply;
        bool failed;
        if (!ReadFetchReply(number, state.tag, reply, status, failed))
            return false;
        FetchItemC items[maxFetchItems];
        unsigned count = 0;
        bool parsed = ParseFetchItems(reply, items, count, maxFetchItems);
        bool gotHeader = false;
        for (unsigned i = 0; i < count; i++) {
            if (items[i].name.Equals(CharSpanC("FLAGS"), 0, false)) {
                flags = items[i].value;
            } else if (items[i].name.Equals(CharSpanC("RFC822.SIZE"), 0, false)) {
                size = atoi(items[i].value.data ? items[i].value.data : "0");
            } else if (items[i].name.Equals(CharSpanC("RFC822.HEADER"), 0, false)) {
                header = items[i].value;
                gotHeader = true;
            } else if (uid && items[i].name.Equals(CharSpanC("UID"), 0, false)) {
                *uid = std::strtoul(items[i].value.data ? items[i].value.data : "0", nullptr, 10);
            }
        }
        if (!parsed) {
            UnexpectedReply(reply);
            return false;
        }
        if (gotHeader)
            return true;
        if (!flags.length) {
            UnexpectedReply(reply);
            return false;
        }
    }
}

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
    StringC command = "APPEND " + ImapString(mailbox) + " {";
    command += text.length;
    command += "}\r\n";
    command += text;
    return RunCommand(command, replies);
}

bool ImapServerC::AppendFile(const StringC& mailbox, const StringListC& headerLines,
                             const char* fileName, StringListC& replies)
{
    FILE* file = fopen(fileName, "rb");
    struct stat info;
    if (!file || fstat(fileno(file), &info) != 0) {
        StringC text = StringC("Could not open file \"") + fileName + "\"\n" +
                       SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        if (file)
            fclose(file);
        return false;
    }
    unsigned long length = 1 + static_cast<unsigned long>(info.st_size);
    for (unsigned i = 0; i < headerLines.Size(); i++)
        length += headerLines[i]->length;
    StringC tag = NewTag();
    StringC command = "APPEND " + ImapString(mailbox) + " {";
    command += length;
    command += "}\r\n";
    if (!SendCommand(tag, command, replies, false)) {
        fclose(file);
        return false;
    }
    bool sent = true;
    for (unsigned i = 0; i < headerLines.Size() && sent; i++)
        sent = WriteBytes(headerLines[i]->data, headerLines[i]->length);
    sent = sent && WriteBytes("\n", 1);
    // The server counts the announced bytes: send exactly the size
    // announced, even when the file changed meanwhile.
    unsigned long missing = static_cast<unsigned long>(info.st_size);
    char piece[1023];
    while (sent && missing > 0) {
        size_t want = missing < sizeof piece ? missing : sizeof piece;
        size_t got = fread(piece, 1, want, file);
        if (got == 0) {
            std::fill(piece, piece + want, '\n');
            got = want;
        }
        sent = WriteBytes(piece, static_cast<unsigned>(got));
        missing -= got;
    }
    fclose(file);
    sent = sent && WriteBytes("\r\n", 2);
    return sent && ReadStatus(tag, replies);
}
