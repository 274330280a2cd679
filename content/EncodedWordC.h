// Finds RFC 2047 encoded words in header text: "=?", a character set, "?",
// the letter B or Q (either case), "?", the encoded text, "?=".
#ifndef QRV_CONTENT_ENCODEDWORDC_H
#define QRV_CONTENT_ENCODEDWORDC_H

#include "foundation/CharSpanC.h"

struct EncodedWordC {
    unsigned start = 0;   // index of the "=?" in the text searched
    unsigned length = 0;  // up to and including the "?="
    CharSpanC charset;    // no blank, tab, newline, NUL or "?" in it
    char encoding = 0;    // 'B', 'b', 'Q' or 'q'
    CharSpanC encoded;    // at least one character, no "?" in it

    // Looks for the first word that begins at or after from; false when
    // there is none.  The time taken is linear in the text searched.
    bool Find(const CharSpanC& text, unsigned from);
};

#endif
