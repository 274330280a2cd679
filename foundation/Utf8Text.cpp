/*
 * Decodes, checks and writes UTF-8 and converts it to and from Latin-1. DecodeUtf8 alone decides
 * what a valid character is; stepping, counting, validation and the conversions from UTF-8 rely on
 * the length it returns. That length is at least 1 before the end of the text, which is what makes
 * their loops end.
 */
#include "foundation/Utf8Text.h"

#include "foundation/StringC.h"

#include <cstdint>
#include <cstring>

namespace {

unsigned Byte(const CharSpanC& text, unsigned at)
{
    // Plain char may be signed; without the cast a byte above 0x7F could turn into a huge unsigned
    // value.
    return static_cast<unsigned char>(text.data[at]);
}

bool IsContinuation(unsigned byte)
{
    return (byte & 0xC0) == 0x80;
}

const Utf8CharC invalid{replacementChar, 1};

}  // namespace

// RFC 3629, 4: the lead byte fixes the length and the smallest value that
// length may carry; anything shorter, overlong or a surrogate is invalid.
Utf8CharC DecodeUtf8(const CharSpanC& text, unsigned at)
{
    if (at >= text.length)
        return {0, 0};
    unsigned lead = Byte(text, at);
    if (lead < 0x80)
        return {lead, 1};
    // Bytes 0x80 to 0xBF are continuation bytes and cannot lead, so they get length 0 and are
    // refused below.
    unsigned length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.length - at < length)
        return invalid;
    // The shift leaves the lead byte's value bits: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. E2 82 AC starts with 2, becomes 0x82 after the second byte and 0x20AC after the
    // third.
    unsigned code = lead & (0x7F >> length);
    for (unsigned i = 1; i < length; ++i) {
        unsigned byte = Byte(text, at + i);
        if (!IsContinuation(byte))
            return invalid;
        code = (code << 6) | (byte & 0x3F);
    }
    // Indexed by length. C0 80 decodes to 0, below 0x80, and is refused as overlong.
    static const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return invalid;
    return {code, length};
}

unsigned NextCharStart(const CharSpanC& text, unsigned at)
{
    if (at >= text.length)
        return text.length;
    return at + DecodeUtf8(text, at).length;
}

unsigned PreviousCharStart(const CharSpanC& text, unsigned at)
{
    if (at == 0)
        return 0;
    if (at > text.length)
        at = text.length;
    // A character is at most four bytes; a stray continuation byte is one.
    for (unsigned back = 2; back <= 4 && back <= at; ++back) {
        // Each round needs one more continuation byte before at, and the candidate must decode to
        // exactly the bytes stepped over. For E2 82 AC and at 3, two back finds 82, which decodes
        // with length 1; three back finds E2 with length 3, so the result is 0.
        if (!IsContinuation(Byte(text, at - back + 1)))
            break;
        if (DecodeUtf8(text, at - back).length == back)
            return at - back;
    }
    // This covers a single-byte character as well as a stray byte.
    return at - 1;
}

unsigned CharCount(const CharSpanC& text)
{
    unsigned count = 0;
    for (unsigned at = 0; at < text.length; at = NextCharStart(text, at))
        ++count;
    return count;
}

// Stretches of ASCII, most of a mail text, are passed eight bytes at a
// time.
bool IsValidUtf8(const CharSpanC& text)
{
    const uint64_t highBits = 0x8080808080808080ULL;
    for (unsigned at = 0; at < text.length;) {
        uint64_t eight;
        if (text.length - at >= sizeof eight) {
            // memcpy allows any alignment, and the mask is the same in every byte, so byte order
            // does not matter.
            std::memcpy(&eight, text.data + at, sizeof eight);
            if ((eight & highBits) == 0) {
                at += sizeof eight;
                continue;
            }
        }
        if (Byte(text, at) < 0x80) {
            ++at;
            continue;
        }
        Utf8CharC c = DecodeUtf8(text, at);
        // The length matters: a U+FFFD properly encoded in the text is EF BF BD, three bytes long,
        // and is valid.
        if (c.code == replacementChar && c.length == 1)
            return false;
        at += c.length;
    }
    return true;
}

void AppendUtf8Char(unsigned code, StringC& out)
{
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = replacementChar;
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    char bytes[4];
    unsigned length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    // Filled from the last byte backwards, six bits at a time; what remains goes into the lead
    // byte. 0xE9 gives A9, leaves 3, and the lead becomes C3.
    for (unsigned i = length - 1; i > 0; --i) {
        bytes[i] = static_cast<char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    static const unsigned leadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    bytes[0] = static_cast<char>(leadMarks[length] | code);
    out.Append(bytes, length);
}

void AppendValidUtf8(const CharSpanC& text, StringC& out)
{
    for (unsigned at = 0; at < text.length;) {
        Utf8CharC c = DecodeUtf8(text, at);
        if (c.code == replacementChar && c.length == 1)
            AppendUtf8Char(replacementChar, out);
        else
            out.Append(text.data + at, c.length);
        at += c.length;
    }
}

void AppendUtf8AsLatin1(const CharSpanC& text, StringC& out)
{
    for (unsigned at = 0; at < text.length;) {
        Utf8CharC c = DecodeUtf8(text, at);
        // An invalid byte decodes to U+FFFD, which is above 0xFF and so also ends up as "?".
        out += c.code <= 0xFF ? static_cast<char>(c.code) : '?';
        at += c.length;
    }
}

void AppendLatin1AsUtf8(const CharSpanC& text, StringC& out)
{
    for (unsigned i = 0; i < text.length; ++i)
        AppendUtf8Char(static_cast<unsigned char>(text.data[i]), out);
}

void AppendUnlabelledAsUtf8(const CharSpanC& text, StringC& out)
{
    if (IsValidUtf8(text))
        out += text;
    else
        AppendLatin1AsUtf8(text, out);
}
