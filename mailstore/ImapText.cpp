#include "mailstore/ImapText.h"

#include "foundation/SpanCursorC.h"

#include <cstdlib>

StringC ImapLiteral(const CharSpanC& text)
{
    // Room for the whole result at once: growing would leave copies of a
    // password behind in freed buffers.
    StringC out;
    out.Reserve(text.length + 24, false);
    out += "{";
    out += text.length;
    out += "}\r\n";
    out += text;
    return out;
}

StringC ImapString(const CharSpanC& text)
{
    bool literal = false;
    for (unsigned i = 0; i < text.length && !literal; i++) {
        unsigned char c = static_cast<unsigned char>(text.data[i]);
        literal = c == '\r' || c == '\n' || c == 0 || c >= 0x80;
    }
    if (literal)
        return ImapLiteral(text);
    // Room for the whole result at once: growing would leave copies of a
    // password behind in freed buffers.
    StringC out;
    out.Reserve(text.length * 2 + 16, false);
    out += '"';
    for (unsigned i = 0; i < text.length; i++) {
        if (text.data[i] == '"' || text.data[i] == '\\')
            out += '\\';
        out += text.data[i];
    }
    out += '"';
    return out;
}

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads "{n}" CR LF; leaves the cursor on the first byte of the literal.
// False when the announcement is malformed or n runs past the text.
static bool ParseLiteralHead(SpanCursorC& at, unsigned long& n)
{
    SpanCursorC head = at;
    head.Skip('{');
    CharSpanC digits = head.TakeWhile(IsDigit);
    if (!digits.length || digits.length > 10 || !head.Skip(CharSpanC("}\r\n")))
        return false;
    n = std::strtoul(StringC(digits).data, nullptr, 10);
    if (n > head.Rest().length)
        return false;
    at = head;
    return true;
}

// A quoted string's value, backslashes removed; the cursor is on the
// opening quote.  False when the closing quote is missing.
static bool ParseQuoted(SpanCursorC& at, StringC& out)
{
    at.Skip('"');
    while (!at.AtEnd() && at.Peek() != '"') {
        if (at.Peek() == '\\' && at.Rest().length > 1)
            at.Skip();
        out += at.Peek();
        at.Skip();
    }
    return at.Skip('"');
}

static bool ParseString(SpanCursorC& at, StringC& out)
{
    at.SkipWhile([](char c) { return c == ' '; });
    if (at.AtEnd())
        return false;
    char c = at.Peek();
    if (c == '"')
        return ParseQuoted(at, out);
    if (c == '{') {
        unsigned long n;
        if (!ParseLiteralHead(at, n))
            return false;
        CharSpanC bytes = at.Take(static_cast<unsigned>(n));
        out.Append(bytes.data, bytes.length);
        return true;
    }
    if (c == '(' || c == ')')
        return false;
    CharSpanC atom = at.TakeWhile(
        [](char b) { return b != ' ' && b != '(' && b != ')' && b != '\r' && b != '\n'; });
    // A line end is no string: a step that reads nothing must fail, or a
    // caller that loops over a reply would never get past it.
    if (!atom.length)
        return false;
    if (!atom.Equals(CharSpanC("NIL"), 0, false))
        out.Append(atom.data, atom.length);
    return true;
}

StringC ImapMessageText(const CharSpanC& message)
{
    StringC text;
    unsigned start = 0;
    for (unsigned i = 0; i < message.length; ++i) {
        if (message.data[i] != '\n' || (i > 0 && message.data[i - 1] == '\r'))
            continue;
        text.Append(message.data + start, i - start);
        text += "\r\n";
        start = i + 1;
    }
    text.Append(message.data + start, message.length - start);
    return text;
}

bool ParseImapString(const StringC& reply, unsigned& pos, StringC& out)
{
    out.Clear();
    SpanCursorC at(reply);
    at.SetPosition(pos);
    if (!ParseString(at, out))
        return false;
    pos = at.Position();
    return true;
}

bool SkipImapList(const StringC& reply, unsigned& pos)
{
    SpanCursorC at(reply);
    at.SetPosition(pos);
    if (!at.Skip('('))
        return false;
    StringC ignored;
    for (unsigned depth = 1; !at.AtEnd();) {
        char c = at.Peek();
        if (c == '"' || c == '{') {
            if (!ParseString(at, ignored))
                return false;
            continue;
        }
        at.Skip();
        if (c == '(') {
            depth++;
        } else if (c == ')' && --depth == 0) {
            pos = at.Position();
            return true;
        }
    }
    return false;
}

long TrailingLiteralLength(const StringC& text)
{
    if (text.length < 3 || text.data[text.length - 1] != '}')
        return -1;
    unsigned p = text.length - 1;
    unsigned digitsEnd = p;
    while (p > 0 && text.data[p - 1] >= '0' && text.data[p - 1] <= '9')
        p--;
    if (p == digitsEnd || p == 0 || text.data[p - 1] != '{' || digitsEnd - p > 9)
        return -1;
    return std::strtol(text.data + p, nullptr, 10);
}
