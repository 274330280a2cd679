/*
 * Turns bytes into Base64 and back, with text, files or streams on either side. Apart from the
 * header word function, each public function sets up a CoderIoC with an input and an output and
 * hands it to Encode or Decode, which feed its blocks one by one to an EncoderC or DecoderC and
 * finish the coder before the io. Blocks may end anywhere, so the coders carry unfinished groups,
 * the line column and a held CR from one call to the next. Text mode writes LF as CR LF when
 * encoding and undoes that when decoding.
 */
#include "content/Base64Coder.h"

#include "content/CharsetText.h"
#include "content/CoderIoC.h"
#include "foundation/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Character classes of the decoders besides the values 0-63.
constexpr signed char SKIPPED = -1;
constexpr signed char PADDING = -2;
// Marks a character that is not in the alphabet in the group tables.
constexpr uint32_t NOT_ALPHABET = 1u << 24;

// Every table is derived from the alphabet.
struct TablesC {
    char pairs[4096][2];     // 12 input bits -> two characters
    signed char value[256];  // character -> 0-63, SKIPPED or PADDING
    uint32_t group[4][256];  // character -> its value in place within a group
};

constexpr TablesC MakeTables()
{
    TablesC t{};
    for (int i = 0; i < 4096; ++i) {
        t.pairs[i][0] = ALPHABET[i >> 6];
        t.pairs[i][1] = ALPHABET[i & 63];
    }
    // Defaults for all 256 characters come first; the loop after this one overwrites the 64 of the
    // alphabet, so the order matters.
    for (int c = 0; c < 256; ++c) {
        t.value[c] = c == '=' ? PADDING : SKIPPED;
        for (int k = 0; k < 4; ++k)
            t.group[k][c] = NOT_ALPHABET;
    }
    for (int v = 0; v < 64; ++v) {
        unsigned char c = static_cast<unsigned char>(ALPHABET[v]);
        t.value[c] = static_cast<signed char>(v);
        // 'T' has the value 19: it is stored as 19 << 18 in table 0 and as plain 19 in table 3, so
        // ORing one entry from each table gives the 24-bit group. NOT_ALPHABET is the bit just
        // above these 24 and survives the OR when one of the four characters is foreign.
        for (int k = 0; k < 4; ++k)
            t.group[k][c] = static_cast<uint32_t>(v) << (18 - 6 * k);
    }
    return t;
}

constexpr TablesC TABLES = MakeTables();

constexpr unsigned LINE_CHARS = 72;
// 72 characters are 18 groups, made from 54 bytes. LINE_CHARS must stay a multiple of 4, because
// column grows in steps of 4 and whole lines are written without looking at it.
constexpr size_t LINE_BYTES = LINE_CHARS / 4 * 3;

// Input bytes encoded per output request; a multiple of a line's bytes.
constexpr size_t ENCODE_SLICE = LINE_BYTES * 1000;
// Input characters decoded per output request.
constexpr size_t DECODE_SLICE = 64 * 1024;

// "Man" is 0x4D616E: the upper 12 bits, 0x4D6, look up "TW" and the lower 12, 0x16E, look up "Fu".
inline char* PutGroup(char* out, const unsigned char* in)
{
    uint32_t bits = static_cast<uint32_t>(in[0]) << 16 | static_cast<uint32_t>(in[1]) << 8 | in[2];
    memcpy(out, TABLES.pairs[bits >> 12], 2);
    memcpy(out + 2, TABLES.pairs[bits & 0xfff], 2);
    return out + 4;
}

class EncoderC {
public:
    EncoderC(bool textModeOn, bool lineBreaksOn) : textMode(textModeOn), lineBreaks(lineBreaksOn) {}

    void Encode(CoderIoC& io, const char* data, size_t length)
    {
        if (!textMode) {
            EncodeBytes(io, reinterpret_cast<const unsigned char*>(data), length);
            return;
        }
        // Text mode: every LF goes out as CR LF; expand through a stage.
        const char* end = data + length;
        while (data < end && !io.Failed()) {
            size_t used = 0;
            while (data < end && used + 2 <= sizeof stage) {
                // One byte less than is free, so an LF found in the chunk still has room for its
                // CR: with 2 bytes free the chunk is 1 byte, and an LF there fills both.
                size_t room = sizeof stage - used - 1;
                size_t chunk = static_cast<size_t>(end - data) < room ? end - data : room;
                const char* lf = static_cast<const char*>(memchr(data, '\n', chunk));
                size_t plain = lf ? static_cast<size_t>(lf - data) : chunk;
                memcpy(stage + used, data, plain);
                used += plain;
                data += plain;
                if (lf) {
                    // An LF that already follows a CR gets another one, so CR LF is encoded as CR
                    // CR LF. WriteText drops only the CR right before the LF, which gives back the
                    // input exactly.
                    stage[used++] = '\r';
                    stage[used++] = '\n';
                    ++data;
                }
            }
            EncodeBytes(io, reinterpret_cast<const unsigned char*>(stage), used);
        }
    }

    // The padded last group and the last line end.
    void Finish(CoderIoC& io)
    {
        // At most four characters and one line end are written: once the first line-end test has
        // written, column is 0 and the second does nothing.
        char* out = io.Room(8);
        if (heldCount > 0) {
            unsigned char group[3] = {held[0],
                                      heldCount > 1 ? held[1] : static_cast<unsigned char>(0), 0};
            // Missing bytes count as 0 and their characters are then overwritten: "M" gives "TQAA"
            // and becomes "TQ==", "Ma" gives "TWEA" and becomes "TWE=".
            PutGroup(out, group);
            out[3] = '=';
            if (heldCount == 1)
                out[2] = '=';
            out += 4;
            column += 4;
            heldCount = 0;
            if (lineBreaks && column >= LINE_CHARS) {
                *out++ = '\n';
                column = 0;
            }
        }
        // Column is 0 after a full line and for empty input, so neither gets an extra line end.
        if (lineBreaks && column > 0) {
            *out++ = '\n';
            column = 0;
        }
        io.Commit(out);
    }

private:
    char* GroupAndBreak(char* out, const unsigned char* group)
    {
        out = PutGroup(out, group);
        column += 4;
        if (lineBreaks && column >= LINE_CHARS) {
            *out++ = '\n';
            column = 0;
        }
        return out;
    }

    void EncodeBytes(CoderIoC& io, const unsigned char* in, size_t length)
    {
        // Bytes left from the previous call go first, so that blocks of 4 and 2 bytes encode just
        // like one block of 6.
        while (heldCount > 0 && heldCount < 3 && length > 0) {
            held[heldCount++] = *in++;
            --length;
        }
        if (heldCount == 3) {
            io.Commit(GroupAndBreak(io.Room(8), held));
            heldCount = 0;
        }
        // A group still incomplete here means the input has run out.
        if (heldCount > 0)
            return;

        while (length >= 3 && !io.Failed()) {
            size_t slice = length - length % 3;
            if (slice > ENCODE_SLICE)
                slice = ENCODE_SLICE;
            // A full slice of 54000 bytes gives 72000 characters and 1000 line ends. A line begun
            // earlier can add one more line end, which the spare 8 covers.
            char* out = io.Room(slice / 3 * 4 + slice / LINE_BYTES + 8);
            const unsigned char* end = in + slice;
            if (lineBreaks) {
                // Fills the line begun earlier. Afterwards column is 0 or the slice is used up, so
                // the next loop can write whole lines without a test per group and leave column at
                // 0.
                while (column != 0 && in < end) {
                    out = GroupAndBreak(out, in);
                    in += 3;
                }
                while (static_cast<size_t>(end - in) >= LINE_BYTES) {
                    for (size_t i = 0; i < LINE_BYTES; i += 3)
                        out = PutGroup(out, in + i);
                    *out++ = '\n';
                    in += LINE_BYTES;
                }
            }
            // With line breaks on, less than a line is left here; with them off, this loop encodes
            // the whole slice.
            while (in < end) {
                out = GroupAndBreak(out, in);
                in += 3;
            }
            io.Commit(out);
            length -= slice;
        }
        for (; length > 0; --length)
            held[heldCount++] = *in++;
    }

    bool textMode;
    bool lineBreaks;
    // Characters on the current output line. With line breaks on it is back below LINE_CHARS after
    // each group; without them it merely counts on and has no effect.
    unsigned column = 0;
    unsigned char held[3] = {0, 0, 0};
    int heldCount = 0;
    char stage[64 * 1024];
};

class DecoderC {
public:
    explicit DecoderC(bool textModeOn) : textMode(textModeOn) {}

    void Decode(CoderIoC& io, const char* data, size_t length)
    {
        const unsigned char* in = reinterpret_cast<const unsigned char*>(data);
        while (length > 0 && !done && !io.Failed()) {
            size_t slice = length < DECODE_SLICE ? length : DECODE_SLICE;
            // Up to 3 characters may be waiting from the slice before, so 4q + 3 new ones complete
            // at most q + 1 groups; hence the 3 extra bytes. Text mode decodes into stage first,
            // because WriteText still has to take out CRs.
            char* out = textMode ? stage : io.Room(slice / 4 * 3 + 3);
            char* end = DecodeSlice(in, in + slice, out);
            if (textMode)
                WriteText(io, stage, end);
            else
                io.Commit(end);
            in += slice;
            length -= slice;
        }
    }

    // A last group of two or three characters that lacks its padding is
    // read as if padded, as senders that drop the "=" mean it; a single
    // character is dropped.  A CR held back in text mode is written, so
    // text round trips are exact.
    void Finish(CoderIoC& io)
    {
        char tail[2];
        char* tailEnd = tail;
        // Two characters hold 12 bits, the upper 8 being the byte; three hold 18 bits, or two
        // bytes. "TWE" leaves 79236 in bits: >> 10 gives 77, 'M', and >> 2 cut to a byte gives 97,
        // 'a'. Input that stops after the first "=" of "TQ==" still has count 2 and is completed
        // here too.
        if (!done && count >= 2)
            *tailEnd++ = static_cast<char>(count == 2 ? bits >> 4 : bits >> 10);
        if (!done && count == 3)
            *tailEnd++ = static_cast<char>(bits >> 2);
        if (tailEnd != tail) {
            if (textMode) {
                WriteText(io, tail, tailEnd);
            } else {
                char* out = io.Room(2);
                memcpy(out, tail, static_cast<size_t>(tailEnd - tail));
                io.Commit(out + (tailEnd - tail));
            }
        }
        // This comes last, because writing the tail may still settle the held CR or hold back a
        // new one.
        if (heldCr) {
            char* out = io.Room(1);
            *out++ = '\r';
            io.Commit(out);
            heldCr = false;
        }
    }

private:
    char* DecodeSlice(const unsigned char* in, const unsigned char* end, char* out)
    {
        while (in < end) {
            // Four characters at a time can be looked up only at the start of a group, so pending
            // characters must be completed one by one first.
            if (count == 0) {
                while (end - in >= 4) {
                    uint32_t bits = TABLES.group[0][in[0]] | TABLES.group[1][in[1]] |
                                    TABLES.group[2][in[2]] | TABLES.group[3][in[3]];
                    // Nothing has been consumed yet. The slow path below takes one character; if
                    // that is a line end, count stays 0 and the fast path resumes right behind it.
                    if (bits & NOT_ALPHABET)
                        break;
                    out[0] = static_cast<char>(bits >> 16);
                    out[1] = static_cast<char>(bits >> 8);
                    out[2] = static_cast<char>(bits);
                    out += 3;
                    in += 4;
                }
                // The fast path may have used up the slice, and the next read would then go past
                // its end.
                if (in == end)
                    break;
            }
            signed char value = TABLES.value[*in++];
            if (value == SKIPPED)
                continue;
            // Skipped characters never get here, so a line end between the two "=" does no harm.
            // For "TQ==" bits is 19 << 6 | 16 = 1232, and >> 4 gives 77, 'M'.
            if (paddedThird) {
                // The fourth character of a group whose third was padding.
                *out++ = static_cast<char>(bits >> 4);
                done = true;
                break;
            }
            if (value == PADDING) {
                if (count == 2) {
                    paddedThird = true;
                    continue;
                }
                if (count == 3) {
                    *out++ = static_cast<char>(bits >> 10);
                    *out++ = static_cast<char>(bits >> 2);
                }
                // Padding with fewer than two characters pending writes nothing but ends the data
                // all the same.
                done = true;
                break;
            }
            bits = bits << 6 | static_cast<uint32_t>(value);
            if (++count == 4) {
                out[0] = static_cast<char>(bits >> 16);
                out[1] = static_cast<char>(bits >> 8);
                out[2] = static_cast<char>(bits);
                out += 3;
                count = 0;
                bits = 0;
            }
        }
        return out;
    }

    // Text mode: CR LF becomes LF; a CR is held back until the next byte.
    void WriteText(CoderIoC& io, const char* from, const char* end)
    {
        // One byte more than comes in, for a CR held from the previous call.
        char* out = io.Room(static_cast<size_t>(end - from) + 1);
        // The held CR is dropped before an LF and written before anything else. When no byte has
        // come in, it stays held.
        if (heldCr && from < end) {
            if (*from != '\n')
                *out++ = '\r';
            heldCr = false;
        }
        while (from < end) {
            const char* cr = static_cast<const char*>(memchr(from, '\r', end - from));
            if (!cr) {
                memcpy(out, from, end - from);
                out += end - from;
                break;
            }
            memcpy(out, from, cr - from);
            out += cr - from;
            from = cr + 1;
            // A CR at the very end cannot be judged yet, as its LF may open the next slice.
            if (from == end) {
                heldCr = true;
                break;
            }
            // Before an LF the CR is left out; the LF itself is not consumed and goes out with the
            // next copy.
            if (*from != '\n')
                *out++ = '\r';
        }
        io.Commit(out);
    }

    bool textMode;
    bool heldCr = false;
    bool done = false;
    // Set between the two "=" of a group such as "TQ=="; a member, because a slice can end between
    // them.
    bool paddedThird = false;
    // How many characters of the current group bits holds; 0 means the decoder stands at a group's
    // start.
    int count = 0;
    uint32_t bits = 0;
    char stage[DECODE_SLICE];
};

bool Encode(CoderIoC& io, bool textMode, bool lineBreaks)
{
    EncoderC encoder(textMode, lineBreaks);
    CharSpanC block;
    while (!io.Failed() && io.NextBlock(block))
        encoder.Encode(io, block.data, block.length);
    // Must precede io.Finish, since it still writes the padded last group and line end.
    encoder.Finish(io);
    return io.Finish();
}

// After padding the rest of a file range is still read (and ignored), so a
// given stream ends where the range ends and a short range is still noticed.
bool Decode(CoderIoC& io, bool textMode)
{
    DecoderC decoder(textMode);
    CharSpanC block;
    while (!io.Failed() && io.NextBlock(block))
        decoder.Decode(io, block.data, block.length);
    decoder.Finish(io);
    return io.Finish();
}

// The size of an encoding of bytes, exact for text, so a string output is
// reserved once; a file's line ends are not counted ahead.
size_t EncodedSize(const CharSpanC& text, size_t bytes, bool textMode, bool lineBreaks)
{
    if (textMode && text.data) {
        const char* p = text.data;
        const char* end = p + text.length;
        while ((p = static_cast<const char*>(memchr(p, '\n', end - p)))) {
            ++bytes;
            ++p;
        }
    }
    // "a", LF, "b" in text mode counts 4 bytes, so 8 characters, plus 1 line end when lines are
    // broken. A line begun counts as a whole one: 72 characters take one line end, 76 take two.
    size_t chars = (bytes + 2) / 3 * 4;
    return chars + (lineBreaks ? (chars + LINE_CHARS - 1) / LINE_CHARS : 0);
}

size_t DecodedSize(const CoderIoC& io)
{
    // An upper bound: 10 characters give 2 * 3 + 3 = 9, while at most 7 bytes come out. Line ends
    // and padding only make the true size smaller.
    return io.InputSize() / 4 * 3 + 3;
}

const char ENCODING[] = "encoding";
const char DECODING[] = "decoding";

}  // namespace

bool Base64EncodeText(const CharSpanC& text, StringC& output, bool textMode, bool lineBreaks)
{
    CoderIoC io("Base64", ENCODING, CoderIoC::SHORT_TEXT_COUNTED);
    io.InputText(text);
    // The input must be set before this, because its size is the basis of the reservation.
    io.OutputText(output, EncodedSize(text, io.InputSize(), textMode, lineBreaks));
    return Encode(io, textMode, lineBreaks);
}

bool Base64EncodeFile(const char* inputName, const char* outputName, bool textMode,
                      FILE* inputStream, FILE* outputStream, off_t offset, off_t count)
{
    CoderIoC io("Base64", ENCODING, CoderIoC::SHORT_TEXT_COUNTED);
    // The input comes first, so OutputFile is not reached when the input fails.
    if (!io.InputFile(inputName, inputStream, offset, count))
        return false;
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Encode(io, textMode, true);
}

bool Base64EncodeTextToFile(const CharSpanC& text, const char* outputName, bool textMode,
                            bool lineBreaks, FILE* outputStream)
{
    CoderIoC io("Base64", ENCODING, CoderIoC::SHORT_TEXT_COUNTED);
    io.InputText(text);
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Encode(io, textMode, lineBreaks);
}

bool Base64EncodeFileToText(const char* inputName, StringC& output, bool textMode,
                            FILE* inputStream, off_t offset, off_t count)
{
    CoderIoC io("Base64", ENCODING, CoderIoC::SHORT_TEXT_COUNTED);
    if (!io.InputFile(inputName, inputStream, offset, count))
        return false;
    // The empty span leaves LFs uncounted, so in text mode a file with line ends can encode to
    // more than this size.
    io.OutputText(output, EncodedSize(CharSpanC(), io.InputSize(), textMode, true));
    return Encode(io, textMode, true);
}

bool Base64DecodeText(const CharSpanC& text, StringC& output, bool textMode)
{
    CoderIoC io("Base64", DECODING, CoderIoC::SHORT_TEXT_COUNTED);
    io.InputText(text);
    io.OutputText(output, DecodedSize(io));
    return Decode(io, textMode);
}

bool Base64DecodeFile(const char* inputName, const char* outputName, bool textMode,
                      FILE* inputStream, FILE* outputStream, off_t offset, off_t count)
{
    CoderIoC io("Base64", DECODING, CoderIoC::SHORT_TEXT_COUNTED);
    if (!io.InputFile(inputName, inputStream, offset, count))
        return false;
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Decode(io, textMode);
}

bool Base64DecodeTextToFile(const CharSpanC& text, const char* outputName, bool textMode,
                            FILE* outputStream)
{
    CoderIoC io("Base64", DECODING, CoderIoC::SHORT_TEXT_COUNTED);
    io.InputText(text);
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Decode(io, textMode);
}

bool Base64DecodeFileToText(const char* inputName, StringC& output, bool textMode,
                            FILE* inputStream, off_t offset, off_t count)
{
    CoderIoC io("Base64", DECODING, CoderIoC::SHORT_TEXT_COUNTED);
    if (!io.InputFile(inputName, inputStream, offset, count))
        return false;
    io.OutputText(output, DecodedSize(io));
    return Decode(io, textMode);
}

bool Base64EncodeHeaderWords(const CharSpanC& text, const StringC& charset, StringC& output)
{
    // RFC 2047, 2: a word is at most 75 characters; 5: it holds whole
    // characters, so a UTF-8 character is never cut between two words.  A
    // charset name too long for that still gets one character per word,
    // so the loop always ends.
    long room = (68 - static_cast<long>(charset.length)) / 4 * 3;
    // The frame "=?", "?B?" and "?=" takes 7 of the 75 characters, leaving 68 for charset and
    // data. A 5-character name gives 63 / 4 * 3 = 45 bytes, or 60 characters. The subtraction is
    // signed, so an overlong name gives a negative room and falls back to 3.
    unsigned perWord = room >= 3 ? static_cast<unsigned>(room) : 3;
    bool utf8 = IsUtf8Name(charset);
    unsigned start = 0;
    // Runs at least once, so empty text still gives one encoded word, with no data in it.
    do {
        // Line ends go out as CR LF, two bytes of the word's room.
        unsigned end = start, used = 0;
        while (end < text.length) {
            // NextCharStart has to return a place past end, or this loop would not finish.
            unsigned next = utf8 ? NextCharStart(text, end) : end + 1;
            unsigned cost = next - end + (text.data[end] == '\n' ? 1 : 0);
            // The first character is taken whatever it costs, so every word moves start forward.
            if (end > start && used + cost > perWord)
                break;
            used += cost;
            end = next;
        }
        StringC encoded;
        // Text mode writes the CR LF counted above; line breaks are off, because an encoded word
        // cannot contain one.
        Base64EncodeText(text(start, end - start), encoded, true, false);
        // Closes the word before; start is 0 only in the first round. Readers ignore the blank
        // between adjacent encoded words, so it does not show up in the text.
        if (start)
            output += "?= ";
        output += "=?" + charset + "?B?" + encoded;
        start = end;
    } while (start < text.length);
    output += "?=";
    return true;
}

// Takes no range, and breaks lines as the file functions do.
bool Base64EncodeStream(FILE* input, FILE* output, bool textMode)
{
    CoderIoC io("Base64", ENCODING, CoderIoC::SHORT_TEXT_COUNTED);
    io.InputStream(input);
    io.OutputFile(nullptr, output);
    return Encode(io, textMode, true);
}
