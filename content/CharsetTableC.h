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

class CharsetTableC {
public:
    // The table every reader asks.
    static CharsetTableC& Shared();

    // What name tells, as written (a label is trimmed first): a name added
    // to the table first, then the table's own names and name prefixes;
    // Unlabelled for an empty name, AsciiBased for one it does not hold.
    CharsetKind KindOf(const CharSpanC& name) const;

    // Adds name, a whole name, as kind in front of every name the table
    // holds, until Remove takes it out again: a set is tried out so before
    // it joins the table's own names.
    void Add(const CharSpanC& name, CharsetKind kind);
    // Takes out what Add added for name; the table's own names stay.
    void Remove(const CharSpanC& name);

private:
    struct AddedT {
        StringC name;
        CharsetKind kind;
    };
    std::vector<AddedT> added;
};

#endif
