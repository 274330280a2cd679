// IMAP strings on the wire (RFC 3501, 4.3): text the user or a folder
// supplies goes out as a quoted string, or as a literal when it holds bytes
// a quoted string cannot carry, so it can never end the command line or
// start another one.
#ifndef QRV_MAILSTORE_IMAPTEXT_H
#define QRV_MAILSTORE_IMAPTEXT_H

#include "foundation/StringC.h"

// text as a quoted string with "\" and "\"" escaped, or, when it holds CR,
// LF, NUL or 8-bit bytes, as a literal "{n}" CR LF and the bytes.
StringC ImapString(const CharSpanC& text);

// text always as a literal: "{n}" CR LF and the bytes.
StringC ImapLiteral(const CharSpanC& text);

// A message as IMAP carries it (RFC 3501, 6.3.11; RFC 5322, 2.3): every
// line end CR LF.  Line ends already written so stay as they are.
StringC ImapMessageText(const CharSpanC& message);

// Reads the astring or nstring at pos of a reply (blanks before it are
// skipped): an atom, a quoted string (unescaped) or a literal in its wire
// form "{n}" CR LF and n bytes.  NIL gives an empty text.  Leaves pos after
// it; false when nothing string-like is there.
bool ParseImapString(const StringC& reply, unsigned& pos, StringC& out);
// ParseImapString without the text: only pos moves.
bool SkipImapString(const StringC& reply, unsigned& pos);

// The bytes of the literal "{n}" CR LF and n bytes at pos, as they stand in
// reply; leaves pos after them.  False, pos unchanged, when no whole
// literal is there.
bool TakeImapLiteral(const StringC& reply, unsigned& pos, CharSpanC& bytes);

// Skips one parenthesised list at pos (quoted strings and literals inside
// it included); false when the list does not end.
bool SkipImapList(const StringC& reply, unsigned& pos);

// The length n of a literal announcement "{n}" ending text, or -1.
long TrailingLiteralLength(const StringC& text);

#endif
