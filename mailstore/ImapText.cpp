#include "mailstore/ImapText.h"

#include <cstdlib>

StringC ImapString(const CharSpanC& text)
{
    bool literal = false;
    for (unsigned i = 0; i < text.length && !literal; i++) {
        unsigned char c = static_cast<unsigned char>(text.data[i]);
        literal = c == '\r' || c == '\n' || c == 0 || c >= 0x80;
    }
    // Room for the whole result at once: growing would leave copies of a
    // password behind in freed buffers.
    StringC out;
    out.Reserve(text.length * 2 + 16, false);
    if (literal) {
        out += "{";
        out += text.length;
        out += "}\r\n";
        out += text;
        return out;
    }
    out += '"';
    for (unsigned i = 0; i < text.length; i++) {
        if (text.data[i] == '"' || text.data[i] == '\\')
            out += '\\';
        out += text.data[i];
    }
    out += '"';
    return out;
}

// Reads "{n}" CR LF at pos; leaves pos on the first byte of the literal.
static bool ParseLiteralHead(const StringC& reply, unsigned& pos, unsigned long& n)
{
    unsigned p = pos + 1;
    unsigned start = p;
    n = 0;
    while (p < reply.length && reply.data[p] >= '0' && reply.data[p] <= '9') {
        n = n * 10 + static_cast<unsigned>(reply.data[p] - '0');
        if (n > reply.length)
            return false;
        p++;
    }
    if (p == start || p + 2 >= reply.length || reply.data[p] != '}' ||
        reply.data[p + 1] != '\r' || reply.data[p + 2] != '\n')
        return false;
    p += 3;
    if (n > reply.length - p)
        return false;
    pos = p;
    return true;
}

bool ParseImapString(const StringC& reply, unsigned& pos, StringC& out)
{
    out.Clear();
    while (pos < reply.length && reply.data[pos] == ' ')
        pos++;
    if (pos >= reply.length)
        return false;
    char c = reply.data[pos];
    if (c == '"') {
        unsigned p = pos + 1;
        while (p < reply.length && reply.data[p] != '"') {
            if (reply.data[p] == '\\' && p + 1 < reply.length)
                p++;
            out += reply.data[p];
            p++;
        }
        if (p >= reply.length)
            return false;
        pos = p + 1;
        return true;
    }
    if (c == '{') {
        unsigned long n;
        unsigned p = pos;
        if (!ParseLiteralHead(reply, p, n))
            return false;
        out.Append(reply.data + p, static_cast<unsigned>(n));
        pos = p + static_cast<unsigned>(n);
        return true;
    }
    if (c == '(' || c == ')')
        return false;
    unsigned p = pos;
    while (p < reply.length && reply.data[p] != ' ' && reply.data[p] != '(' &&
           reply.data[p] != ')' && reply.data[p] != '\r' && reply.data[p] != '\n')
        p++;
    out.Append(reply.data + pos, p - pos);
    pos = p;
    if (out.Equals(CharSpanC("NIL"), 0, false))
        out.Clear();
    return true;
}

bool SkipImapList(const StringC& reply, unsigned& pos)
{
    if (pos >= reply.length || reply.data[pos] != '(')
        return false;
    unsigned depth = 0;
    unsigned p = pos;
    StringC ignored;
    while (p < reply.length) {
        char c = reply.data[p];
        if (c == '(') {
            depth++;
            p++;
        } else if (c == ')') {
            p++;
            if (--depth == 0) {
                pos = p;
                return true;
            }
        } else if (c == '"' || c == '{') {
            if (!ParseImapString(reply, p, ignored))
                return false;
        } else {
            p++;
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
