/*
 * Checks quoted-printable coding in memory, through named files and over open streams, and holds
 * the forms to the same results. Fixed tables pin the exact output for small inputs, and each
 * decoding case goes through one shared list of decoders that must agree. Random texts then run
 * from encoder to decoder and must come back unchanged, while the encoded lines are held to the
 * length and line-start rules. The forms reuse the names "in" and "out", so a result has to be
 * read back before the next form runs.
 */
#include "content/QpCoder.h"

#include "content/CoderIoC.h"
#include "tests/content/CoderFiles.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>

namespace {

// Gives the decoding forms one signature, so a form added to the list is at once covered by the
// fixed cases, the block-edge cases and the short round trips.
class Qp : public CoderFiles {
protected:
    // Decoding in every form; all must agree.
    std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>> Decoders()
    {
        return {
            {"text to text",
             [](const std::string& in) {
                 // The five characters already in the text must survive: decoding appends, and
                 // substr(5) cuts them off again.
                 StringC out("kept:");
                 EXPECT_TRUE(QpDecodeText(Span(in), out));
                 return Str(out).substr(5);
             }},
            {"text to file",
             [this](const std::string& in) {
                 EXPECT_TRUE(QpDecodeTextToFile(Span(in), Fresh("out").c_str(), nullptr));
                 return Read(Path("out"));
             }},
            {"file to file",
             [this](const std::string& in) {
                 // Null streams make the coder open the named files itself, and the range 0, 0
                 // stands for the whole file.
                 EXPECT_TRUE(QpDecodeFile(Write("in", in).c_str(), Fresh("out").c_str(), nullptr,
                                          nullptr, 0, 0));
                 return Read(Path("out"));
             }},
            {"file to text",
             [this](const std::string& in) {
                 StringC out;
                 EXPECT_TRUE(QpDecodeFileToText(Write("in", in).c_str(), out, nullptr, 0, 0));
                 return Str(out);
             }},
            {"streams, range inside a file",
             [this](const std::string& in) {
                 // The bytes around the range would change its meaning if read.
                 FILE* input = fopen(Write("in", "=" + in + "41").c_str(), "r");
                 // For the input "41" the file holds "=4141" and the range is bytes 1 and 2.
                 // Reading one byte too early would turn the result into "A".
                 FILE* output = fopen(Fresh("out").c_str(), "w+");
                 EXPECT_TRUE(
                     QpDecodeFile("in", "out", input, output, 1, static_cast<off_t>(in.size())));
                 // The input must be left just behind the range. An empty text gives a range of
                 // length 0 at offset 1, which here means no bytes at all, so the position is then
                 // 1.
                 EXPECT_EQ(ftello(input), static_cast<off_t>(1 + in.size()));
                 fclose(input);
                 // The decoder leaves both streams open for its caller. Closing the output also
                 // flushes it, without which the read below could miss the last bytes.
                 fclose(output);
                 return Read(Path("out"));
             }},
        };
    }

    void ExpectDecodes(const std::string& encoded, const std::string& plain)
    {
        for (const auto& decoder : Decoders())
            EXPECT_EQ(decoder.second(encoded), plain) << decoder.first;
    }
};

// The two text forms differ in the soft-break argument of QpEncodeText; FILE_SOFT takes the file
// encoder, which escapes more at a line start.
enum EncoderT { TEXT_SOFT, TEXT_HARD, FILE_SOFT };

std::string Encode(const std::string& plain, EncoderT encoder)
{
    StringC out;
    // The stream is opened one byte larger than the text, taking in the string's closing null, so
    // that an empty text does not ask for a buffer of size 0. The range passed below leaves that
    // byte out.
    if (encoder == FILE_SOFT) {
        // The file encoders' rules through a stream over the text.
        FILE* input = fmemopen(const_cast<char*>(plain.data()), plain.size() + 1, "r");
        EXPECT_TRUE(
            QpEncodeFileToText("memory", out, true, input, 0, static_cast<off_t>(plain.size())));
        fclose(input);
    } else {
        EXPECT_TRUE(QpEncodeText(Span(plain), out, encoder == TEXT_SOFT));
    }
    return Str(out);
}

// A line is broken once its column has passed 72. At column 72 an escape of three characters still
// fits, and with the closing "=" that makes 72 + 3 + 1 = 76, the longest line allowed. TEXT_HARD
// neither wraps nor closes the last line with a soft break, yet still protects a blank before a
// newline.
TEST_F(Qp, Encoding)
{
    // One column past the limit: 73 characters bring on the soft break even when a newline follows
    // at once.
    std::string a73(73, 'a');
    struct {
        std::string plain;
        EncoderT encoder;
        std::string encoded;
    } cases[] = {
        {"", TEXT_SOFT, ""},
        {"\n", TEXT_SOFT, "\n"},
        {"a \nb", TEXT_SOFT, "a =\n\nb=\n"},  // RFC 2045, 6.7 (3)
        {"a\tb\t\n", TEXT_HARD, "a\tb\t=\n\n"},
        {"a=b\xe9\r\n", TEXT_SOFT, "a=3Db=E9=0D\n"},
        {std::string("\x7f~\0\x1f", 4), TEXT_HARD, "=7F~=00=1F"},
        {"x\nFrom me\n", TEXT_SOFT, "x\n=46rom me\n"},
        {"From me", TEXT_HARD, "=46rom me"},     // the start is a line start
        {"From \n", TEXT_SOFT, "=46rom =\n\n"},  // its blank is protected
        {"x\nFrom", TEXT_HARD, "x\nFrom"},
        {"Fa\nFb\n", FILE_SOFT, "=46a\n=46b\n"},
        {"x\nFrom me", FILE_SOFT, "x\n=46rom me=\n"},
        {"aF\n", FILE_SOFT, "aF\n"},
        {"x\n.\n", TEXT_SOFT, "x\n=2E\n"},
        {".a.", TEXT_HARD, "=2Ea."},
        {std::string(100, 'a'), TEXT_SOFT, a73 + "=\n" + std::string(27, 'a') + "=\n"},
        {std::string(100, 'a'), TEXT_HARD, std::string(100, 'a')},
        // Past column 72 the column starts again, so the "." is escaped.
        {a73 + ".", TEXT_HARD, a73 + "=2E"},
        {std::string(71, 'a') + "\xff", TEXT_SOFT, std::string(71, 'a') + "=FF=\n"},
        {std::string(72, 'a') + " \n", TEXT_SOFT, std::string(72, 'a') + " =\n\n"},
        {a73 + "\n", TEXT_SOFT, a73 + "=\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encode(c.plain, c.encoder), c.encoded) << c.plain;
}

TEST_F(Qp, DecodingHostileInput)
{
    // The case with null bytes needs its explicit length of 5, and its literal is split because
    // "\041" would be read as a single octal escape. In "==41" the first "=" starts no valid
    // escape and stays, while the second one is decoded. The underscore and blanks at a line's end
    // are kept as they are.
    struct {
        std::string encoded;
        std::string plain;
    } cases[] = {
        {"a=3Db", "a=b"},
        {"=3d=3D", "=="},  // either case
        {"=41=42\n=c3=A9", "AB\n\xc3\xa9"},
        {"a=\nb", "ab"},  // soft breaks
        {"a=\r\nb", "ab"},
        {"=\n", ""},
        {"=", "="},  // truncated escapes stay
        {"a=", "a="},
        {"=4", "=4"},
        {"=\r", "=\r"},
        {"=4G", "=4G"},
        {"=G4", "=G4"},
        {"==41", "=A"},
        {"=\rx", "=\rx"},
        {"= \n", "= \n"},
        {std::string("=\0"
                     "41\0",
                     5),
         std::string("=\0"
                     "41\0",
                     5)},
        {"\xff=FF", "\xff\xff"},
        {"a_b", "a_b"},
        {"a \t\n", "a \t\n"},
    };
    for (const auto& c : cases)
        ExpectDecodes(c.encoded, c.plain);

    // A line of megabytes, and an escape at its very end.
    std::string line(3 << 20, 'x');
    ExpectDecodes(line + "=4", line + "=4");
}

// An escape, a soft break or an undecided "=" at every place around a
// block boundary of the file decoders decodes as it does in memory.
TEST_F(Qp, EscapesAcrossBlocks)
{
    const char* pieces[] = {"=41", "=\n", "=\r\n", "=\rx", "=4x", "=", "==41"};
    // Phase 0 puts the piece at the very start of the second block, and phase 3 leaves three of
    // its bytes in the first, so "=41" is cut at each possible place.
    for (size_t phase = 0; phase < 4; ++phase) {
        for (const char* piece : pieces) {
            std::string encoded = std::string(CoderIoC::BLOCK_SIZE - phase, 'a') + piece + "b";
            // The second text drops the closing "b", so the piece is also tried as the end of the
            // input, where an escape may stay incomplete.
            for (const std::string& text : {encoded, encoded.substr(0, encoded.size() - 1)}) {
                StringC reference;
                // The in-memory decoder serves as the reference, since it has no blocks to cross;
                // its own results for such pieces are pinned by the fixed cases above.
                QpDecodeText(Span(text), reference);
                ExpectDecodes(text, Str(reference));
            }
        }
    }
}

// Random mail-like text of every length up to a few kilobytes, and some
// that cross the blocks: every encoder's output decodes to the input in
// every form, and keeps the lines of RFC 2045, 6.7.
TEST_F(Qp, RoundTripsInEveryForm)
{
    // The tokens are weighted towards what the encoder treats specially: line starts, blanks
    // before newlines, escapes and control bytes. The null byte is built by count, because a plain
    // literal would give an empty string.
    const std::string tokens[] = {"From ",
                                  "F",
                                  ".",
                                  " ",
                                  "\t",
                                  "\n",
                                  "=",
                                  "\r",
                                  "\xe9",
                                  "a",
                                  "b",
                                  "word ",
                                  std::string(1, '\0'),
                                  "_",
                                  "?"};
    // A fixed seed repeats the same texts in each run. The generator carries on from one length to
    // the next, so changing the list of lengths changes the later texts too.
    std::mt19937 random(2045);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 2200; ++n)
        lengths.push_back(n);
    for (size_t n : {131071, 131073, 400000})
        lengths.push_back(n);

    // The order matters: the loop below tells the forms apart by index. Entry 1 has no soft
    // breaks, entries from 2 on go through files, and entries from 3 on follow the file encoders'
    // stricter rule for "F".
    std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>> encoders = {
        {"text to text", [](const std::string& in) { return Encode(in, TEXT_SOFT); }},
        {"text to text, no soft breaks",
         [](const std::string& in) { return Encode(in, TEXT_HARD); }},
        {"text to file",
         [this](const std::string& in) {
             EXPECT_TRUE(QpEncodeTextToFile(Span(in), Fresh("out").c_str(), nullptr));
             return Read(Path("out"));
         }},
        {"file to file",
         [this](const std::string& in) {
             EXPECT_TRUE(QpEncodeFile(Write("in", in).c_str(), Fresh("out").c_str(), nullptr,
                                      nullptr, 0, 0));
             return Read(Path("out"));
         }},
        {"file to text, after kept text",
         [this](const std::string& in) {
             StringC out("kept:");
             EXPECT_TRUE(QpEncodeFileToText(Write("in", in).c_str(), out, true, nullptr, 0, 0));
             return Str(out).substr(5);
         }},
    };
    auto decoders = Decoders();

    for (size_t length : lengths) {
        std::string plain;
        while (plain.size() < length) {
            size_t token = random() % (sizeof tokens / sizeof *tokens);
            plain += tokens[token];
        }
        // Cuts the last token to reach the exact length, so a text may also end inside "From " or
        // "word ".
        plain.resize(length);
        // The text forms take every length; the file forms share their loop
        // and differ only at block edges, so past the short inputs every
        // seventh length (each column of the 76-byte line, in turn) and the
        // block edges are enough, and keep the test quick on a busy machine.
        bool everyForm = length <= 300 || length % 7 == 0 || length > 100000;
        for (size_t e = 0; e < encoders.size(); ++e) {
            // At length 302, for example, only the two in-memory encoders run, while 301 = 7 * 43
            // takes all of them.
            if (e >= 2 && !everyForm)
                continue;
            SCOPED_TRACE(std::string(encoders[e].first) + ", " + std::to_string(length) + " bytes");
            std::string encoded = encoders[e].second(plain);
            bool softBreaks = e != 1;
            bool fileRule = e >= 3;
            std::istringstream lines(encoded);
            for (std::string line; std::getline(lines, line);) {
                // In a mail folder a line starting with "From " can be taken for the start of the
                // next message. The check is on encoded lines, so it also covers those begun by a
                // soft break.
                ASSERT_NE(line.compare(0, 5, "From "), 0) << line;
                if (fileRule) {
                    // The file encoders escape an "F" at a line start whatever follows it, so "Fa"
                    // becomes "=46a".
                    ASSERT_NE(line.compare(0, 1, "F"), 0) << line;
                }
                if (softBreaks) {
                    // The count includes the "=" of a soft break but not the newline, which
                    // getline removes.
                    ASSERT_LE(line.size(), 76u) << line;
                    ASSERT_FALSE(!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                        << line;
                }
            }
            if (softBreaks && !encoded.empty()) {
                // A text without a final newline is closed by a soft break, which decodes to
                // nothing, so the round trip still matches.
                ASSERT_EQ(encoded.back(), '\n');
            }
            // Each decoder once on the short inputs, the first on the rest.
            for (const auto& decoder : decoders) {
                ASSERT_EQ(decoder.second(encoded), plain) << decoder.first;
                if (length > 300)
                    break;
            }
        }
    }
}

TEST_F(Qp, HeaderWords)
{
    // The last charset name has 68 characters. With the 7 characters of "=?", "?Q?" and "?=" a
    // word is already 75 long before it holds any text, so the limit cannot be kept there and the
    // encoder must still finish.
    struct {
        const char* charset;
        std::string text;
    } cases[] = {
        {"iso-8859-1", "Caf\xe9 au lait, <really> (\"quoted\") [x]: a@b; c\\d. ?_=\t\nok!*+-/"},
        {"utf-8", std::string(300, '\xe9')},
        {"utf-8", "plain"},
        {"utf-8", ""},
        {"x-a-charset-name-so-long-that-it-leaves-no-room-for-any-encoded-text", "=?_ab"},
    };
    for (const auto& c : cases) {
        StringC words;
        EXPECT_TRUE(QpEncodeHeaderWords(Span(c.text), StringC(c.charset), words));
        std::string all = Str(words), prefix = std::string("=?") + c.charset + "?Q?";
        // An empty text must give a word as well, since back() needs a string that is not empty.
        EXPECT_NE(all.back(), ' ');

        std::string decoded;
        // Words are parted by exactly one blank: a second one would give an empty word, which
        // fails the prefix check.
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find(' ', start);
            if (end == std::string::npos)
                end = all.size();
            std::string word = all.substr(start, end - start);
            ASSERT_EQ(word.compare(0, prefix.size(), prefix), 0) << word;
            ASSERT_EQ(word.substr(word.size() - 2), "?=");
            std::string encoded = word.substr(prefix.size(), word.size() - prefix.size() - 2);
            if (strlen(c.charset) < 60) {
                // With "utf-8" 63 characters remain for the text, or 21 escapes of three, so the
                // 300 bytes above need at least 15 words.
                EXPECT_LE(word.size(), 75u) << word;
            }
            // RFC 2047, 5(3): only these may stand in a word within a phrase.
            EXPECT_EQ(
                encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789!*+-/=_"),
                std::string::npos)
                << word;
            // No escape is split.
            size_t equals = encoded.rfind('=');
            // Each word is decoded by itself, so an escape has to end in the word it starts in.
            // Looking at the last "=" is enough, as only that one can be cut by the word's end.
            if (equals != std::string::npos) {
                EXPECT_LE(equals + 3, encoded.size()) << word;
            }
            StringC part;
            EXPECT_TRUE(QpDecodeHeaderWord(Span(encoded), part));
            // The blanks between words are left out: they separate encoded words and are not part
            // of the text.
            decoded += Str(part);
            start = end + 1;
        }
        EXPECT_EQ(decoded, c.text);
    }

    StringC blank;
    // Unlike in body text, "_" stands for a blank here, so a real underscore has to travel as
    // "=5F".
    QpDecodeHeaderWord(Span("a_b=5F=20c"), blank);
    EXPECT_EQ(Str(blank), "a b_ c");
}

TEST_F(Qp, FileFailuresAreReported)
{
    // The expected texts hold the system's own wording for the error, taken from strerror so that
    // they do not depend on the locale or library.
    std::string missing = Path("missing");
    std::string in = Write("in", "0123456789");
    std::string enoent = strerror(ENOENT);
    struct {
        std::function<bool()> call;
        std::string text;
    } cases[] = {
        {[&] { return QpEncodeFile(missing.c_str(), Path("out").c_str(), nullptr, nullptr, 0, 0); },
         "Could not open file \"" + missing + "\" for QP encoding.\n" + enoent},
        {[&] { return QpDecodeFile(in.c_str(), Path("no/dir").c_str(), nullptr, nullptr, 0, 0); },
         "Could not create file \"" + Path("no/dir") + "\" for QP decoding.\n" + enoent},
        {[&] { return QpEncodeTextToFile(Span("x"), "/dev/full", nullptr); },
         "Could not write file \"/dev/full\" for QP encoding.\n" + std::string(strerror(ENOSPC))},
        {[&] {
             // The file has 10 bytes, so a range of 11 from offset 2 finds 8 and lacks 3; the next
             // case starts at 0 and lacks 1.
             StringC out;
             return QpDecodeFileToText(in.c_str(), out, nullptr, 2, 11);
         },
         "Unexpected end of file \"" + in + "\" while QP decoding.\nExpected 3 more bytes. "},
        {[&] {
             StringC out;
             return QpEncodeFileToText(in.c_str(), out, true, nullptr, 0, 11);
         },
         "Unexpected end of file \"" + in + "\" while QP encoding.\nExpected 1 more bytes. "},
    };
    for (const auto& c : cases) {
        // A new reporter for each case keeps earlier messages out of the count, and it has to
        // exist before the call it listens to.
        CapturingReporter reporter;
        EXPECT_FALSE(c.call());
        ASSERT_EQ(reporter.Entries().size(), 1u) << c.text;
        EXPECT_EQ(reporter.Entries()[0].text, c.text);
        EXPECT_EQ(reporter.Entries()[0].type, ERROR_MESSAGE);
    }
}

}  // namespace
