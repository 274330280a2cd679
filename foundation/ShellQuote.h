// The one way to put a value into a command line that a shell reads, so the
// value stands as exactly its own bytes within one word and can never end
// the quotes it lands in, start a command or expand anything.
//
// The forms work alike for the Bourne family and the C shells: the value
// goes in single quotes, each single quote of it written as '\'' and each
// "!" as '\!' (the C shells expand history inside single quotes).  A line
// end cannot be quoted portably (the C shells end the command there), and
// a NUL would cut the command short, so values holding NUL, CR or LF are
// refused.
//
// Quoting holds only where the shell reads the value once.  Text inside a
// command substitution, a parameter expansion or the command string handed
// to an inner shell is read again by rules the outer quotes do not
// describe, so values from outside input are first reduced to characters
// no shell treats specially (ShellSafe), and ShellScanC tells where such
// places are.
#ifndef QRV_FOUNDATION_SHELLQUOTE_H
#define QRV_FOUNDATION_SHELLQUOTE_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <vector>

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

// The command with every placeholder (such as "$FILE" or "%s") replaced by
// the value quoted for the quoting state where it stands; a placeholder
// after an escaping backslash stays as written.  False, with out
// unspecified, when the value is refused.  For values the program made or
// the user chose (file names), not for text from outside input that lands
// where a shell reads it again.
bool ReplaceQuoted(const CharSpanC& command, const CharSpanC& placeholder, const CharSpanC& value,
                   StringC& out);

// Whether every character is a letter, a digit or one of "+,-./:=@_": such
// text means itself to every shell, in every place, quoted or not.
bool IsShellSafe(const CharSpanC& value);

// The value with every other character (each byte) replaced by "_".
StringC ShellSafe(const CharSpanC& value);

// Follows a command text character by character and tells what the shell
// would make of a value placed after the text so far.
class ShellScanC {
public:
    ShellScanC();
    void Feed(char c);

    // The quoting state of the outermost command.
    ShellQuoteStateT State() const { return frames.front().state; }
    // Whether the last character is a backslash that escapes what follows
    // (outside quotes or inside double quotes).
    bool Escaped() const { return frames.back().escaped; }
    // Whether the last character is a "$" that would join what follows
    // into an expansion.
    bool AfterDollar() const { return frames.back().dollar; }
    // Whether text here is read again by a shell whose quoting this scan
    // does not follow: inside "$(...)", "`...`" or "${...}" (quoted or not),
    // in "$'...'", in the word after an option holding "c" such as
    // "sh -c", or in what follows "eval" up to the end of its command.
    bool Opaque() const
    {
        return frames.size() > 1 || frames.back().ansi || innerNext || innerWord || evalCommand;
    }

private:
    enum class FrameKind { Command, Parens, Braces, Backquotes };
    struct FrameT {
        FrameKind kind = FrameKind::Command;
        ShellQuoteStateT state = SHELL_UNQUOTED;
        bool escaped = false;
        bool dollar = false;
        bool ansi = false;  // the single quotes are "$'...'", where backslashes escape
        unsigned parens = 0;
    };

    bool Close(FrameT& frame, char c);
    void FeedFrame(FrameT& frame, char c);
    void FeedWord(char c, bool quoted);
    void EndWord();

    std::vector<FrameT> frames;
    StringC word;  // the outermost command's current word, as far as it is unquoted
    bool inWord = false;
    bool innerNext = false;    // the next word is a command string for an inner shell
    bool innerWord = false;    // the current word is one
    bool evalCommand = false;  // the rest of the command goes to eval
};

#endif
