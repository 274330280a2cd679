/*
 * Converts mailbox names between UTF-8 and modified UTF-7. Encoding collects neighbouring
 * characters outside printable ASCII as UTF-16 units and writes them as one base64 run; decoding
 * reverses this and rejects malformed input. The functions at the end use that strict decoder as a
 * test: whether a name decodes settles if it is converted or passed on as it stands.
 */
#include "mailstore/ImapMailboxNames.h"

#include "foundation/Utf8Text.h"
#include "mailstore/ImapText.h"

#include <cstring>
#include <vector>

static const char base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

static bool IsPrintableAscii(unsigned code)
{
    return code >= 0x20 && code <= 0x7e;
}

// Appends the UTF-16 units of the characters as one "&...-" run.
static void AppendEncodedRun(const std::vector<unsigned>& units, StringC& out)
{
    out += '&';
    // Only the low held bits count. At most 5 are left over before 16 more come in, so older bits
    // shifted off the top do no harm.
    unsigned long bits = 0;
    int held = 0;
    for (unsigned unit : units) {
        bits = (bits << 16) | unit;
        held += 16;
        while (held >= 6) {
            held -= 6;
            out += base64[(bits >> held) & 0x3f];
        }
    }
    // Pads the last digit with zero bits on the right: U+00E9 gives "AO" with four bits 1001 left,
    // which become 100100, "k", so the run is "&AOk-".
    if (held > 0)
        out += base64[(bits << (6 - held)) & 0x3f];
    out += '-';
}

StringC EncodeModifiedUtf7(const CharSpanC& utf8)
{
    StringC out;
    std::vector<unsigned> run;
    for (unsigned at = 0; at < utf8.length;) {
        Utf8CharC c = DecodeUtf8(utf8, at);
        at += c.length;
        if (IsPrintableAscii(c.code)) {
            // The pending run must go out before this character, or the text would change order.
            if (!run.empty()) {
                AppendEncodedRun(run, out);
                run.clear();
            }
            if (c.code == '&')
                out += "&-";
            else
                out += static_cast<char>(c.code);
            continue;
        }
        // Beyond 16 bits a character takes a surrogate pair: U+1F600 becomes 0xd83d, 0xde00.
        if (c.code >= 0x10000) {
            run.push_back(0xd800 + ((c.code - 0x10000) >> 10));
            run.push_back(0xdc00 + ((c.code - 0x10000) & 0x3ff));
        } else {
            run.push_back(c.code);
        }
    }
    if (!run.empty())
        AppendEncodedRun(run, out);
    return out;
}

static int Base64Value(char c)
{
    // strchr also finds the terminating zero, so without the test a zero byte would get the value
    // 64.
    const char* at = c ? std::strchr(base64, c) : nullptr;
    return at ? static_cast<int>(at - base64) : -1;
}

// The run of base64 from wire[at] to its "-" as characters; at is left
// after the "-".
static bool DecodeRun(const CharSpanC& wire, unsigned& at, StringC& out)
{
    unsigned long bits = 0;
    int held = 0;
    unsigned high = 0;  // a high surrogate waiting for its pair
    bool any = false;
    for (;; at++) {
        if (at >= wire.length)
            return false;
        char c = wire.data[at];
        if (c == '-')
            break;
        int value = Base64Value(c);
        if (value < 0)
            return false;
        bits = (bits << 6) | static_cast<unsigned>(value);
        held += 6;
        // Fewer than 16 bits are held before each digit, so one digit completes at most one unit.
        if (held < 16)
            continue;
        held -= 16;
        unsigned unit = (bits >> held) & 0xffff;
        any = true;
        if (high) {
            if (unit < 0xdc00 || unit > 0xdfff)
                return false;
            AppendUtf8Char(0x10000 + ((high - 0xd800) << 10) + (unit - 0xdc00), out);
            high = 0;
        } else if (unit >= 0xd800 && unit <= 0xdbff) {
            high = unit;
        } else if (unit >= 0xdc00 && unit <= 0xdfff) {
            return false;
        } else {
            // Printable ASCII stands for itself, never encoded.
            if (IsPrintableAscii(unit))
                return false;
            AppendUtf8Char(unit, out);
        }
    }
    at++;
    // What is left must be fewer than 16 bits, all zero.
    return any && !high && (bits & ((1ul << held) - 1)) == 0;
}

bool DecodeModifiedUtf7(const CharSpanC& wire, StringC& out)
{
    out.Clear();
    for (unsigned at = 0; at < wire.length;) {
        char c = wire.data[at];
        if (!IsPrintableAscii(static_cast<unsigned char>(c)))
            return false;
        if (c != '&') {
            out += c;
            at++;
        } else if (at + 1 < wire.length && wire.data[at + 1] == '-') {
            out += '&';
            at += 2;
        } else {
            at++;
            if (!DecodeRun(wire, at, out))
                return false;
        }
    }
    return true;
}

StringC ImapWireMailbox(const CharSpanC& name)
{
    StringC decoded;
    // "R&D" fails here because its "&" run is never closed, so it is sent as "R&-D"; a plain
    // "INBOX" decodes and goes unchanged.
    if (DecodeModifiedUtf7(name, decoded))
        return StringC(name);
    return EncodeModifiedUtf7(name);
}

StringC ImapShownMailbox(const CharSpanC& wire)
{
    StringC decoded;
    if (DecodeModifiedUtf7(wire, decoded))
        return decoded;
    return StringC(wire);
}

StringC ImapMailboxString(const CharSpanC& name)
{
    return ImapString(ImapWireMailbox(name));
}
