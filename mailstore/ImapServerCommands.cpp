// The session's and the selected mailbox's commands.
#include "mailstore/ImapServerC.h"

#include "mailstore/ImapServerSupport.h"
#include "mailstore/ImapMailboxNames.h"
#include "mailstore/ImapText.h"
#include "mailstore/ImapWatcherC.h"
#include "mailstore/LoginCache.h"

#include <cerrno>
#include <vector>

using ImapServerSupport::StartsWithCaseless;

namespace {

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

}  // namespace

// The commands below all run through here. The tag sent is the tag waited for, so the replies end
// with this command's own status line.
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
    // Marks the end of the user name: everything from here on is the blank and the password.
    unsigned secretFrom = text.length;
    text += ' ';
    StringC quoted = ImapString(secret);
    text += quoted;
    ClearSecret(quoted);
    // The result is held so that text, which contains the password, can be wiped before returning;
    // the quoted copy is wiped as soon as it has been appended.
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
    // Both are reset before the command goes out, so that a failed one leaves no words from an
    // earlier reply, such as one read before TLS.
    protocolLevel = 4;
    capabilities.Clear();
    if (!RunCommand("CAPABILITY", replies))
        return false;
    for (unsigned i = 0; i < replies.Size(); i++) {
        const StringC& line = *replies[i];
        // Status lines arrive here without their tag, so a server that does not know the command
        // shows up as a line beginning with BAD and is taken as level 2.
        if (StartsWithCaseless(line, "BAD"))
            protocolLevel = 2;
        else if (StartsWithCaseless(line, "* CAPABILITY ")) {
            // 13 is the length of "* CAPABILITY ". Several such lines add up: "IMAP4rev1" and then
            // "IDLE" become "IMAP4rev1 IDLE".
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
        // Whole words are compared, so a capability is not found inside a longer one.
        if (word.Equals(wanted, 0, false))
            return true;
        // Resumes just past the word: in "IMAP4rev1 STARTTLS" the first word ends at 9, and the
        // search goes on from there.
        pos = static_cast<unsigned>(word.data - capabilities.data) + word.length;
    }
}

bool ImapServerC::Create(const StringC& mailbox, StringListC& replies)
{
    return RunCommand("CREATE " + ImapMailboxString(mailbox), replies);
}

bool ImapServerC::Delete(const StringC& mailbox, StringListC& replies)
{
    return RunCommand("DELETE " + ImapMailboxString(mailbox), replies);
}

bool ImapServerC::Rename(const StringC& oldName, const StringC& newName, StringListC& replies)
{
    if (!RunCommand("RENAME " + ImapMailboxString(oldName) + " " + ImapMailboxString(newName),
                    replies))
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
    if (!RunCommand("SELECT " + ImapMailboxString(mailbox), replies))
        return false;
    // Set before the folders are told, so that a folder looking at it from MailboxSelected finds
    // the new name.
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
    return RunCommand(text + " " + ImapMailboxString(mailbox), replies);
}

// The flags of the status bits, blank-separated, in parentheses.
static StringC FlagList(unsigned status)
{
    // Status 0x12 gives "(\Seen \Answered)", in the table's order. Bits without a table entry are
    // dropped, and a status with none of them gives "()".
    StringC list = "(";
    for (const auto& stored : storedFlags) {
        if (!(status & stored.bit))
            continue;
        // A length above 1 means a flag already follows the parenthesis, so a blank is due.
        if (list.length > 1)
            list += ' ';
        list += stored.flag;
    }
    return list + ")";
}

// A status without stored flags sends "FLAGS ()", which asks the server to clear the message's
// flags. The replies are dropped here, so the caller learns whether the command ran, not whether
// the server agreed.
bool ImapServerC::SetFlags(int number, unsigned status)
{
    StringC text = "STORE ";
    text += number;
    StringListC replies;
    return RunCommand(text + " FLAGS " + FlagList(status), replies);
}

bool ImapServerC::StoreFlags(int number, char sign, unsigned bits, StringListC& replies)
{
    StringC text = "STORE ";
    text += number;
    text += ' ';
    // The sign must touch the word after it: number 7, '+' and 0x4 send "STORE 7 +FLAGS
    // (\Deleted)".
    text += sign;
    return RunCommand(text + "FLAGS " + FlagList(bits), replies);
}

bool ImapServerC::Search(const StringC& criteria, IntListC& numbers, StringListC& replies)
{
    if (!RunCommand("SEARCH " + criteria, replies))
        return false;
    // The predicate does two jobs: it collects the numbers of a search line and, by returning
    // true, has that line removed. Other lines, the status line among them, stay for the caller.
    replies.RemoveIf([&numbers](const StringC& line) {
        // A search without matches answers "* SEARCH" alone.
        if (!StartsWithCaseless(line, "* SEARCH ") && !line.Equals(CharSpanC("* SEARCH"), 0, false))
            return false;
        // 8 is the length of "* SEARCH", which fits both forms: "* SEARCH 2 5" leaves "2 5" after
        // trimming, and the bare form leaves nothing, so no number is added.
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
