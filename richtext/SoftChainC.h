// The document's soft lines in display order, and the one way to reach
// them.  Only the document's first lines are laid out (broken into soft
// lines): through what has been drawn or asked for.  The chain hands out a
// line's soft lines, or a soft line's successor, after laying out the
// lines up to it, so no caller meets a line that is merely not laid out
// yet.  While the widget lays nothing out (before its first exposure and
// while its redraw is deferred) such a line has no soft lines.
//
// The chain hangs from a head (a soft line with no owner), so a text line
// that dies takes its soft lines out of the chain without knowing it.
#ifndef QRV_RICHTEXT_SOFTCHAINC_H
#define QRV_RICHTEXT_SOFTCHAINC_H

#include "richtext/SoftLineC.h"

class RichDocC;
class RichScreenHostC;
class TextLineC;

// The soft lines first..last of the chain, inclusive; empty when first is
// null.  A range-for visits each.
class SoftRangeC {
public:
    SoftLineC* first = nullptr;
    SoftLineC* last = nullptr;

    class IteratorC {
    public:
        IteratorC(SoftLineC* at, SoftLineC* last) : at(at), last(last) {}
        SoftLineC* operator*() const { return at; }
        IteratorC& operator++()
        {
            at = at == last ? nullptr : at->next;
            return *this;
        }
        bool operator!=(const IteratorC& other) const { return at != other.at; }

    private:
        SoftLineC* at;
        SoftLineC* last;
    };
    IteratorC begin() const { return IteratorC(first, last); }
    IteratorC end() const { return IteratorC(nullptr, last); }
};

class SoftChainC {
public:
    // host lays out the lines of doc on demand.
    SoftChainC(const RichDocC& doc, RichScreenHostC& host);
    SoftChainC(const SoftChainC&) = delete;
    SoftChainC& operator=(const SoftChainC&) = delete;

    // The line's soft lines, laying out the lines through it first; empty
    // while the widget lays nothing out.
    SoftRangeC Of(TextLineC* line);
    // The document's first and last soft line (Last lays out every line);
    // null while nothing can be laid out.
    SoftLineC* First();
    SoftLineC* Last();
    // The neighbours in display order; Next lays out the following text
    // line when it has none.  Null at the document's ends.
    SoftLineC* Next(const SoftLineC* s);
    SoftLineC* Prev(const SoftLineC* s) const;
    // Whether the line's soft lines are in the chain; lays out nothing.
    bool IsLaidOut(const TextLineC* line) const;

    // For the layout, which makes the soft lines.
    // The line's soft lines as they are, in the chain or not.
    static SoftRangeC Existing(const TextLineC* line);
    // Every soft line in the chain.
    SoftRangeC LaidOut() const;
    // Links the soft lines (already chained among themselves) after
    // `after` (null: at the front).
    void LinkAfter(const SoftRangeC& lines, SoftLineC* after);
    // Empties the chain; the lines have deleted their soft lines.
    void Clear();

private:
    SoftLineC head;
    const RichDocC& document;
    RichScreenHostC& layout;
};

#endif
