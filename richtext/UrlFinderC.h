// Finds URLs in text for the readers of non-editable widgets.
//
// A URL is what the pattern
//     \([a-z]+:/*\)[^ \t\n()<>"]+[a-zA-Z0-9]
// matches in the system's regular-expression syntax (group 1 the scheme:
// lower-case letters, a colon and any slashes; the URL ends in a letter or
// digit), and it counts only when its scheme is one of the known ones.  The
// scan computes the same leftmost, greedy matches in one pass, so a long
// stretch of text without a URL costs linear time.
#ifndef QRV_RICHTEXT_URLFINDERC_H
#define QRV_RICHTEXT_URLFINDERC_H

#include "foundation/CharSpanC.h"

// The known schemes, in order, ended by null.
extern const char* const knownUrlSchemes[];

// True when text holds a ":" and one of the known schemes.
bool MayHoldUrl(const CharSpanC& text);

struct UrlMatchC {
    unsigned start = 0;
    unsigned end = 0;           // one past the last character
    unsigned schemeLength = 0;  // length of group 1
};

class UrlFinderC {
public:
    explicit UrlFinderC(const CharSpanC& text) : text(text) {}

    // The first match of the pattern at or after from, counting or not;
    // false when there is none.
    bool Search(unsigned from, UrlMatchC& match);
    // The first counting URL at or after from: after a match whose scheme
    // is unknown the search goes on from its start plus its scheme length.
    bool NextUrl(unsigned from, UrlMatchC& match);

private:
    CharSpanC text;
    // The stretch of body characters last measured: [bodyFrom, bodyEnd)
    // and its last letter or digit (or -1).
    unsigned bodyFrom = 1;
    unsigned bodyEnd = 0;
    long lastAlnum = -1;

    void MeasureBody(unsigned from);
};

#endif
