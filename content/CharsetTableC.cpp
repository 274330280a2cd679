/*
 * Classifies a character set name by trying ever looser matches: live entries, whole names,
 * prefixes, then a default. Entries add themselves to the shared table when constructed and leave
 * it when destroyed, so the table holds bare pointers and owns none.
 */
#include "content/CharsetTableC.h"

#include <algorithm>
#include <cstring>

namespace {

struct NamedKindT {
    const char* name;
    CharsetKind kind;
};

const NamedKindT wholeNames[] = {
    {"us-ascii", CharsetKind::Ascii},          {"ascii", CharsetKind::Ascii},
    {"utf-8", CharsetKind::Utf8},              {"utf8", CharsetKind::Utf8},
    {"unknown-8bit", CharsetKind::Unlabelled}, {"x-unknown", CharsetKind::Unlabelled},
    {"default", CharsetKind::Unlabelled},
};

// Whole families share one meaning, whatever follows the prefix
// ("utf-16le", "iso-2022-jp-2").
const char* const notAsciiPrefixes[] = {"utf-7", "utf-16", "utf-32", "ucs-", "iso-2022", "hz-"};

}  // namespace

CharsetTableC& CharsetTableC::Shared()
{
    static CharsetTableC table;
    return table;
}

CharsetKind CharsetTableC::KindOf(const CharSpanC& name) const
{
    if (name.length == 0)
        return CharsetKind::Unlabelled;
    // Walking backwards lets a later entry hide an earlier one of the same name, which counts
    // again once the later one is gone.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (name.Equals((*entry)->name, 0, false))
            return (*entry)->kind;
    for (const NamedKindT& entry : wholeNames)
        if (name.Equals(CharSpanC(entry.name), 0, false))
            return entry.kind;
    for (const char* prefix : notAsciiPrefixes)
        if (name.StartsWith(prefix, static_cast<unsigned>(std::strlen(prefix)), 0, false))
            return CharsetKind::NotAscii;
    // "iso-8859-2", for example, matches no whole name or prefix and ends here.
    return CharsetKind::AsciiBased;
}

CharsetEntryC::CharsetEntryC(const CharSpanC& entryName, CharsetKind entryKind)
    : name(entryName), kind(entryKind)
{
    // Calling Shared() here finishes the table before a static entry is finished, so the table is
    // destroyed after that entry.
    CharsetTableC::Shared().entries.push_back(this);
}

CharsetEntryC::~CharsetEntryC()
{
    std::vector<const CharsetEntryC*>& entries = CharsetTableC::Shared().entries;
    entries.erase(std::remove(entries.begin(), entries.end(), this), entries.end());
}
