// The uuencode and binhex coders: encoding through the external command,
// decoding in the program, compared with Python's email package on awkward
// data; round trips, the "begin" line's name, stream outputs, temporary
// files, odd file names and missing commands.
#include "content/BinhexCoder.h"
#include "content/UuencodeCoder.h"

#include "tests/content/CoderFiles.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MimeOracle.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives each test a directory of its own as TMPDIR and 5000 bytes of binary data. The environment
// is changed for the whole process, so TearDown has to put PATH back and remove TMPDIR again.
class ExternalCoders : public CoderFiles {
protected:
    void SetUp() override
    {
        CoderFiles::SetUp();
        mkdir(Path("tmp").c_str(), 0700);
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        setenv("SHELL", "/bin/sh", 1);
        savedPath = getenv("PATH");
        // A constant seed makes the generator's sequence the same on each run, so a failure can be
        // repeated.
        std::mt19937 random(7);
        data = RandomBytes(random, 5000);
    }
    void TearDown() override
    {
        // PATH comes back first because the shell looks up rmdir through it, and FailuresGiveFalse
        // leaves it pointing at an empty directory.
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("TMPDIR");
        EXPECT_EQ(Read(Path("tmp")).size(), 0u);
        // rmdir removes only an empty directory, so a temporary file that a coder left behind
        // fails the test here.
        EXPECT_EQ(system(("rmdir '" + Path("tmp") + "'").c_str()), 0) << "temporary files left";
        CoderFiles::TearDown();
    }
    // Decodes by way of the files "enc" and "dec". A failed decoding is recorded without ending
    // the test, and "enc" keeps the text for later steps.
    std::string Decoded(const std::string& encoded)
    {
        EXPECT_TRUE(UudecodeFile(Write("enc", encoded).c_str(), Fresh("dec").c_str()));
        return Read(Path("dec"));
    }
    std::string savedPath;
    std::string data;
};

TEST_F(ExternalCoders, UuencodeRoundTripsInEveryForm)
{
    mkdir(Path("some dir").c_str(), 0700);
    // The blank, the quote and the $(x) all mean something to a shell, so the name survives only
    // if it is quoted properly on the command line.
    std::string input = Write("some dir/a'$(x).gif", data);

    Write("out", "kept\n");
    ASSERT_TRUE(UuencodeFile(input.c_str(), Path("out").c_str(), nullptr));
    std::string encoded = Read(Path("out"));
    // Searching backwards from position 0 can match only at the very start. The old content must
    // still be there, with the encoded data appended; substr(5) below cuts off the five characters
    // of "kept\n".
    ASSERT_EQ(encoded.rfind("kept\nbegin ", 0), 0u);
    // The blank before the name shows that the directory was dropped; with it, a "/" would stand
    // there.
    EXPECT_NE(encoded.find(" a'$(x).gif\n"), std::string::npos);
    EXPECT_EQ(Decoded(encoded.substr(5)), data);

    // "kept:" is five characters long too, so the same offset serves for both outputs.
    StringC text("kept:");
    ASSERT_TRUE(UuencodeFileToText(input.c_str(), text));
    EXPECT_EQ(Str(text).substr(5), encoded.substr(5));

    ASSERT_TRUE(UuencodeTextToFile(Span(data), Fresh("out").c_str()));
    // Text has no file name to offer, so the "begin" line carries one that starts with "uu.",
    // which the next test searches for.
    EXPECT_NE(Read(Path("out")).find(" uu."), std::string::npos);
    EXPECT_EQ(Decoded(Read(Path("out"))), data);

    StringC fromText;
    ASSERT_TRUE(UuencodeText(Span(data), fromText));
    EXPECT_EQ(Decoded(Str(fromText)), data);

    FILE* stream = fopen(Write("stream", "head:").c_str(), "r+");
    ASSERT_NE(stream, nullptr);
    // "r+" opens at the start of the file, where writing would overwrite "head:".
    fseek(stream, 0, SEEK_END);
    // With both a path and a stream given, the output goes to the stream.
    ASSERT_TRUE(UuencodeFile(input.c_str(), "ignored", stream));
    fclose(stream);
    EXPECT_EQ(Read(Path("stream")), "head:" + encoded.substr(5));
}

TEST_F(ExternalCoders, DecodingGoesWhereTheCallerSays)
{
    ASSERT_TRUE(UuencodeTextToFile(Span(data), Fresh("enc").c_str()));
    std::string encoded = Read(Path("enc"));
    // This is the index of the blank before the name, so the replacement starts at name + 1 and
    // stops short of the line end.
    size_t name = encoded.find(" uu.");
    // A "begin" line naming another file is not obeyed.
    encoded.replace(name + 1, encoded.find('\n') - name - 1, Path("victim"));
    EXPECT_EQ(Decoded(encoded), data);
    EXPECT_NE(access(Path("victim").c_str(), F_OK), 0);

    StringC text("x");
    // "enc" now holds the altered text, because Decoded wrote it there. The decoded data is
    // appended to what the string held, here "x".
    EXPECT_TRUE(UudecodeFileToText(Path("enc").c_str(), text));
    EXPECT_EQ(Str(text), "x" + data);
    text = "y";
    EXPECT_TRUE(UudecodeText(Span(encoded), text));
    EXPECT_EQ(Str(text), "y" + data);
    EXPECT_TRUE(UudecodeTextToFile(Span(encoded), Path("copy").c_str()));
    EXPECT_EQ(Read(Path("copy")), data);

    // What is not uuencoded data is refused with the reason, the text
    // output as it was.
    StringC flaw;
    EXPECT_FALSE(UudecodeText(Span("abc"), text, &flaw));
    EXPECT_EQ(Str(text), "y" + data);
    EXPECT_EQ(Str(flaw), "it has no \"begin\" line");
    // Emptied so that the length checked below can come only from the next call.
    flaw.Clear();
    EXPECT_FALSE(UudecodeTextToFile(Span(data), Path("copy").c_str(), nullptr, &flaw));
    EXPECT_NE(flaw.length, 0u);
}

// Each body decodes as Python's email package (policy default) decodes it,
// or, where that finds the data flawed, stays as it stands there.
TEST_F(ExternalCoders, DecodingAgreesWithPythonOnAwkwardData)
{
    // At uuencode's usual 45 bytes a line, 200 bytes give four full lines and one of 20, so both
    // kinds are covered.
    ASSERT_TRUE(UuencodeTextToFile(Span(data.substr(0, 200)), Fresh("enc").c_str()));
    const std::string sample = Read(Path("enc"));
    std::string crlf;
    for (char c : sample)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string cr = sample;
    for (char& c : cr)
        c = c == '\n' ? '\r' : c;
    // Most bodies build on "#86)C". Each character stands for its code less 32: "#" is 3, the byte
    // count, and "86)C" gives 24, 22, 9 and 35, whose 24 bits are "abc". A first character "M"
    // claims 45 bytes and "!" only one. In "#80  " the blanks count as zero, giving "a" and two
    // NUL bytes. A small "c" would be 67, which does not fit in six bits.
    struct Case {
        const char* name;
        // A std::string and not a char pointer, since the last body contains a NUL.
        std::string body;
        bool decodes;
    } cases[] = {
        {"the encoder's own", sample, true},
        {"CR LF line ends", crlf, true},
        {"CR line ends", cr, true},
        {"short", "begin 644 a\n#86)C\n`\nend\n", true},
        {"no end line", "begin 644 a\n#86)C\n`\n", true},
        {"nothing after the data", "begin 644 a\n#86)C", true},
        {"text before and after", "Here it is:\nbegin 644 a\n#86)C\n end \nthanks\n", true},
        {"count beyond the line", "begin 644 a\nM86)C\nend\n", true},
        {"count short of the line", "begin 644 a\n!86)Cxyz\nend\n", true},
        {"spaces for zero", "begin 644 a\n#80  \nend\n", true},
        {"mode with a leading zero, name with blanks", "begin 0755 my file.txt\n#86)C\nend\n",
         true},
        {"no name", "begin 644\n#86)C\nend\n", true},
        {"a mode that is not octal first", "begin rw-r--r-- a\nbegin 600 a\n#86)C\nend\n",
         true},
        {"only a mode that is not octal", "begin 9 a\n#86)C\nend\n", false},
        {"two blanks before the mode", "begin  644 a\n#86)C\nend\n", false},
        {"no begin line", "#86)C\n`\nend\n", false},
        {"an empty line before the end", "begin 644 a\n#86)C\n\n#86)C\nend\n", false},
        {"a character outside the set", "begin 644 a\n#86)c\nend\n", false},
        {"a NUL beside the end line", std::string("begin 644 a\n#86)C\nend") + '\0' + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringC decoded, flaw;
        bool ok = UudecodeText(Span(c.body), decoded, &flaw);
        EXPECT_EQ(ok, c.decodes) << Str(flaw);
        // A reason is given exactly when decoding fails; decoded and flaw are new for each case,
        // so nothing carries over.
        EXPECT_EQ(flaw.length == 0, c.decodes);
        std::string file = Write("msg", "Content-Type: application/octet-stream\n"
                                        "Content-Transfer-Encoding: x-uuencode\n\n" +
                                            c.body);
        // For a refused body the expected payload is the body itself, as Python leaves it
        // undecoded.
        std::string expected = Write("expected", ok ? Str(decoded) : c.body);
        EXPECT_EQ(MimeMismatches(dir, file, {{"payload", "@" + expected}}), "");

        // The file decoder agrees with the text decoder.
        std::string fromFile;
        StringC fileFlaw;
        bool fileOk = UudecodeFile(Write("enc", c.body).c_str(), Fresh("dec").c_str(), nullptr,
                                   nullptr, 0, 0, &fileFlaw);
        EXPECT_EQ(fileOk, ok);
        EXPECT_EQ(Str(fileFlaw), Str(flaw));
        // After a failure only the result and the reason are compared, not what "dec" may hold.
        if (ok) {
            EXPECT_EQ(Read(Path("dec")), Str(decoded));
        }
    }
}

TEST_F(ExternalCoders, BinhexCopiesUnchanged)
{
    std::string input = Write("in", data);
    Write("out", "a");
    // Encoding to a path appends to the file, while decoding to the same path below replaces what
    // it holds.
    ASSERT_TRUE(BinhexEncodeFile(input.c_str(), Path("out").c_str(), nullptr));
    EXPECT_EQ(Read(Path("out")), "a" + data);
    ASSERT_TRUE(BinhexDecodeFile(input.c_str(), Path("out").c_str()));
    EXPECT_EQ(Read(Path("out")), data);

    // Append mode puts the output after "b" without the fseek that "r+" needs.
    FILE* stream = fopen(Write("stream", "b").c_str(), "a");
    ASSERT_TRUE(BinhexEncodeFile(input.c_str(), nullptr, stream));
    fclose(stream);
    EXPECT_EQ(Read(Path("stream")), "b" + data);

    StringC text("c");
    // From a file, both directions append to the string, hence the data twice after "c". From
    // text, as below, they replace it, unlike UudecodeText, which appends.
    EXPECT_TRUE(BinhexEncodeFileToText(input.c_str(), text));
    EXPECT_TRUE(BinhexDecodeFileToText(input.c_str(), text));
    EXPECT_EQ(Str(text), "c" + data + data);
    EXPECT_TRUE(BinhexEncodeText(Span(data), text));
    EXPECT_EQ(Str(text), data);
    EXPECT_TRUE(BinhexDecodeText(Span("d"), text));
    EXPECT_EQ(Str(text), "d");
    EXPECT_TRUE(BinhexEncodeTextToFile(Span(data), Path("t1").c_str()));
    EXPECT_TRUE(BinhexDecodeTextToFile(Span(data), Path("t2").c_str()));
    EXPECT_EQ(Read(Path("t1")), data);
    EXPECT_EQ(Read(Path("t2")), data);
}

TEST_F(ExternalCoders, FailuresGiveFalse)
{
    std::string input = Write("in", data);
    EXPECT_FALSE(UuencodeFile(Path("missing").c_str(), Path("out").c_str(), nullptr));
    EXPECT_FALSE(BinhexDecodeFile(Path("missing").c_str(), Path("out").c_str()));
    StringC text;
    EXPECT_FALSE(UuencodeFileToText(Path("missing").c_str(), text));
    EXPECT_FALSE(UudecodeFileToText(Path("missing").c_str(), text));

    {
        CapturingReporter reporter;
        // A line break in the output name makes the encoder refuse, and the reason goes to the
        // reporter, not only into the result.
        EXPECT_FALSE(UuencodeFile(input.c_str(), Path("a\nb").c_str(), nullptr));
        EXPECT_NE(reporter.AllText().find("cannot be given"), std::string::npos);
    }

    // With this empty directory as the whole PATH, the external encoder cannot be found, whether
    // the output is a file, a string or a stream.
    mkdir(Path("bin").c_str(), 0700);
    setenv("PATH", Path("bin").c_str(), 1);
    EXPECT_FALSE(UuencodeFile(input.c_str(), Path("out").c_str(), nullptr));
    EXPECT_FALSE(UuencodeText(Span(data), text));
    // This one fails because of its input, which is the raw data without a "begin" line.
    EXPECT_FALSE(UudecodeFile(input.c_str(), Path("dec").c_str()));
    FILE* stream = fopen(Path("stream").c_str(), "w");
    EXPECT_FALSE(UuencodeFile(input.c_str(), nullptr, stream));
    fclose(stream);
}

}  // namespace
