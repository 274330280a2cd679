// What the name of a character set tells a reader of mail text before any
// conversion: one table for every reader, so that a text shown, quoted or
// printed (content/CharsetText.h) and a search that decides which texts
// need a second look read a label alike.  Names are compared with ASCII
// case ignored.
#ifndef QRV_CONTENT_CHARSETTABLEC_H
#define QRV_CONTENT_CHARSETTABLEC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <vector>

enum class CharsetKind {
    // No set, or a name under which 8-bit bytes say nothing of their set
    // ("unknown-8bit", "x-unknown", "default").
    Unlabelled,
    // ASCII itself ("us-ascii", "ascii"); read as unlabelled text, since
    // mail often carries 8-bit bytes under it.
    Ascii,
    // "utf-8", "utf8".
    Utf8,
    // Sets in which even a text of 7-bit bytes is not ASCII as it stands
    // (utf-7, utf-16, utf-32, ucs-*, iso-2022-*, hz-*).
    NotAscii,
    // Any other set: its 7-bit text is ASCII.
    AsciiBased,
};

class CharsetEntryC;

class CharsetTableC {
public:
    // The table every reader asks.
    static CharsetTableC& Shared();

    // What name tells, as written (a label is trimmed first): a name of a
    // live CharsetEntryC first, the latest first, then the table's own
    // names and name prefixes; Unlabelled for an empty name, AsciiBased
    // for one it does not hold.
    CharsetKind KindOf(const CharSpanC& name) const;

private:
    friend class CharsetEntryC;
    std::vector<const CharsetEntryC*> entries;
};

// A whole name the shared table holds, with what it tells, for as long as
// this entry lives: a set is tried out so before it joins the table's own
// names.
class CharsetEntryC {
public:
    CharsetEntryC(const CharSpanC& name, CharsetKind kind);
    ~CharsetEntryC();
    CharsetEntryC(const CharsetEntryC&) = delete;
    CharsetEntryC& operator=(const CharsetEntryC&) = delete;

    const StringC name;
    const CharsetKind kind;
};

#endif
