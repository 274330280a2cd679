// The message numbers an IMAP server returned for a search, with what they
// belong to: the folder and its message-list stamp at the time of the
// search.  A search is needed again when the criteria changed, another
// folder is current, or that folder's messages were added, removed or
// renumbered since (new mail, a rescan, an expunge).
#ifndef QRV_APP_IMAPMATCHESC_H
#define QRV_APP_IMAPMATCHESC_H

#include "foundation/StringC.h"

#include <vector>

class FolderC;
class ImapFolderC;
class IntListC;

class ImapMatchesC {
public:
    void CriteriaChanged() { changed = true; }
    bool Needed(const FolderC* current) const;

    // Selects the folder's mailbox on its connection and sends SEARCH with
    // the criteria (CHARSET UTF-8 put in front when eightBit).  False after
    // an error dialog: the connection failed or the server answered NO or
    // BAD; the numbers are then empty either way.
    bool Search(ImapFolderC* folder, const StringC& criteria, bool eightBit);
    // Takes numbers as the answer for the folder.
    void Take(const FolderC* folder, const IntListC& numbers);
    // Marks the search done (the criteria are what was sent).
    void Done() { changed = false; }

    bool Includes(int number) const
    {
        return number > 0 && static_cast<size_t>(number) < found.size() && found[number];
    }
    size_t Count() const { return count; }

private:
    bool changed = true;
    const FolderC* folder = nullptr;
    unsigned long stamp = 0;
    std::vector<char> found;  // indexed by message number
    size_t count = 0;
};

// Whether the text holds a byte outside ASCII (sent with CHARSET UTF-8).
bool HasEightBit(const StringC& text);
// "{n}" CR LF and the bytes: the text as one IMAP literal.
StringC ImapLiteral(const StringC& text);

#endif
