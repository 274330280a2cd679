// Small tests and conversions of mail text that several subsystems share:
// word lists of settings and fields, 8-bit and text/enriched detection,
// and whether one character set can be shown as another.
#ifndef QRV_CONTENT_MAILTEXT_H
#define QRV_CONTENT_MAILTEXT_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

class StringListC;

// Appends each word of text to list (under the list's duplicate rule).
// Words are separated by any of separators (null: blank, tab, newline and
// comma); a separator right after a backslash is part of the word.
void ExtractList(const CharSpanC& text, StringListC& list, const char* separators = nullptr);

// Lowers the ASCII capitals of a NUL-terminated text in place; null is
// accepted.
void LowerCase(char* text);

// Appends text with its newlines taken out, its lines joined where they
// stood: a folded header line unfolded.
void AppendJoinedLines(const CharSpanC& text, StringC& out);

// True when a byte of text is 128 or more.
bool Has8Bit(const CharSpanC& text);

// True when a line of text (its line end not counted) is longer than the
// 998 octets a mail line may hold (RFC 5322, 2.1.1).
bool HasLongLine(const CharSpanC& text);

// True when text is the name of a text/enriched command, with or without
// its angle brackets and the slash of a closing command ("<bold>",
// "</Italic>", "param").
bool IsEnrichedCommand(const CharSpanC& text);

// True when a text/enriched command in angle brackets occurs in text.
bool HasEnrichedCommands(const CharSpanC& text);

// True when text in the character set textCharset can be shown in the
// display's character set: US-ASCII (or no name) goes anywhere, nothing
// else goes to US-ASCII, every set goes to UTF-8 (the form text is held in
// for display, content/CharsetText.h), and names that differ only by a
// leading "iso-" or "iso", hyphens, underscores or case are the same set.
bool CharsetCompatible(const CharSpanC& textCharset, const CharSpanC& displayCharset);

// The text with its control bytes written out ("\r", "\n", "\t", "\x1b"
// and the like, a backslash as "\\"), for a message that names a value:
// the user sees what it holds, and no byte of it can move the text.
StringC VisibleText(const CharSpanC& text);

#endif
