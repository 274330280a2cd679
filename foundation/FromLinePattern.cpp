#include "foundation/FromLinePattern.h"

#include "foundation/RegexC.h"
#include "foundation/StringC.h"

#include <cstring>

const char FromLinePatternText[] =
    "From \\([^ \t\n]+\\([ \t]+at[ \t]+[^ \t\n]+\\)?\\)[ \t]+[a-zA-Z]+[ \t]+[a-zA-Z]+[ \t]+"
    "[0-9]+[ \t]+[0-9][0-9]:[0-9][0-9]:?[0-9]?[0-9]?[ \t]+.*\n?";

RegexC* FromLinePattern = nullptr;

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Walks a separator line by the shape of the pattern the Unix folder
// compiles: "From ", the sender, weekday, month, day and time with at
// least one blank after each.  The sender is one word, or two joined by
// "at" between blanks, as list archives write "user at host".  Each word's
// characters exclude the blanks around it, so the pattern can match only
// the longest runs and each of the two senders' shapes needs no
// backtracking; the result is the pattern's.
class FromLineWalkC {
public:
    explicit FromLineWalkC(const CharSpanC& line) : text(line.data), end(line.data + line.length) {}

    bool Matches()
    {
        at = text + 5;
        if (Run(IsSender) && DateFollows())
            return true;
        at = text + 5;
        return Run(IsSender) && Run(IsBlank) && Word("at") && Run(IsBlank) && Run(IsSender) &&
               DateFollows();
    }

private:
    static bool IsSender(char c) { return !IsBlank(c) && c != '\n'; }

    bool DateFollows()
    {
        return Run(IsBlank) && Run(IsLetter) && Run(IsBlank) && Run(IsLetter) && Run(IsBlank) &&
               Run(IsDigit) && Run(IsBlank) && Time() && Run(IsBlank);
    }

    // The word itself, which a blank must follow.
    bool Word(const char* word)
    {
        size_t length = std::strlen(word);
        if (static_cast<size_t>(end - at) <= length || std::memcmp(at, word, length) != 0 ||
            !IsBlank(at[length]))
            return false;
        at += length;
        return true;
    }

    // One or more characters of the class.
    bool Run(bool (*in)(char))
    {
        const char* start = at;
        while (at < end && in(*at))
            ++at;
        return at > start;
    }

    bool Digit()
    {
        if (at < end && IsDigit(*at)) {
            ++at;
            return true;
        }
        return false;
    }

    // "[0-9][0-9]:[0-9][0-9]:?[0-9]?[0-9]?", which a blank must follow.
    bool Time()
    {
        if (!Digit() || !Digit() || at == end || *at++ != ':' || !Digit() || !Digit())
            return false;
        if (at < end && *at == ':')
            ++at;
        if (Digit())
            Digit();
        return true;
    }

    const char* text;
    const char* end;
    const char* at = nullptr;
};

}  // namespace

bool IsFromLine(const CharSpanC& text)
{
    // Asked for every line of every body in a scan: most lines fail on
    // their first byte.
    if (text.length < 5 || !text.data || text.data[0] != 'F' ||
        !text.StartsWith("From ", 5, 0, true))
        return false;
    return !FromLinePattern || FromLineWalkC(text).Matches();
}

bool NeedsFromEscape(const CharSpanC& text)
{
    return text.StartsWith("From ", 5, 0, true);
}

bool IsEscapedFromLine(const CharSpanC& text, EscapedFrom rule)
{
    if (rule == EscapedFrom::OneBeforeFromLine)
        return text.StartsWith(">From ", 6, 0, true) && IsFromLine(text(1, text.length));
    unsigned i = 0;
    while (i < text.length && text.data[i] == '>')
        i++;
    return text.StartsWith("From ", 5, i, true);
}

void UnescapeFromLines(StringC& text, unsigned start)
{
    char* data = text.data;
    unsigned end = text.length;
    unsigned kept = start;
    for (unsigned line = start; line < end;) {
        const void* newline = std::memchr(data + line, '\n', end - line);
        unsigned next = newline ? static_cast<unsigned>(static_cast<const char*>(newline) - data) + 1
                                : end;
        CharSpanC rest(data + line, next - line);
        unsigned from = line;
        if (IsEscapedFromLine(rest, EscapedFrom::OneBeforeFromLine))
            ++from;
        if (kept != from)
            std::memmove(data + kept, data + from, next - from);
        kept += next - from;
        line = next;
    }
    text.length = kept;
    if (data)
        data[kept] = '\0';
}
