/*
 * Turns text typed by the user into parts of attachment header lines, with line ends and NULs
 * replaced or dropped on the way. ParamAssignment sends ASCII values through the quoting functions
 * and percent-encodes a value with 8-bit bytes as UTF-8. The description and other-parameters
 * functions collapse several lines into one instead. No state is kept between calls.
 */
#include "compose/ParamText.h"

#include "content/CharsetText.h"
#include "content/MailText.h"

#include <cstring>

static bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

StringC OneLine(const CharSpanC& text)
{
    StringC out;
    for (unsigned i = 0; i < text.length; ++i)
        out += IsLineBreak(text.data[i]) ? ' ' : text.data[i];
    return out;
}

StringC QuotedParamValue(const CharSpanC& value)
{
    // The length test keeps a lone quote out of this case; it is escaped below instead.
    if (value.length >= 2 && value.data[0] == '"' && value.data[value.length - 1] == '"')
        return OneLine(value);
    // RFC 2045, 5.1: a value that is no token goes in a quoted-string
    // (RFC 822, 3.3), where only the quote and the backslash need escaping.
    StringC out("\"");
    for (unsigned i = 0; i < value.length; ++i) {
        char c = value.data[i];
        if (IsLineBreak(c))
            c = ' ';
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool IsMimeToken(const CharSpanC& text)
{
    if (text.length == 0)
        return false;
    for (unsigned i = 0; i < text.length; ++i) {
        unsigned char c = static_cast<unsigned char>(text.data[i]);
        if (c <= ' ' || c >= 127 || std::strchr("()<>@,;:\\\"/[]?=", c))
            return false;
    }
    return true;
}

StringC FileNameParamValue(const CharSpanC& name)
{
    return IsMimeToken(name) ? StringC(name) : QuotedParamValue(name);
}

// RFC 2231, 7: attribute-char, any ASCII printable but blank, "*", "'",
// "%" and the tspecials.
static bool IsAttributeChar(unsigned char c)
{
    return c > ' ' && c < 127 && !std::strchr("*'%()<>@,;:\\\"/[]?=", c);
}

StringC ParamAssignment(const CharSpanC& name, const CharSpanC& value, TokenValue tokens)
{
    StringC out(name);
    if (!Has8Bit(value)) {
        out += "=";
        out += tokens == TokenValue::Bare ? FileNameParamValue(value) : QuotedParamValue(value);
        return out;
    }
    CharSpanC bare = value;
    // The user's quotes only delimit the value; percent-encoding them would make them part of it.
    if (bare.length >= 2 && bare.data[0] == '"' && bare.data[bare.length - 1] == '"')
        bare = bare(1, bare.length - 2);
    StringC utf8;
    // OneLine runs first, so a line end is encoded as the blank %20 and not as a control byte.
    AppendAsUtf8(OneLine(bare), CharSpanC(), utf8);
    static const char hex[] = "0123456789ABCDEF";
    out += "*=utf-8''";
    for (unsigned i = 0; i < utf8.length; ++i) {
        // Unsigned, so that a byte such as 0xC3 shifts to index 12 and not to a negative one; the
        // bytes C3 A9 come out as %C3%A9.
        unsigned char c = static_cast<unsigned char>(utf8.data[i]);
        if (IsAttributeChar(c)) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || IsLineBreak(c);
}

StringC OneLineDescription(const CharSpanC& text)
{
    StringC out;
    bool pendingBreak = false;
    for (unsigned i = 0; i < text.length; ++i) {
        char c = text.data[i];
        if (IsLineBreak(c)) {
            // The blanks before a line end go with it.
            while (out.length &&
                   (out.data[out.length - 1] == ' ' || out.data[out.length - 1] == '\t'))
                out.CutTail(1);
            pendingBreak = true;
            continue;
        }
        // The joining blank is held back until text follows, so line ends at either end add none:
        // "a ", two line ends and " b" give "a b".
        if (pendingBreak) {
            if (c == ' ' || c == '\t')
                continue;
            if (out.length)
                out += ' ';
            pendingBreak = false;
        }
        out += c;
    }
    out.Trim();
    return out;
}

StringC JoinOtherParams(const CharSpanC& text)
{
    StringC out;
    unsigned start = 0;
    // The <= also takes a last line without a line end; start then passes text.length and the loop
    // stops. A CR LF pair yields an empty line between its two characters, which is skipped.
    while (start <= text.length) {
        unsigned end = start;
        while (end < text.length && !IsLineBreak(text.data[end]))
            ++end;
        CharSpanC line = text(start, end - start);
        line.Trim();
        // Cuts repeatedly, so "a=1 ; ;" comes down to "a=1" before "; " is added.
        while (line.length &&
               (line.data[line.length - 1] == ';' || IsBlank(line.data[line.length - 1]))) {
            line.CutTail(1);
            line.Trim();
        }
        if (line.length) {
            if (out.length)
                out += "; ";
            out += line;
        }
        start = end + 1;
    }
    return out;
}
