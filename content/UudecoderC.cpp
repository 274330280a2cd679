/*
 * Decodes uuencoded text that arrives in blocks cut at any point. Decode gathers characters into a
 * line that is kept between calls, and TakeLine moves from looking for "begin" through the data to
 * the end, handing data lines to DecodeLine. A flaw is noted as text and ends the decoding, after
 * which further input is ignored. The last call must have final set, so that a line without a line
 * end is still taken.
 */
#include "content/UudecoderC.h"

#include "content/CoderIoC.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n';
}

// The blanks that may stand around "end".  A NUL is none of them, so
// "end" beside a NUL is a data line (and a flaw), as the readers take it.
bool IsEndLineBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

CharSpanC TrimmedForEnd(const CharSpanC& text)
{
    unsigned start = 0, end = text.length;
    while (start < end && IsEndLineBlank(text.data[start]))
        start++;
    while (end > start && IsEndLineBlank(text.data[end - 1]))
        end--;
    return CharSpanC(text.data + start, end - start);
}

// "begin", one blank, and an octal mode up to the next blank.
bool IsBeginLine(const CharSpanC& line)
{
    if (!line.StartsWith(CharSpanC("begin ")))
        return false;
    // In "begin 644 name" the mode is "644"; a sign before the digits is accepted, but at least
    // one digit must follow.
    unsigned end = 6;
    while (end < line.length && line.data[end] != ' ')
        end++;
    CharSpanC mode(line.data + 6, end - 6);
    unsigned i = 0, last = mode.length;
    while (i < last && IsBlank(mode.data[i]))
        i++;
    while (last > i && IsBlank(mode.data[last - 1]))
        last--;
    if (i < last && (mode.data[i] == '+' || mode.data[i] == '-'))
        i++;
    if (i == last)
        return false;
    for (; i < last; i++) {
        if (mode.data[i] < '0' || mode.data[i] > '7')
            return false;
    }
    return true;
}

}  // namespace

void UudecoderC::Decode(CoderIoC& io, const CharSpanC& block, bool final)
{
    for (unsigned i = 0; i < block.length && stage != Stage::End; i++) {
        char c = block.data[i];
        // An LF right after a CR belongs to the same line end, even when a block ends between
        // them; otherwise it would count as an empty line.
        if (afterCr) {
            afterCr = false;
            if (c == '\n')
                continue;
        }
        if (c == '\r' || c == '\n') {
            afterCr = c == '\r';
            TakeLine(io);
            continue;
        }
        line += c;
    }
    if (!final || stage == Stage::End)
        return;
    if (line.length)
        TakeLine(io);
    if (stage == Stage::Begin)
        flaw = "it has no \"begin\" line";
    stage = Stage::End;
}

void UudecoderC::TakeLine(CoderIoC& io)
{
    lineNumber++;
    if (stage == Stage::Begin) {
        // Lines before "begin" are passed over, but still count in lineNumber.
        if (IsBeginLine(line))
            stage = Stage::Data;
    } else if (line.length == 0) {
        flaw = "line ";
        flaw += lineNumber;
        flaw += " is empty, before any \"end\" line";
        stage = Stage::End;
    } else if (TrimmedForEnd(line).Equals(CharSpanC("end"))) {
        stage = Stage::End;
    } else {
        DecodeLine(io);
    }
    line.Clear();
}

void UudecoderC::DecodeLine(CoderIoC& io)
{
    // The first character tells how many bytes the line holds: "M" is 77 - 32 = 45, and a
    // backquote gives 64, masked to 0. TakeLine has ruled out an empty line.
    unsigned count = (static_cast<unsigned char>(line.data[0]) - 32) & 63;
    // Six bits a character, rounded up: 45 bytes need 60 characters, 1 byte needs 2.
    unsigned needed = (count * 4 + 2) / 3;
    char* out = io.Room(count + 3);
    unsigned bits = 0, held = 0, written = 0;
    for (unsigned i = 1; i <= needed && written < count; i++) {
        // A line that lost its trailing blanks is filled up again; a blank stands for six zero
        // bits.
        unsigned char c = i < line.length ? static_cast<unsigned char>(line.data[i]) : ' ';
        if (c < ' ' || c > '`') {
            // Returns before Commit, so the bytes of this line are not handed on.
            flaw = "line ";
            flaw += lineNumber;
            flaw += " holds a character that is not uuencoded data";
            stage = Stage::End;
            return;
        }
        held = (held << 6) | ((c - ' ') & 63);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out[written++] = static_cast<char>((held >> bits) & 0xff);
            held &= (1u << bits) - 1;
        }
    }
    io.Commit(out + written);
}
