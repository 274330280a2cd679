#include "content/QpCoder.h"

#include "content/CharsetText.h"
#include "content/CoderIoC.h"
#include "foundation/HexDigit.h"
#include "foundation/Utf8Text.h"

#include <cstring>

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// How an encoder treats one input byte.
enum ByteClassT : unsigned char { PLAIN, BLANK, ESCAPED, NEWLINE, DOT, LETTER_F };

struct TablesC {
    ByteClassT body[256];  // body encoding
    bool phraseSafe[256];  // stays as it is in a "Q" header word
    signed char hexValue[256];
};

constexpr TablesC MakeTables()
{
    TablesC t{};
    for (int c = 0; c < 256; ++c) {
        // RFC 2045, 6.7 (1)-(3): controls but TAB and LF, "=" and 8-bit bytes.
        t.body[c] = (c < 32 && c != '\t' && c != '\n') || c == '=' || c > 126 ? ESCAPED : PLAIN;
        t.phraseSafe[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '!' || c == '*' || c == '+' || c == '-' ||
                          c == '/';
        t.hexValue[c] = static_cast<signed char>(HexDigitValue(static_cast<char>(c)));
    }
    t.body[static_cast<unsigned char>(' ')] = BLANK;
    t.body[static_cast<unsigned char>('\t')] = BLANK;
    t.body[static_cast<unsigned char>('\n')] = NEWLINE;
    t.body[static_cast<unsigned char>('.')] = DOT;
    t.body[static_cast<unsigned char>('F')] = LETTER_F;
    return t;
}

constexpr TablesC TABLES = MakeTables();

// A line is broken once its column passes this.
constexpr unsigned MAX_COLUMN = 72;
// Input bytes per output request; one byte gives at most five characters.
constexpr size_t ENCODE_SLICE = 4096;
constexpr size_t DECODE_SLICE = 64 * 1024;

inline char* PutEscape(char* out, unsigned char c)
{
    out[0] = '=';
    out[1] = HEX_DIGITS[c >> 4];
    out[2] = HEX_DIGITS[c & 15];
    return out + 3;
}

// What guards a line start against being read as a mailbox separator.
enum LineStartRuleT { GUARD_FROM_WORD, GUARD_LETTER_F };

class EncoderC {
public:
    EncoderC(bool softBreaksOn, LineStartRuleT lineStartRule)
        : softBreaks(softBreaksOn), rule(lineStartRule)
    {
    }

    // "From " is recognised within one block; text inputs come as one.
    void Encode(CoderIoC& io, const char* data, size_t length)
    {
        const unsigned char* in = reinterpret_cast<const unsigned char*>(data);
        const unsigned char* end = in + length;
        while (in < end && !io.Failed()) {
            const unsigned char* sliceEnd = end - in > static_cast<long>(ENCODE_SLICE)
                                                ? in + ENCODE_SLICE
                                                : end;
            char* out = io.Room((sliceEnd - in) * 5 + 16);
            while (in < sliceEnd) {
                unsigned char c = *in++;
                switch (TABLES.body[c]) {
                case NEWLINE:
                    // RFC 2045, 6.7 (3): a soft break keeps a trailing blank.
                    if (last == LAST_BLANK) {
                        *out++ = '=';
                        *out++ = '\n';
                    }
                    *out++ = '\n';
                    column = 0;
                    last = LAST_LINE_END;
                    continue;
                case LETTER_F:
                    if (last == LAST_LINE_END) {
                        if (rule == GUARD_LETTER_F) {
                            out = Escape(out, c);
                            break;
                        }
                        if (end - in >= 4 && memcmp(in, "rom ", 4) == 0) {
                            memcpy(out, "=46rom ", 7);
                            out += 7;
                            in += 4;
                            column += 7;
                            last = LAST_BLANK;
                            break;
                        }
                    }
                    out = Plain(out, c);
                    break;
                case DOT:
                    out = column == 0 ? Escape(out, c) : Plain(out, c);
                    break;
                case ESCAPED:
                    out = Escape(out, c);
                    break;
                case BLANK:
                    *out++ = static_cast<char>(c);
                    ++column;
                    last = LAST_BLANK;
                    break;
                case PLAIN:
                    // A run of ordinary bytes up to the end of the line.
                    out = Plain(out, c);
                    while (column <= MAX_COLUMN && in < sliceEnd && TABLES.body[*in] == PLAIN) {
                        *out++ = static_cast<char>(*in++);
                        ++column;
                    }
                    break;
                }
                if (column > MAX_COLUMN) {
                    if (softBreaks) {
                        *out++ = '=';
                        *out++ = '\n';
                        last = LAST_LINE_END;
                    }
                    column = 0;
                }
            }
            io.Commit(out);
        }
    }

    // Output that does not end with a line end ends with a soft break.
    void Finish(CoderIoC& io)
    {
        if (softBreaks && column > 0) {
            char* out = io.Room(2);
            *out++ = '=';
            *out++ = '\n';
            io.Commit(out);
            column = 0;
        }
    }

private:
    enum LastUnitT { LAST_LINE_END, LAST_BLANK, LAST_OTHER };

    char* Escape(char* out, unsigned char c)
    {
        column += 3;
        last = LAST_OTHER;
        return PutEscape(out, c);
    }

    char* Plain(char* out, unsigned char c)
    {
        *out++ = static_cast<char>(c);
        ++column;
        last = LAST_OTHER;
        return out;
    }

    bool softBreaks;
    LineStartRuleT rule;
    unsigned column = 0;
    LastUnitT last = LAST_LINE_END;
};

class DecoderC {
public:
    explicit DecoderC(bool underscoresAreBlanks) : headerWord(underscoresAreBlanks) {}

    // Decodes a block; returns how many bytes at its end wait for the next
    // block (an "=" without the two bytes that decide it).  With final set
    // nothing waits.
    size_t Decode(CoderIoC& io, const CharSpanC& block, bool final)
    {
        const char* in = block.data;
        const char* end = in + block.length;
        while (in < end && !io.Failed()) {
            const char* sliceEnd = end - in > static_cast<long>(DECODE_SLICE) ? in + DECODE_SLICE
                                                                              : end;
            char* out = io.Room((sliceEnd - in) + 4);
            while (in < sliceEnd) {
                const char* stop = FindSpecial(in, sliceEnd);
                memcpy(out, in, stop - in);
                out += stop - in;
                in = stop;
                if (in == sliceEnd)
                    break;
                if (*in == '_') {
                    *out++ = ' ';
                    ++in;
                    continue;
                }
                size_t after = end - in - 1;
                if (after == 0 ||
                    (after == 1 &&
                     (in[1] == '\r' || TABLES.hexValue[static_cast<unsigned char>(in[1])] >= 0))) {
                    if (!final) {
                        io.Commit(out);
                        return end - in;
                    }
                } else if (in[1] == '\n') {
                    in += 2;
                    continue;
                } else if (in[1] == '\r' && in[2] == '\n') {
                    in += 3;
                    continue;
                } else if (int high = TABLES.hexValue[static_cast<unsigned char>(in[1])];
                           high >= 0) {
                    // A hexadecimal digit here has a byte after it (see above).
                    int low = TABLES.hexValue[static_cast<unsigned char>(in[2])];
                    if (low >= 0) {
                        *out++ = static_cast<char>(high << 4 | low);
                        in += 3;
                        continue;
                    }
                }
                // Not an escape: the "=" stays and what follows is read as text.
                *out++ = '=';
                ++in;
            }
            io.Commit(out);
        }
        return 0;
    }

private:
    const char* FindSpecial(const char* in, const char* end) const
    {
        if (!headerWord) {
            const char* equals = static_cast<const char*>(memchr(in, '=', end - in));
            return equals ? equals : end;
        }
        while (in < end && *in != '=' && *in != '_')
            ++in;
        return in;
    }

    bool headerWord;
};

bool Encode(CoderIoC& io, bool softBreaks, LineStartRuleT rule)
{
    EncoderC encoder(softBreaks, rule);
    CharSpanC block;
    while (!io.Failed() && io.NextBlock(block))
        encoder.Encode(io, block.data, block.length);
    encoder.Finish(io);
    return io.Finish();
}

bool Decode(CoderIoC& io, bool headerWord)
{
    DecoderC decoder(headerWord);
    CharSpanC block;
    size_t keep = 0;
    while (!io.Failed() && io.NextBlock(block, keep))
        keep = decoder.Decode(io, block, false);
    if (!io.Failed())
        decoder.Decode(io, block, true);
    return io.Finish();
}

// For a text, a bound: every byte but a plain one or a blank may take
// three characters, and a soft break comes at most once per line's worth
// of them; the string is then never grown and copied, and the room beyond
// what is written is never touched.  For a file, a guess for plain text;
// more grows the output by its string's step.
size_t EncodedSize(const CharSpanC& text, const CoderIoC& io)
{
    size_t bytes = io.InputSize();
    if (!text.data)
        return bytes + bytes / 8 + 2;
    size_t widened = 0;
    for (unsigned i = 0; i < text.length; i++) {
        const ByteClassT kind = TABLES.body[static_cast<unsigned char>(text.data[i])];
        widened += kind != PLAIN && kind != BLANK;
    }
    const size_t unbroken = bytes + 2 * widened;
    return unbroken + 2 * (unbroken / (MAX_COLUMN + 1) + 1);
}

const char ENCODING[] = "encoding";
const char DECODING[] = "decoding";

}  // namespace

bool QpEncodeText(const CharSpanC& text, StringC& output, bool softBreaks)
{
    CoderIoC io("QP", ENCODING, CoderIoC::SHORT_TEXT_PLURAL);
    io.InputText(text);
    io.OutputText(output, EncodedSize(text, io));
    return Encode(io, softBreaks, GUARD_FROM_WORD);
}

bool QpEncodeFile(const char* inputName, const char* outputName, FILE* inputStream,
                  FILE* outputStream, off_t offset, off_t count)
{
    CoderIoC io("QP", ENCODING, CoderIoC::SHORT_TEXT_PLURAL);
    if (!io.InputFile(inputName, inputStream, offset, count))
        return false;
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Encode(io, true, GUARD_LETTER_F);
}

bool QpEncodeTextToFile(const CharSpanC& text, const char* outputName, FILE* outputStream)
{
    CoderIoC io("QP", ENCODING, CoderIoC::SHORT_TEXT_PLURAL);
    io.InputText(text);
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Encode(io, true, GUARD_FROM_WORD);
}

bool QpEncodeFileToText(const char* inputName, StringC& output, bool softBreaks, FILE* inputStream,
                        off_t offset, off_t count)
{
    CoderIoC io("QP", ENCODING, CoderIoC::SHORT_TEXT_PLURAL);
    if (!io.InputFile(inputName, inputStream, offset, count))
        return false;
    io.OutputText(output, EncodedSize(CharSpanC(), io));
    return Encode(io, softBreaks, GUARD_LETTER_F);
}

bool QpEncodeHeaderWords(const CharSpanC& text, const StringC& charset, StringC& output)
{
    // RFC 2047, 2: a word is at most 75 characters; 5: it holds whole
    // characters, so a UTF-8 character is never cut between two words.  A
    // word holds at least one character however long the charset name is,
    // so the loop always ends.
    long room = 68 - static_cast<long>(charset.length);
    unsigned perWord = room > 1 ? static_cast<unsigned>(room) : 1;
    bool utf8 = IsUtf8Name(charset);
    StringC word;
    unsigned i = 0;
    do {
        unsigned end = i >= text.length ? i : utf8 ? NextCharStart(text, i) : i + 1;
        StringC piece;
        for (; i < end; ++i) {
            unsigned char c = static_cast<unsigned char>(text.data[i]);
            char escape[3];
            if (TABLES.phraseSafe[c])
                piece += static_cast<char>(c);
            else if (c == ' ')
                piece += '_';
            else
                piece.Append(escape, static_cast<unsigned>(PutEscape(escape, c) - escape));
        }
        if (word.length && word.length + piece.length > perWord) {
            output += "=?" + charset + "?Q?" + word + "?= ";
            word = "";
        }
        word += piece;
    } while (i < text.length);
    output += "=?" + charset + "?Q?" + word + "?=";
    return true;
}

bool QpDecodeText(const CharSpanC& text, StringC& output)
{
    CoderIoC io("QP", DECODING, CoderIoC::SHORT_TEXT_PLURAL);
    io.InputText(text);
    io.OutputText(output, io.InputSize());
    return Decode(io, false);
}

bool QpDecodeFile(const char* inputName, const char* outputName, FILE* inputStream,
                  FILE* outputStream, off_t offset, off_t count)
{
    CoderIoC io("QP", DECODING, CoderIoC::SHORT_TEXT_PLURAL);
    if (!io.InputFile(inputName, inputStream, offset, count))
        return false;
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Decode(io, false);
}

bool QpDecodeFileToText(const char* inputName, StringC& output, FILE* inputStream, off_t offset,
                        off_t count)
{
    CoderIoC io("QP", DECODING, CoderIoC::SHORT_TEXT_PLURAL);
    if (!io.InputFile(inputName, inputStream, offset, count))
        return false;
    io.OutputText(output, io.InputSize());
    return Decode(io, false);
}

bool QpDecodeTextToFile(const CharSpanC& text, const char* outputName, FILE* outputStream)
{
    CoderIoC io("QP", DECODING, CoderIoC::SHORT_TEXT_PLURAL);
    io.InputText(text);
    if (!io.OutputFile(outputName, outputStream))
        return false;
    return Decode(io, false);
}

bool QpDecodeHeaderWord(const CharSpanC& text, StringC& output)
{
    CoderIoC io("QP", DECODING, CoderIoC::SHORT_TEXT_PLURAL);
    io.InputText(text);
    io.OutputText(output, io.InputSize());
    return Decode(io, true);
}
