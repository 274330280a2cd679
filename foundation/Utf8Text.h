// Stepping through UTF-8, the form of every text that is shown or edited.
// Nothing here fails: a byte that does not begin a valid character is a
// character of its own, U+FFFD, one byte long, so every text has a defined
// sequence of characters and every step moves forward.
#ifndef QRV_FOUNDATION_UTF8TEXT_H
#define QRV_FOUNDATION_UTF8TEXT_H

#include "foundation/CharSpanC.h"

class StringC;

constexpr unsigned replacementChar = 0xFFFD;

struct Utf8CharC {
    unsigned code;    // the code point, or replacementChar
    unsigned length;  // bytes taken: 1 to 4, 0 only at the end of the text
};

// The character at text[at]; overlong forms, surrogates, values past
// U+10FFFF and characters cut short by the end give U+FFFD of length 1.
// At or past the end: code 0, length 0.
Utf8CharC DecodeUtf8(const CharSpanC& text, unsigned at);

// The byte index of the character after (before) the one at (ending at) at;
// the text's length (0) at the end (start).
unsigned NextCharStart(const CharSpanC& text, unsigned at);
unsigned PreviousCharStart(const CharSpanC& text, unsigned at);

// The number of characters in text.
unsigned CharCount(const CharSpanC& text);

// True when every byte of text belongs to a valid character.
bool IsValidUtf8(const CharSpanC& text);

// Appends the UTF-8 bytes of code (U+FFFD for a value that is none).
void AppendUtf8Char(unsigned code, StringC& out);

// Appends the valid characters of text and U+FFFD for every other byte.
void AppendValidUtf8(const CharSpanC& text, StringC& out);

// Appends UTF-8 text as Latin-1 bytes: a character beyond U+00FF (or an
// invalid byte) becomes "?".
void AppendUtf8AsLatin1(const CharSpanC& text, StringC& out);

// Appends text read as Latin-1: each byte is the character of its value.
void AppendLatin1AsUtf8(const CharSpanC& text, StringC& out);

// Appends text that names no character set: as it stands when it is valid
// UTF-8, else read as Latin-1 (Latin-1 text with any byte above 127 is
// almost never valid UTF-8).
void AppendUnlabelledAsUtf8(const CharSpanC& text, StringC& out);

#endif
