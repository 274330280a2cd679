// The one way to put a value into a command line that a shell reads, so the
// value stands as exactly its own bytes within one word and can never end
// the quotes it lands in, start a command or expand anything.
//
// The forms work alike for the Bourne family and the C shells: the value
// goes in single quotes, each single quote of it written as '\''.  A line
// end cannot be quoted portably (the C shells end the command there), and
// a NUL would cut the command short, so values holding NUL, CR or LF are
// refused.
#ifndef QRV_FOUNDATION_SHELLQUOTE_H
#define QRV_FOUNDATION_SHELLQUOTE_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

// Where in a command the value lands.
enum ShellQuoteStateT {
    SHELL_UNQUOTED,       // outside any quotes
    SHELL_SINGLE_QUOTED,  // inside single quotes the command's author opened
    SHELL_DOUBLE_QUOTED   // inside double quotes the command's author opened
};

// Appends the quoted value to out.  False, with out unchanged, when the
// value holds NUL, CR or LF.
bool ShellQuote(const CharSpanC& value, StringC& out, ShellQuoteStateT where = SHELL_UNQUOTED);

// The value quoted outside quotes; empty when it was refused.
StringC ShellQuoted(const CharSpanC& value);

// The state after the command text so far, and whether its last character
// is an unquoted or double-quoted backslash that would escape what comes
// next.  A backslash outside quotes or inside double quotes escapes the
// next character; nothing escapes inside single quotes.
struct ShellScanC {
    ShellQuoteStateT state = SHELL_UNQUOTED;
    bool escaped = false;
    void Feed(char c);
};

#endif
