// The separator line of a Unix "From "-separated folder file.  The pattern
// is compiled once, by the first Unix folder, and kept to the end; until
// then every line that begins with "From " counts as a separator, so that
// nothing that could split a folder is ever written unescaped.
#ifndef QRV_FOUNDATION_FROMLINEPATTERN_H
#define QRV_FOUNDATION_FROMLINEPATTERN_H

#include "foundation/CharSpanC.h"

class RegexC;
class StringC;

// The separator's pattern: "From ", the sender (a word, or "user at host"
// as list archives write it; register 1), weekday, month, day, time with
// optional seconds, and at least one blank before the rest of the line.
extern const char FromLinePatternText[];

// Null until the Unix folder class has built it from FromLinePatternText.
extern RegexC* FromLinePattern;

// True when text begins with "From " (exact case) and FromLinePattern, when
// it exists, matches the text from its first character.  text is the start
// of a line; it need not hold the whole line.  Asked for every line of a
// folder that begins with "From ", it walks the pattern's shape by hand
// rather than running the pattern; the pattern stays for its sender group.
bool IsFromLine(const CharSpanC& text);

// True when a line that begins with text gets ">" in front where a message
// is written into a "From "-separated file: every line that begins with
// "From " (exact case), as mbox writers escape them (RFC 4155), since
// readers other than ours split a folder at any such line.
bool NeedsFromEscape(const CharSpanC& text);

// The escaped separators a reader takes.  The rules differ in how many
// ">" they allow and in how much of the separator they ask for.
enum class EscapedFrom {
    // One ">" and then a line IsFromLine takes: what a writer that escapes
    // by NeedsFromEscape leaves and unescaping takes off again.
    OneBeforeFromLine,
    // Any number of ">", none included, and then "From " (RFC 4155): an
    // envelope line as any mailbox writer may have left or quoted it.
    AnyBeforeFrom,
};

// True when text, the start of a line, is an escaped separator by rule.
bool IsEscapedFromLine(const CharSpanC& text, EscapedFrom rule);

// Removes the ">" of every line of text from offset start on (start begins
// a line) that is an escaped separator (EscapedFrom::OneBeforeFromLine):
// the body of a message as it was before a "From "-separated file escaped
// it.
void UnescapeFromLines(StringC& text, unsigned start);

#endif
