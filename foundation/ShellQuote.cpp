#include "foundation/ShellQuote.h"

#include <cstring>

static bool Quotable(const CharSpanC& value)
{
    for (unsigned i = 0; i < value.length; i++) {
        char c = value.data[i];
        if (c == '\0' || c == '\r' || c == '\n')
            return false;
    }
    return true;
}

bool ShellQuote(const CharSpanC& value, StringC& out, ShellQuoteStateT where)
{
    if (!Quotable(value))
        return false;
    // Inside the author's single quotes only the body is written; outside
    // them the value brings its own pair; inside double quotes those are
    // closed around the single-quoted value and opened again, since what
    // a backslash protects inside double quotes differs between shells.
    if (where == SHELL_DOUBLE_QUOTED)
        out += '"';
    if (where != SHELL_SINGLE_QUOTED)
        out += '\'';
    // A quote, and a "!" (which the C shells expand as history even inside
    // single quotes), stand escaped between the quotes, as both families
    // read them there.
    unsigned start = 0;
    for (unsigned i = 0; i < value.length; i++) {
        char c = value.data[i];
        if (c != '\'' && c != '!')
            continue;
        out.Append(value.data + start, i - start);
        out += c == '\'' ? "'\\''" : "'\\!'";
        start = i + 1;
    }
    out.Append(value.data + start, value.length - start);
    if (where != SHELL_SINGLE_QUOTED)
        out += '\'';
    if (where == SHELL_DOUBLE_QUOTED)
        out += '"';
    return true;
}

StringC ShellQuoted(const CharSpanC& value)
{
    StringC out;
    ShellQuote(value, out);
    return out;
}

bool ReplaceQuoted(const CharSpanC& command, const CharSpanC& placeholder, const CharSpanC& value,
                   StringC& out)
{
    ShellScanC scan;
    out = "";
    for (unsigned i = 0; i < command.length;) {
        if (placeholder.length && !scan.Escaped() && command.StartsWith(placeholder, i)) {
            if (!ShellQuote(value, out, scan.State()))
                return false;
            i += placeholder.length;
            continue;
        }
        out += command.data[i];
        scan.Feed(command.data[i++]);
    }
    return true;
}

bool IsShellSafe(const CharSpanC& value)
{
    for (unsigned i = 0; i < value.length; i++) {
        unsigned char c = static_cast<unsigned char>(value.data[i]);
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    std::strchr("+,-./:=@_", c) != nullptr;
        if (!safe || c == '\0')
            return false;
    }
    return true;
}

StringC ShellSafe(const CharSpanC& value)
{
    StringC out;
    for (unsigned i = 0; i < value.length; i++) {
        char c = value.data[i];
        out += IsShellSafe(CharSpanC(&c, 1)) ? c : '_';
    }
    return out;
}

// An option word that makes the next word a command string, as "-c" does
// for the shells and for su: a single dash and letters among them "c".
static bool InnerShellOption(const StringC& word)
{
    if (word.length < 2 || word.data[0] != '-' || word.data[1] == '-')
        return false;
    bool c = false;
    for (unsigned i = 1; i < word.length; i++) {
        char letter = word.data[i];
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
            return false;
        if (letter == 'c')
            c = true;
    }
    return c;
}

ShellScanC::ShellScanC() : frames(1)
{
}

void ShellScanC::Feed(char c)
{
    FrameT& frame = frames.back();
    if (frames.size() == 1)
        FeedWord(c, frame.state != SHELL_UNQUOTED || frame.escaped);
    if (frames.size() > 1 && Close(frame, c)) {
        frames.pop_back();
        frames.back().dollar = false;
        return;
    }
    FeedFrame(frame, c);
}

// Whether c ends the substitution or expansion the frame stands for.  A
// backquote ends at the next one not escaped, as the shell finds it before
// reading what lies between.
bool ShellScanC::Close(FrameT& frame, char c)
{
    if (frame.kind == FrameKind::Backquotes)
        return c == '`' && !frame.escaped;
    if (frame.state != SHELL_UNQUOTED || frame.escaped)
        return false;
    char close = frame.kind == FrameKind::Parens ? ')' : '}';
    return c == close && frame.parens == 0;
}

void ShellScanC::FeedFrame(FrameT& frame, char c)
{
    bool afterDollar = frame.dollar;
    frame.dollar = false;
    if (frame.escaped) {
        frame.escaped = false;
        return;
    }
    if (frame.state == SHELL_SINGLE_QUOTED) {
        // In "$'...'" a backslash escapes, a quote included.
        if (frame.ansi && c == '\\') {
            frame.escaped = true;
        } else if (c == '\'') {
            frame.state = SHELL_UNQUOTED;
            frame.ansi = false;
        }
        return;
    }
    if (c == '\\') {
        frame.escaped = true;
        return;
    }
    if (c == '"') {
        frame.state = frame.state == SHELL_DOUBLE_QUOTED ? SHELL_UNQUOTED : SHELL_DOUBLE_QUOTED;
        return;
    }
    if (c == '\'' && frame.state == SHELL_UNQUOTED) {
        frame.state = SHELL_SINGLE_QUOTED;
        frame.ansi = afterDollar;
        return;
    }
    if (c == '$') {
        frame.dollar = true;
    } else if (afterDollar && (c == '(' || c == '{')) {
        frames.push_back(FrameT{c == '(' ? FrameKind::Parens : FrameKind::Braces});
    } else if (c == '`') {
        frames.push_back(FrameT{FrameKind::Backquotes});
    } else if (frame.state == SHELL_UNQUOTED && frame.kind != FrameKind::Command &&
               frame.kind != FrameKind::Backquotes) {
        // Nested pairs inside, as in "$( (a) )" or "${X:-{a}}".
        char open = frame.kind == FrameKind::Parens ? '(' : '{';
        char close = frame.kind == FrameKind::Parens ? ')' : '}';
        if (c == open)
            frame.parens++;
        else if (c == close && frame.parens)
            frame.parens--;
    }
}

// Follows the words of the outermost command, to tell the command string
// of an inner shell and the arguments of eval.
void ShellScanC::FeedWord(char c, bool quoted)
{
    if (!quoted && (c == ' ' || c == '\t')) {
        EndWord();
        return;
    }
    if (!quoted && c && std::strchr(";&|()\n", c)) {
        EndWord();
        innerNext = false;
        evalCommand = false;
        return;
    }
    if (!inWord) {
        inWord = true;
        innerWord = innerNext;
        innerNext = false;
        word = "";
    }
    if (c != '\'' && c != '"' && c != '\\')
        word += c;
}

void ShellScanC::EndWord()
{
    if (!inWord)
        return;
    inWord = false;
    innerWord = false;
    if (word.Equals("eval"))
        evalCommand = true;
    innerNext = InnerShellOption(word);
}
