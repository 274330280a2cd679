// The text of alias files and alias values, shared by the alias readers and
// the mailrc writer so that both see the same lines and the same items.
//
// A logical line is one or more physical lines: each is appended to the
// text so far, the text is trimmed of blanks, tabs and newlines, and when it
// then ends in a backslash, the backslash goes and the next physical line is
// appended directly (a blank before the backslash survives, none is added).
//
// An alias value is a list of items separated by commas that stand outside
// double quotes, parentheses and angle brackets.  A single quote opens a
// quoted item only at the item's start, so "O'Brien" is no quote.
#ifndef QRV_PREFS_ALIASTEXT_H
#define QRV_PREFS_ALIASTEXT_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <vector>

struct AliasLineC {
    StringC raw;            // the physical lines as they stand, joined by line feeds
    StringC text;           // the logical line, trimmed
    bool lineFeed = false;  // the last physical line ended in a line feed
};

// The logical line of file that starts at pos; pos moves past it.  False
// at the end of file.
bool NextAliasLine(const CharSpanC& file, unsigned& pos, AliasLineC& line);

// The file's text made of the lines again: each line's raw text and a line
// feed, except after a last line that had none.
StringC AliasFileText(const std::vector<AliasLineC>& lines);

struct AliasItemC {
    CharSpanC lead;  // the blanks and tabs before it
    CharSpanC item;  // up to the separating comma or the end; never empty
    bool comma;      // a comma follows it
};

std::vector<AliasItemC> SplitAliasItems(const CharSpanC& value);

// The three forms of alias lines; false for a line of another form.  The
// mailrc "alias" line gives its value as written; the elm line "name =
// comment = address" and the pine address book entry "nickname<TAB>full
// name<TAB>address<TAB>Fcc<TAB>comment" give the address with the comment
// or full name in parentheses after it.  A pine list of addresses stands in
// parentheses, which go; the entry goes on in the lines that begin with
// blanks, and an open list in the lines up to its ")": pos moves past them.
bool ParseMailrcLine(const StringC& text, StringC& name, StringC& value);
bool ParseElmLine(const StringC& text, StringC& name, StringC& value);
bool ParsePineEntry(const CharSpanC& file, unsigned& pos, StringC entry, StringC& name,
                    StringC& value);

// A mailrc value's blank-separated words as items separated by ", ".
// Blanks inside quotes and parentheses stay.
StringC SeparateAliasWords(const StringC& value);
// The item without its quotes when it is one quoted string whose inside is
// one item still; else the item.
CharSpanC UnquotedAliasItem(const CharSpanC& item);
// The item as one mailrc word: quoted when blanks or a quote that does not
// close would change what it reads back as.
StringC MailrcWord(const CharSpanC& item);

// Whether text is one double- or single-quoted string (the quote that opens
// it closes it at its end, and only there).
bool IsOneQuotedString(const CharSpanC& text);

#endif
