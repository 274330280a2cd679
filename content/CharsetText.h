// Mail text between the character sets it is written in and UTF-8, the form
// of every text that is shown or edited.  Conversions go through the C
// library's iconv, so any set it knows (every iso-8859-N, windows-125N,
// koi8-r, iso-2022-jp ...) is read and written.
//
// Reading never fails: a byte that is not valid in its set becomes one
// U+FFFD.  Text that names no set, or us-ascii (mail often carries 8-bit
// bytes under that label), is kept as it is when it is valid UTF-8 and read
// as iso-8859-1 otherwise; a set iconv does not know is read as iso-8859-1
// too and traced by name at debug level 1, which is how such text showed
// before there was any conversion.
#ifndef QRV_CONTENT_CHARSETTEXT_H
#define QRV_CONTENT_CHARSETTEXT_H

#include "foundation/CharSpanC.h"

class StringC;

// Appends text, written in charset (as named in a message: "ISO-8859-2",
// "utf-8", "iso8859-1"; empty for none), to out as UTF-8.  Returns false
// only when iconv does not know the set (the text was read as iso-8859-1).
bool AppendAsUtf8(const CharSpanC& text, const CharSpanC& charset, StringC& out);

// The same, except that bytes at the end of text that begin a character
// the text does not finish are left out: their number is returned, so that
// the caller can put them in front of the text that continues it.
unsigned AppendAsUtf8Unfinished(const CharSpanC& text, const CharSpanC& charset, StringC& out);

// Appends UTF-8 text to out written in charset.  Returns true when every
// character exists in the set; a character that does not (and a byte that
// is not valid UTF-8) is written as "?", and false is returned.  A set
// iconv does not know gets the text unchanged and false.  Stateful sets
// (iso-2022-jp) end in their initial state.
bool AppendInCharset(const CharSpanC& utf8, const CharSpanC& charset, StringC& out);

// True when every character of UTF-8 text exists in charset (us-ascii: the
// text is 7-bit; utf-8: the text is valid UTF-8).  The question behind an
// outgoing label: us-ascii when 7-bit, the configured set when this holds,
// else utf-8.
bool FitsCharset(const CharSpanC& utf8, const CharSpanC& charset);

// True when text written in charset reads as UTF-8 as it stands, or as a
// reader of unlabelled text takes it: no set, us-ascii or utf-8, or 7-bit
// text in a set whose 7-bit text is ASCII (as content/CharsetTableC.h
// tells of the name).  A search then needs no second look at the
// converted text.
bool ReadsAsStored(const CharSpanC& text, const CharSpanC& charset);

// True for a name the charset table holds as UTF-8 ("utf-8", "utf8"), case
// ignored.
bool IsUtf8Name(const CharSpanC& charset);

#endif
