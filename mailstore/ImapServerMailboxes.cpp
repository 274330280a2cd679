// Listing and finding mailboxes.
#include "mailstore/ImapServerC.h"

#include "foundation/PtrList2.h"
#include "mailstore/ImapServerSupport.h"
#include "mailstore/ImapMailboxNames.h"
#include "mailstore/ImapText.h"

#include <string>
#include <unordered_set>
#include <vector>

using ImapServerSupport::KeepDuplicates;
using ImapServerSupport::StartsWithCaseless;

namespace {

// Appends names to a list in constant time each while keeping the list's
// own rule on duplicates: a hash of what it holds stands in for its
// linear search.
class NameAppenderC {
public:
    // The hash is filled only for a list that refuses duplicates. KeepDuplicates then switches off
    // the list's own check, and the destructor puts that rule back, so the list must outlive this
    // object.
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
        // insert reports false in second for a name already held, so a repeated name is dropped
        // here.
        if (!refuse || held.insert(Key(name)).second)
            list.Append(name);
    }

private:
    static std::string Key(const StringC& name)
    {
        // Names are compared byte for byte: two that differ in case are two entries.
        return std::string(name.data ? name.data : "", name.length);
    }

    StringListC& list;
    bool refuse;
    std::unordered_set<std::string> held;
};

}  // namespace

// The names found are added to those already in names. Their LIST lines are taken out of replies,
// which keeps the other lines and the status.
bool ImapServerC::ListMailboxes(const StringC& pattern, StringListC& names, StringListC& replies)
{
    if (!RunCommand("LIST \"\" " + ImapMailboxString(pattern), replies))
        return false;
    NameAppenderC found(names);
    replies.RemoveIf([this, &found](const StringC& line) {
        if (!StartsWithCaseless(line, "* LIST "))
            return false;
        // The length of "* LIST ". In * LIST (\Noselect) "/" "work" the list is skipped, the
        // delimiter read only to get past it, and work is added. A line that does not parse is
        // reported and still removed.
        unsigned pos = 7;
        while (pos < line.length && line.data[pos] == ' ')
            pos++;
        StringC delimiter, name;
        if (SkipImapList(line, pos) && ParseImapString(line, pos, delimiter) &&
            ParseImapString(line, pos, name))
            found.Add(ImapShownMailbox(name));
        else
            UnexpectedReply(line);
        return true;
    });
    return true;
}

bool ImapServerC::FindMailboxes(const StringC& pattern, StringListC& names, StringListC& replies)
{
    // Once a server has refused FIND, later calls go straight to LIST and save a round trip.
    if (findRefused)
        return ListMailboxes(pattern, names, replies);
    // The caller's list may already hold lines. Only those added since are dropped before the
    // second attempt.
    unsigned before = replies.Size();
    if (!RunCommand("FIND ALL.MAILBOXES " + ImapMailboxString(pattern), replies))
        return false;
    // The last reply is the command's status, stored without its tag.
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
        // The length of "* MAILBOX ", after which the name follows directly.
        unsigned pos = 10;
        StringC name;
        if (ParseImapString(line, pos, name))
            found.Add(ImapShownMailbox(name));
        return true;
    });
    return true;
}

// The name is sent as a pattern, so the answer may hold other mailboxes and each one is compared,
// without regard to case. False can also mean that the command failed.
bool ImapServerC::MailboxExists(const StringC& mailbox)
{
    StringListC names, replies;
    if (!FindMailboxes(mailbox, names, replies))
        return false;
    // A name given in its wire form is the mailbox listed under its shown
    // one.
    StringC wanted = ImapWireMailbox(mailbox);
    for (unsigned i = 0; i < names.Size(); i++)
        if (ImapWireMailbox(*names[i]).Equals(wanted, 0, false))
            return true;
    return false;
}

// Puts the matches of each pattern in its place: "a*" and "b" may become a1, a2 and b. A pattern
// that matches nothing stays as it was written. When a search fails, names is left unchanged.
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
    // The results are copies, so the old entries can go first. The appender then applies the
    // list's own rule on duplicates, as two patterns may match the same mailbox.
    names.RemoveAll();
    NameAppenderC result(names);
    for (const StringC& name : expanded)
        result.Add(name);
    return true;
}
