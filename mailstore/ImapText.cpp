#include "mailstore/ImapText.h"

#include "foundation/SpanCursorC.h"

#include <climits>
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
    // At most ten digits: no overflow in 64 bits, and past what unsigned
    // long holds the size runs past the text anyway.
    unsigned long long value = 0;
    for (unsigned i = 0; i < digits.length; i++)
        value = value * 10 + static_cast<unsigned>(digits.data[i] - '0');
    n = value > ULONG_MAX ? ULONG_MAX : static_cast<unsigned long>(value);
    if (n > head.Rest().length)
        return false;
    at = head;
    return true;
}

// A quoted string's value, backslashes removed, appended to out unless it
// is null; the cursor is on the opening quote.  False when the closing
// quote is missing.
static bool ParseQuoted(SpanCursorC& at, StringC* out)
{
    at.Skip('"');
    while (!at.AtEnd() && at.Peek() != '"') {
        if (at.Peek() == '\\' && at.Rest().length > 1)
            at.Skip();
        if (out)
            *out += at.Peek();
        at.Skip();
    }
    return at.Skip('"');
}

// The string at the cursor, appended to out unless it is null.
static bool ParseString(SpanCursorC& at, StringC* out)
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
        if (out)
            out->Append(bytes.data, bytes.length);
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
    if (out && !atom.Equals(CharSpanC("NIL"), 0, false))
        out->Append(atom.data, atom.length);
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
    if (!ParseString(at, &out))
        return false;
    pos = at.Position();
    return true;
}

bool SkipImapString(const StringC& reply, unsigned& pos)
{
    SpanCursorC at(reply);
    at.SetPosition(pos);
    if (!ParseString(at, nullptr))
        return false;
    pos = at.Position();
    return true;
}

bool TakeImapLiteral(const StringC& reply, unsigned& pos, CharSpanC& bytes)
{
    SpanCursorC at(reply);
    at.SetPosition(pos);
    unsigned long n;
    if (at.Peek() != '{' || !ParseLiteralHead(at, n))
        return false;
    bytes = at.Take(static_cast<unsigned>(n));
    pos = at.Position();
    return true;
}

bool SkipImapList(const StringC& reply, unsigned& pos)
{
    SpanCursorC at(reply);
    at.SetPosition(pos);
    if (!at.Skip('('))
        return false;
    for (unsigned depth = 1; !at.AtEnd();) {
        char c = at.Peek();
        if (c == '"' || c == '{') {
            if (!ParseString(at, nullptr))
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
