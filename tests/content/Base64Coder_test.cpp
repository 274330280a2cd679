/*
 * Checks Base64 coding in its in-memory, file and stream forms against each other, against fixed
 * vectors and against the coreutils tool. Forms() wraps each form as a pair of functions from
 * string to string, so that RoundTrips can run the same data through them, with the text-to-text
 * form as reference. WithStreams puts the data in the middle of a larger file to test offsets,
 * byte counts and stream positions. Further tests cover lenient decoding, encoded words for
 * headers, and failures, where a coder must return false and report one error.
 */
#include "content/Base64Coder.h"

#include "tests/content/CoderFiles.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>

namespace {

class Base64 : public CoderFiles {
protected:
    // One coder function in each family form, all with line breaks.
    using CoderT = std::function<std::string(const std::string&, bool textMode)>;
    struct FormC {
        const char* name;
        CoderT encode;
        CoderT decode;
    };

    // The functions that use files capture this, so the table must not outlive the fixture. Null
    // streams make a coder open the files by name, and 0 for both offset and count then means the
    // whole file.
    std::vector<FormC> Forms()
    {
        return {
            {"text to text",
             [](const std::string& in, bool textMode) {
                 // The coder has to append and leave the text already in out alone; substr(5) then
                 // takes "kept:" off again.
                 StringC out("kept:");
                 EXPECT_TRUE(Base64EncodeText(Span(in), out, textMode, true));
                 return Str(out).substr(5);
             },
             [](const std::string& in, bool textMode) {
                 StringC out("kept:");
                 EXPECT_TRUE(Base64DecodeText(Span(in), out, textMode));
                 return Str(out).substr(5);
             }},
            {"text to file",
             [this](const std::string& in, bool textMode) {
                 EXPECT_TRUE(Base64EncodeTextToFile(Span(in), Fresh("out").c_str(), textMode, true,
                                                    nullptr));
                 return Read(Path("out"));
             },
             [this](const std::string& in, bool textMode) {
                 EXPECT_TRUE(
                     Base64DecodeTextToFile(Span(in), Fresh("out").c_str(), textMode, nullptr));
                 return Read(Path("out"));
             }},
            {"file to file",
             [this](const std::string& in, bool textMode) {
                 EXPECT_TRUE(Base64EncodeFile(Write("in", in).c_str(), Fresh("out").c_str(),
                                              textMode, nullptr, nullptr, 0, 0));
                 return Read(Path("out"));
             },
             [this](const std::string& in, bool textMode) {
                 EXPECT_TRUE(Base64DecodeFile(Write("in", in).c_str(), Fresh("out").c_str(),
                                              textMode, nullptr, nullptr, 0, 0));
                 return Read(Path("out"));
             }},
            {"file to text",
             [this](const std::string& in, bool textMode) {
                 StringC out;
                 EXPECT_TRUE(
                     Base64EncodeFileToText(Write("in", in).c_str(), out, textMode, nullptr, 0, 0));
                 return Str(out);
             },
             [this](const std::string& in, bool textMode) {
                 StringC out;
                 EXPECT_TRUE(
                     Base64DecodeFileToText(Write("in", in).c_str(), out, textMode, nullptr, 0, 0));
                 return Str(out);
             }},
            {"streams, range inside a file",
             [this](const std::string& in, bool textMode) {
                 return WithStreams(in, textMode, Base64EncodeFile);
             },
             [this](const std::string& in, bool textMode) {
                 return WithStreams(in, textMode, Base64DecodeFile);
             }},
        };
    }

    void RoundTrips(bool textMode);

    // Runs a file coder on in placed at an offset inside a larger file, with
    // both streams given; checks that they stay open and where they stand.
    template <class FileCoderT>
    std::string WithStreams(const std::string& in, bool textMode, FileCoderT coder)
    {
        // The range starts at offset 6. The "=" just before it would end decoding at once if it
        // were read, and a neighbouring byte taken in by mistake would change an encoding.
        std::string before = "head\n=", after = "=tail\n";
        FILE* input = fopen(Write("in", before + in + after).c_str(), "r");
        FILE* output = fopen(Fresh("out").c_str(), "w+");
        // Puts the output stream past the start of its file, so the coder has to write from where
        // the stream stands.
        fputs("out:", output);
        EXPECT_TRUE(coder("in", "out", textMode, input, output, static_cast<off_t>(before.size()),
                          static_cast<off_t>(in.size())));
        // The input must stand just behind the range, at 6 + 3 = 9 for "foo". An empty range still
        // moves it to 6, though nothing is read.
        EXPECT_EQ(ftello(input), static_cast<off_t>(before.size() + (in.empty() ? 0 : in.size())));
        EXPECT_EQ(fclose(input), 0);
        // Closing writes out what is still buffered, so it has to come before Read.
        EXPECT_EQ(fclose(output), 0);
        std::string written = Read(Path("out"));
        EXPECT_EQ(written.substr(0, 4), "out:");
        return written.substr(4);
    }
};

TEST_F(Base64, FixedVectors)
{
    // RFC 4648, 10 and the line layout of RFC 2045, 6.8: 54 bytes fill a line.
    std::string line;
    // "xxx" encodes to "eHh4", so 18 groups make the 72 characters of a full line.
    for (int i = 0; i < 18; ++i)
        line += "eHh4";
    // With line breaks on, the last line gets its "\n" even when it is short, and a full line gets
    // no second one; empty input gives nothing at all. Text mode shows in "a\n": it is encoded as
    // the bytes 61 0D 0A, "YQ0K", and without text mode as 61 0A, "YQo=".
    struct {
        std::string plain;
        bool textMode;
        bool lineBreaks;
        std::string encoded;
    } cases[] = {
        {"", false, true, ""},
        {"f", false, false, "Zg=="},
        {"fo", false, false, "Zm8="},
        {"foo", false, false, "Zm9v"},
        {"foob", false, false, "Zm9vYg=="},
        {"fooba", false, false, "Zm9vYmE="},
        {"foobar", false, true, "Zm9vYmFy\n"},
        {"a\n", true, false, "YQ0K"},
        {"a\n", false, false, "YQo="},
        {"\n\n", true, false, "DQoNCg=="},
        {std::string(54, 'x'), false, true, line + "\n"},
        {std::string(55, 'x'), false, true, line + "\neA==\n"},
        {std::string(55, 'x'), false, false, line + "eA=="},
    };
    for (const auto& c : cases) {
        StringC encoded;
        EXPECT_TRUE(Base64EncodeText(Span(c.plain), encoded, c.textMode, c.lineBreaks));
        EXPECT_EQ(Str(encoded), c.encoded) << c.plain;
        StringC decoded;
        EXPECT_TRUE(Base64DecodeText(Span(c.encoded), decoded, c.textMode));
        EXPECT_EQ(Str(decoded), c.plain) << c.encoded;
    }
}

TEST_F(Base64, DecodingRules)
{
    // The decoder returns true for all of these, however odd the input. "DQ0NCg==" holds CR CR CR
    // LF, and text mode takes away just the CR next to the LF. The case with zero bytes gives its
    // length, 8, because the string would otherwise end at the first of them, and "9v" stands
    // apart because "\xff9" would be read as a single escape.
    struct {
        std::string encoded;
        bool textMode;
        std::string plain;
    } cases[] = {
        {" \tZm9v\nYm\r\nFy\v\f ", false, "foobar"},  // white space anywhere
        {"Zm9v!Ym*Fy\xc3\xa9", false, "foobar"},      // outside the alphabet: skipped
        {std::string("Zm\0\0\x80\xff"
                     "9v",
                     8),
         false, "foo"},
        {"Zg==Zm9v", false, "f"},  // nothing after padding
        {"Zm8=Zm9v", false, "fo"},
        {"Zm9vY", false, "foo"},     // one last character dropped
        {"Zm9vYm=", false, "foob"},  // unpadded last groups as if padded
        {"QUJDRA", false, "ABCD"},
        {"QUJDRA=", false, "ABCD"},
        {"QUJDRA==", false, "ABCD"},
        {"QUJDREU", false, "ABCDE"},
        {"QUJD\nRA\n", false, "ABCD"},
        {"YQ0", true, "a\r"},  // the CR ends the data
        {"YQ0KYQ", true, "a\na"},
        {"=Zm9v", false, ""},  // padding first or second
        {"Z=m9v", false, ""},
        {"QQ=x", false, "A"},  // padding third: one byte
        {"YQ0K", true, "a\n"},
        {"YQ0K", false, "a\r\n"},
        {"DQ0NCg==", true, "\r\r\n"},  // CR CR LF
        {"DUEN", true, "\rA\r"},       // lone CRs, one at the end
        {"DQ==", true, "\r"},
    };
    for (const auto& c : cases) {
        StringC decoded;
        EXPECT_TRUE(Base64DecodeText(Span(c.encoded), decoded, c.textMode));
        EXPECT_EQ(Str(decoded), c.plain) << c.encoded;
        // The file decoder gets the same input, so both ways of decoding are held to the same
        // rules.
        EXPECT_EQ(WithStreams(c.encoded, c.textMode, Base64DecodeFile), c.plain) << c.encoded;
    }
}

// Every length up to a few kilobytes through the in-memory form, and the
// forms that read or write files at the lengths where their layout or
// their blocks turn: around line ends, the coders' slices and the file
// block.  All forms agree and decoding gives the input back.
void Base64::RoundTrips(bool textMode)
{
    // Fixed seeds give the same data on each run, so a failure at some length can be repeated.
    std::mt19937 random(textMode ? 2046 : 2045);
    // The short lengths cover the three possible sizes of the last group, and 400000 runs through
    // more than three file blocks.
    std::set<size_t> fileLengths = {0, 1, 2, 3, 4, 5, 6, 400000};
    // 54 bytes fill a line; 54000 the encoder's slice; 49152 bytes make the
    // decoder's slice of 65536 characters; 131072 the file block.
    for (size_t turn : {54, 108, 540, 54000, 49152, 131072})
        for (size_t n = turn - 1; n <= turn + 1; ++n)
            fileLengths.insert(n);
    std::set<size_t> lengths = fileLengths;
    for (size_t n = 0; n <= 2200; ++n)
        lengths.insert(n);
    std::vector<FormC> forms = Forms();

    for (size_t length : lengths) {
        // Text mode needs many CRs and LFs, next to each other too.
        std::string plain = textMode
                                ? RandomBytes(random, length, std::string("\r\n\r\nab\0\xff", 8))
                                : RandomBytes(random, length);
        std::string reference = forms[0].encode(plain, textMode);
        // Away from the turning lengths just the in-memory form runs, which saves the file access
        // for some two thousand lengths.
        size_t formCount = fileLengths.count(length) ? forms.size() : 1;
        for (size_t f = 0; f < formCount; ++f) {
            const FormC& form = forms[f];
            SCOPED_TRACE(std::string(form.name) + (textMode ? ", text mode, " : ", ") +
                         std::to_string(length) + " bytes");
            // Form 0 made the reference, so it has only its decoding left to check. A failed
            // ASSERT leaves RoundTrips, so the first bad length ends the run.
            if (f > 0) {
                ASSERT_EQ(form.encode(plain, textMode), reference);
            }
            // Text mode adds a CR before each LF and takes it away again,
            // so even CRs of the input come back as they were.
            ASSERT_EQ(form.decode(reference, textMode), plain);
        }
    }
}

TEST_F(Base64, RoundTripsInEveryForm)
{
    RoundTrips(false);
}
TEST_F(Base64, RoundTripsInEveryFormInTextMode)
{
    RoundTrips(true);
}

TEST_F(Base64, AgreesWithCoreutilsBase64)
{
    std::mt19937 random(72);
    // 53 to 56 lie around the 54 bytes of a line, the 72 characters asked for with -w 72. The last
    // two lengths go past the file block of 131072.
    for (size_t length : {0, 1, 2, 3, 53, 54, 55, 56, 108, 4096, 131072 + 17, 300001}) {
        std::string in = Write("in", RandomBytes(random, length));
        ASSERT_EQ(system(("base64 -w 72 < '" + in + "' > '" + Path("reference") + "'").c_str()), 0);
        std::string reference = Read(Path("reference"));

        ASSERT_TRUE(
            Base64EncodeFile(in.c_str(), Path("out").c_str(), false, nullptr, nullptr, 0, 0));
        EXPECT_EQ(Read(Path("out")), reference) << length;

        // Decodes the tool's output instead of the coder's own, so that an error shared by encoder
        // and decoder cannot hide.
        ASSERT_TRUE(Base64DecodeFile(Path("reference").c_str(), Path("back").c_str(), false,
                                     nullptr, nullptr, 0, 0));
        EXPECT_EQ(Read(Path("back")), Read(in)) << length;
    }
}

TEST_F(Base64, HeaderWords)
{
    // A word may have 75 characters, of which "=?", "?B?" and "?=" take 7 and the charset its
    // length. For iso-8859-1 that leaves 75 - 7 - 10 = 58, cut down to 56 for whole groups of
    // four. The last charset name has 69 characters and leaves no room, yet each word must still
    // carry a group, or the text would never be used up.
    struct {
        const char* charset;
        size_t text;
        size_t maxEncoded;  // characters of encoded text in one word
    } cases[] = {
        {"iso-8859-1", 200, 56},
        {"us-ascii", 200, 60},
        {"utf-8", 5, 8},
        {"utf-8", 0, 0},
        {"x-a-charset-name-so-long-that-no-room-is-left-for-encoded-text-at-all", 10, 4},
    };
    std::mt19937 random(2047);
    for (const auto& c : cases) {
        std::string text = RandomBytes(random, c.text, "abc\n\xe9\xfc ");
        StringC words;
        EXPECT_TRUE(Base64EncodeHeaderWords(Span(text), StringC(c.charset), words));

        std::string all = Str(words), prefix = std::string("=?") + c.charset + "?B?";
        EXPECT_NE(all.back(), ' ');
        std::string decodedWords;
        size_t start = 0, wordCount = 0;
        // Words stand one blank apart; a second blank would give an empty word and fail the prefix
        // check. Empty text still makes one word, so the string has at least that.
        while (start < all.size()) {
            size_t end = all.find(' ', start);
            if (end == std::string::npos)
                end = all.size();
            std::string word = all.substr(start, end - start);
            ASSERT_EQ(word.compare(0, prefix.size(), prefix), 0) << word;
            ASSERT_EQ(word.substr(word.size() - 2), "?=");
            std::string encoded = word.substr(prefix.size(), word.size() - prefix.size() - 2);
            EXPECT_LE(encoded.size(), c.maxEncoded) << word;
            // Whole groups let each word be decoded without its neighbours.
            EXPECT_EQ(encoded.size() % 4, 0u);
            if (strlen(c.charset) < 60) {
                EXPECT_LE(word.size(), 75u);
            }
            // Header values decode words without text mode (a CR LF may
            // be split between two words).
            StringC decoded;
            Base64DecodeText(Span(encoded), decoded, false);
            decodedWords += Str(decoded);
            start = end + 1;
            ++wordCount;
        }
        // Takes out the CR that the encoder put before each LF. The text is drawn from an alphabet
        // without CR, so none of its own can be lost. The search runs on the joined words, because
        // a pair may be split between two.
        for (size_t at; (at = decodedWords.find("\r\n")) != std::string::npos;)
            decodedWords.erase(at, 1);
        EXPECT_EQ(decodedWords, text);
        if (c.text <= 5) {
            EXPECT_EQ(wordCount, 1u);
        }
    }
}

TEST_F(Base64, FileFailuresAreReported)
{
    std::string missing = Path("missing");
    std::string noDir = Path("no/such/dir");
    std::string in = Write("in", "0123456789");
    std::string enoent = strerror(ENOENT);
    std::string enospc = strerror(ENOSPC);
    // /dev/full can be opened but refuses what is written with ENOSPC, so these cases get past the
    // creation step and fail later. The missing bytes are counted from the offset: 10 bytes from
    // offset 4 leave 6, so a count of 9 lacks 3.
    struct {
        std::function<bool()> call;
        std::string text;
    } cases[] = {
        {[&] {
             return Base64EncodeFile(missing.c_str(), Path("out").c_str(), false, nullptr, nullptr,
                                     0, 0);
         },
         "Could not open file \"" + missing + "\" for Base64 encoding.\n" + enoent},
        {[&] {
             StringC out;
             return Base64DecodeFileToText(missing.c_str(), out, false, nullptr, 0, 0);
         },
         "Could not open file \"" + missing + "\" for Base64 decoding.\n" + enoent},
        {[&] { return Base64EncodeFile(in.c_str(), noDir.c_str(), false, nullptr, nullptr, 0, 0); },
         "Could not create file \"" + noDir + "\" for Base64 encoding.\n" + enoent},
        {[&] { return Base64DecodeTextToFile(Span("Zm9v"), noDir.c_str(), false, nullptr); },
         "Could not create file \"" + noDir + "\" for Base64 decoding.\n" + enoent},
        {[&] {
             return Base64EncodeFile(in.c_str(), Path("out").c_str(), false, nullptr, nullptr, 0,
                                     11);
         },
         "Unexpected end of file \"" + in + "\" while Base64 encoding.\nExpected 1 more byte."},
        {[&] {
             StringC out;
             return Base64DecodeFileToText(in.c_str(), out, false, nullptr, 4, 9);
         },
         "Unexpected end of file \"" + in + "\" while Base64 decoding.\nExpected 3 more bytes."},
        {[&] { return Base64EncodeFile(in.c_str(), "/dev/full", false, nullptr, nullptr, 0, 0); },
         "Could not write file \"/dev/full\" for Base64 encoding.\n" + enospc},
        {[&] { return Base64DecodeTextToFile(Span("Zm9v"), "/dev/full", false, nullptr); },
         "Could not write file \"/dev/full\" for Base64 decoding.\n" + enospc},
        {[&] {
             // A pipe cannot seek, so offset 5 fails with ESPIPE. fclose also closes the read end
             // that fdopen took over, which leaves just the write end to close.
             int ends[2];
             EXPECT_EQ(pipe(ends), 0);
             FILE* input = fdopen(ends[0], "r");
             StringC out;
             bool ok = Base64DecodeFileToText("pipe", out, false, input, 5, 10);
             fclose(input);
             close(ends[1]);
             return ok;
         },
         "Could not seek to offset 5 in input file \"pipe\" for Base64 decoding.\n" +
             std::string(strerror(ESPIPE))},
        {[&] {
             // A directory can be opened for reading, but the read itself fails with EISDIR, so
             // this reaches the read error and not the open error.
             return Base64DecodeFile(dir.c_str(), Path("out").c_str(), false, nullptr, nullptr, 0,
                                     10);
         },
         "Could not read file \"" + dir + "\" for Base64 decoding.\n" +
             std::string(strerror(EISDIR))},
        {[&] {
             // The 17 characters of output fit into a stdio buffer, so the error need not show
             // before a flush. The coder has to find it by itself, since its result is taken
             // before fclose.
             FILE* full = fopen("/dev/full", "w");
             FILE* input = fopen(in.c_str(), "r");
             bool ok = Base64EncodeStream(input, full, false);
             fclose(input);
             fclose(full);
             return ok;
         },
         "Could not write output stream for Base64 encoding.\n" + enospc},
    };
    for (const auto& c : cases) {
        // A new reporter for each case lets the test demand exactly one entry. The ASSERT on the
        // size comes first, so that entry 0 is not read from an empty list.
        CapturingReporter reporter;
        EXPECT_FALSE(c.call());
        ASSERT_EQ(reporter.Entries().size(), 1u) << c.text;
        EXPECT_EQ(reporter.Entries()[0].text, c.text);
        EXPECT_EQ(reporter.Entries()[0].type, ERROR_MESSAGE);
    }
}

TEST_F(Base64, ShortInputStillEncodesWhatWasRead)
{
    CapturingReporter reporter;
    std::string in = Write("in", "0123456789");
    // Offset 3 leaves the 7 bytes "3456789" of the 20 asked for, hence 13 missing. They are still
    // encoded, padded and given a line end, though the call returns false.
    EXPECT_FALSE(Base64EncodeFile(in.c_str(), Path("out").c_str(), false, nullptr, nullptr, 3, 20));
    EXPECT_EQ(Read(Path("out")), "MzQ1Njc4OQ==\n");
    EXPECT_NE(reporter.AllText().find("Expected 13 more bytes."), std::string::npos);
}

TEST_F(Base64, ByteCountAndOffset)
{
    CapturingReporter reporter;
    std::string in = Write("in", "0123456789");
    StringC out;
    // Count 0 on a file opened here: the rest of the file from the offset.
    EXPECT_TRUE(Base64EncodeFileToText(in.c_str(), out, false, nullptr, 7, 0));
    EXPECT_EQ(Str(out), "Nzg5\n");
    // Count 0 with a given stream: nothing is read.
    FILE* stream = fopen(in.c_str(), "r");
    StringC none;
    EXPECT_TRUE(Base64EncodeFileToText("in", none, false, stream, 0, 0));
    EXPECT_EQ(Str(none), "");
    // The stream has not moved. A caller with a stream of its own who wants the rest of the file
    // must therefore pass the byte count.
    EXPECT_EQ(ftello(stream), 0);
    fclose(stream);
    EXPECT_TRUE(reporter.Entries().empty());
}

TEST_F(Base64, StreamEncoderMatchesFileEncoder)
{
    std::mt19937 random(112);
    std::string plain = RandomBytes(random, 100000, "ab\n\r");
    for (bool textMode : {false, true}) {
        // The stream encoder takes no offset: it starts where the stream stands, here behind
        // "skip", and reads on to the end of the file.
        FILE* input = fopen(Write("in", "skip" + plain).c_str(), "r");
        FILE* output = fopen(Path("stream").c_str(), "w");
        fseeko(input, 4, SEEK_SET);
        EXPECT_TRUE(Base64EncodeStream(input, output, textMode));
        EXPECT_TRUE(feof(input));
        fclose(input);
        fclose(output);
        StringC reference;
        Base64EncodeText(Span(plain), reference, textMode, true);
        EXPECT_EQ(Read(Path("stream")), Str(reference));
    }
}

}  // namespace
