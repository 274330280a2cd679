// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/ImapMatchesC.h"

#include "foundation/IntListC.h"
#include "foundation/MessageReporterC.h"
#include "mailstore/ImapFolderC.h"

// Runs an IMAP search and keeps its answer as flags indexed by message number. Search sends the
// criteria and hands the returned numbers to Take, which stores them with the folder and its list
// stamp; Needed later compares both with the present state. Nothing here clears the changed flag,
// so after Search, failed or not, Needed still answers true until Done is called.
bool ImapMatchesC::Needed(const FolderC* current) const
{
    return changed || current != folder || (folder && folder->MsgListStamp() != stamp);
}

void ImapMatchesC::Take(const FolderC* searched, const IntListC& numbers)
{
    folder = searched;
    stamp = searched ? searched->MsgListStamp() : 0;
    found.clear();
    count = 0;
    // Numbers 3, 7, 3 leave a table of 8 entries with 3 and 7 set and a count of 2: zero and
    // negatives are skipped, and a repeat is not counted again.
    for (unsigned i = 0; i < numbers.Size(); ++i) {
        int number = *numbers[i];
        if (number <= 0)
            continue;
        if (static_cast<size_t>(number) >= found.size())
            found.resize(static_cast<size_t>(number) + 1, 0);
        if (!found[number])
            ++count;
        found[number] = 1;
    }
}

static bool StatusIs(const StringListC& replies, const char* word)
{
    if (replies.Size() == 0)
        return false;
    return replies[replies.Size() - 1]->StartsWith(CharSpanC(word), 0, false);
}

bool ImapMatchesC::Search(ImapFolderC* target, const StringC& criteria, bool eightBit)
{
    IntListC numbers;
    // Empties the old answer first, so each failure return below leaves no matches of an earlier
    // search.
    Take(target, numbers);
    ImapServerC* connection = target->connection;
    if (!connection) {
        ReportMessage(("Could not communicate with IMAP server " + target->host).data,
                      ERROR_MESSAGE);
        return false;
    }
    // The numbers must be this mailbox's: another folder on the same
    // connection may have selected its own since.
    if (!target->SelectChecked())
        return false;
    StringListC replies;
    StringC command = eightBit ? "CHARSET UTF-8 " + criteria : criteria;
    bool ran = connection->Search(command, numbers, replies);
    if (StatusIs(replies, "OK ") && ran) {
        // Reads the stamp again, after the select and the search, so that Needed compares with the
        // list as it stands now.
        Take(target, numbers);
        return true;
    }
    StringC text;
    if (StatusIs(replies, "NO") || StatusIs(replies, "BAD"))
        text = "The IMAP server " + target->host + " refused the search:\n" +
               *replies[replies.Size() - 1];
    else
        text = "Could not communicate with IMAP server " + target->host;
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

bool HasEightBit(const StringC& text)
{
    // Where char is signed, bytes from 0x80 up are negative; without the cast the test would miss
    // them.
    for (unsigned i = 0; i < text.length; ++i)
        if (static_cast<unsigned char>(text.data[i]) >= 0x80)
            return true;
    return false;
}

StringC ImapLiteral(const StringC& text)
{
    StringC literal = "{";
    literal += text.length;
    literal += "}\r\n";
    literal += text;
    return literal;
}
