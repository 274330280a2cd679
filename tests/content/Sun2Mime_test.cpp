// Conversion of Sun attachment messages: the MIME result parsed back by the
// part tree, counts that do not fit, data types, ranges, and uuencoded
// data that is flawed.
#include "content/Sun2Mime.h"

#include "content/MimeParamC.h"
#include "content/MsgPartC.h"
#include "tests/content/CoderFiles.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

// Builds Sun attachment messages around a real uuencoded picture, converts them and parses the
// result with the part tree. Checking decoded parts instead of raw output shows that the
// boundaries, types and base64 data fit together.
class Sun2Mime : public CoderFiles {
protected:
    // The base class goes first, because the files and the shell command below need its directory.
    void SetUp() override
    {
        CoderFiles::SetUp();
        std::mt19937 random(11);
        // The fixed seed gives the same 3006 bytes in each run; random bytes make sure that the
        // whole byte range passes through both encodings.
        picture = "GIF89a" + RandomBytes(random, 3000);
        Write("picture", picture);
        // The system's uuencode writes the data, so the tool must be installed. The name pic.gif
        // goes into the "begin" line and differs on purpose from the name in the Sun header.
        EXPECT_EQ(system(("cd '" + dir + "' && uuencode picture pic.gif > picture.uu").c_str()), 0);
        uuencoded = Read(Path("picture.uu"));
    }
    static std::string Lines(const std::string& text)
    {
        return std::to_string(std::count(text.begin(), text.end(), '\n'));
    }
    // The text part has three lines, so any other textLines makes its count wrong while the rest
    // of the message stays valid.
    std::string SunMessage(const std::string& textLines = "3")
    {
        // The picture's count takes in the "begin" and "end" lines: 3006 bytes at 45 a line give
        // 67 data lines, and with "begin", the zero-length line and "end" that makes 70.
        return "From: a@b\nContent-Type: X-sun-attachment\nContent-Length: 999\nSubject: s\n\n"
               "----------\nX-Sun-Data-Type: text\nX-Sun-Data-Description: "
               "text\nX-Sun-Content-Lines: " +
               textLines +
               "\n\none\ntwo\nthree\n"
               "----------\nX-Sun-Data-Type: gif-file\nX-Sun-Data-Description: a picture\n"
               "X-Sun-Data-Name: x.gif\nX-Sun-Encoding-Info: uuencode\nX-Sun-Content-Lines: " +
               Lines(uuencoded) + "\n\n" + uuencoded;
    }
    // Returns the output even when failure is expected, so a caller that passes 1 should not rely
    // on the text. The fixed boundary makes the output predictable.
    std::string Convert(const std::string& message, int expected = 0)
    {
        EXPECT_EQ(sun2mime(Write("in", message).c_str(), 0, 0, Fresh("out").c_str(), "BOUND"),
                  expected);
        return Read(Path("out"));
    }
    // The converted message's parts: type text, name and decoded body.
    std::vector<std::string> Parts(const std::string& converted)
    {
        MsgPartC root;
        root.messageFile = Write("converted", converted).c_str();
        // The headers must be scanned first, as they give the type and boundary by which Scan
        // finds the children.
        EXPECT_TRUE(root.ScanHeaders());
        EXPECT_TRUE(root.Scan());
        // Entry 0 is the message itself, without name or data. In a converted message entry 1 is
        // the notice about the conversion, so the Sun parts start at entry 2.
        std::vector<std::string> parts{Str(root.typeText)};
        for (MsgPartC* part = root.child; part; part = part->next) {
            StringC data;
            EXPECT_TRUE(part->GetData(data));
            const CharSpanC* name = part->ParamValue("name");
            // A part without a name parameter shows as "[]"; a file name given only in
            // Content-Disposition does not appear here.
            parts.push_back(Str(part->typeText) + " [" +
                            (name ? std::string(name->data, name->length) : "") + "] " + Str(data));
        }
        return parts;
    }
    std::string picture;
    std::string uuencoded;
};

TEST_F(Sun2Mime, PlainMessageLosesOnlyItsCounts)
{
    // Header names match in either case, and the same name in the body is kept, since headers end
    // at the first blank line.
    EXPECT_EQ(
        Convert("From: a\nContent-Length: 5\nX-Lines: 1\ncontent-lines: 1\nSubject: x\n\nbody\n"
                "Content-Length: 7\n"),
        "From: a\nSubject: x\n\nbody\nContent-Length: 7\n");
}

TEST_F(Sun2Mime, TextAndUuencodedPicture)
{
    std::string converted = Convert(SunMessage());
    // Searching backwards from position 0 can match only there, so this tests how the output
    // starts. The Sun type line is replaced in place by the MIME headers, and its neighbours keep
    // their order.
    EXPECT_EQ(
        converted.rfind(
            "From: a@b\nMime-Version: 1.0\nContent-Type: multipart/mixed;\n\tboundary=\"BOUND\"\n"
            "Content-Length: 999\nSubject: s\n\n--BOUND\n",
            0),
        0u)
        << converted;
    EXPECT_EQ(converted.find("NOTE"), std::string::npos);
    // The rest of the long description line is not left behind as a line.
    EXPECT_EQ(converted.find("\nddd"), std::string::npos);
    std::vector<std::string> parts = Parts(converted);
    // The message, the notice and the two Sun parts.
    ASSERT_EQ(parts.size(), 4u) << converted;
    EXPECT_EQ(parts[0], "multipart/mixed");
    EXPECT_EQ(parts[1].rfind(
                  "text/plain [] " + std::string(78, '*') + "\n*** This message was converted", 0),
              0u);
    EXPECT_EQ(parts[2], "text/plain [] one\ntwo\nthree\n");
    // The name comes from the "begin" line, not from X-Sun-Data-Name, which says x.gif.
    EXPECT_EQ(parts[3], "image/gif [pic.gif] " + picture);
    EXPECT_NE(converted.find("Content-Description: a picture\nContent-Transfer-Encoding: base64\n"),
              std::string::npos);
}

// Lines longer than any read buffer: only a line's start can be a blank
// line, a header or a separator, wherever the reading cuts the line.
TEST_F(Sun2Mime, LongLinesAreReadWhole)
{
    for (size_t length : {2046, 2047, 2048, 3000}) {
        SCOPED_TRACE(length);
        // "X-Long: " takes 8 characters, so the whole header line is exactly length bytes without
        // its newline.
        std::string header = "X-Long: " + std::string(length - 8, 'h');
        std::string message = SunMessage();
        message.insert(message.find("Subject: s\n"), header + "\n");
        std::string converted = Convert(message);
        EXPECT_NE(converted.find("\n" + header + "\n"), std::string::npos);
        std::vector<std::string> parts = Parts(converted);
        ASSERT_EQ(parts.size(), 4u) << converted.substr(0, 200);
        EXPECT_EQ(parts[3], "image/gif [pic.gif] " + picture);
    }
    // A body line whose later pieces start with hyphens and with "begin ".
    std::string hyphens;
    // Each line hides ten hyphens behind its first cut bytes. A reader that took the rest of a
    // long line for a new line would see a separator there and end the part early.
    for (size_t cut : {1022, 2044, 2047, 4096})
        hyphens += std::string(cut, 'b') + "---------- not a separator\n";
    // Four long lines count as four, however many reads each one takes; counting reads would not
    // fit the header and would bring up the note.
    std::string message = "Content-Type: X-sun-attachment\n\n"
                          "----------\nX-Sun-Data-Type: text\nX-Sun-Content-Lines: 4\n\n" +
                          hyphens + "----------\nX-Sun-Data-Type: text\nX-Sun-Data-Description: " +
                          std::string(2100, 'd') + "\nX-Sun-Content-Lines: 1\n\nlast\n";
    std::string converted = Convert(message);
    EXPECT_EQ(converted.find("NOTE"), std::string::npos);
    // The rest of the long description line is not left behind as a line.
    EXPECT_EQ(converted.find("\nddd"), std::string::npos);
    std::vector<std::string> parts = Parts(converted);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[2], "text/plain [] " + hyphens);
    EXPECT_EQ(parts[3], "text/plain [] last\n");
}

TEST_F(Sun2Mime, CountsThatDoNotFitMarkTheConversion)
{
    // The count says 2, but the separator comes only after three lines. The part is still copied
    // whole, and the notice carries a warning instead of the conversion failing.
    std::string converted = Convert(SunMessage("2"));
    EXPECT_NE(
        converted.find(
            std::string(78, '*') +
            "\n*** This message was converted from Sun mailtool format to "
            "MIME by Quorvel ***\n*** NOTE: Inconsistent content-length info makes the conversion "
            "suspect... ***\n\n"),
        std::string::npos);
    std::vector<std::string> parts = Parts(converted);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[2], "text/plain [] one\ntwo\nthree\n");
    EXPECT_EQ(parts[3], "image/gif [pic.gif] " + picture);

    // A second part without counts is copied to the next separator.
    converted = Convert(
        "Content-Type: x-sun-attachment\n\n----------\nX-Sun-Content-Lines: 1\n\na\n"
        "----------\nX-Sun-Data-Type: framemaker-document\nX-Sun-Data-Name: doc \"1\".fm\n\nb\nc\n"
        "----------\nX-Sun-Data-Type: something\nX-Sun-Data-Name: n.txt\nX-Sun-Content-Length: "
        "2\n\nd\n");
    EXPECT_NE(converted.find("*** NOTE"), std::string::npos);
    // Quotes inside the name are escaped with a backslash, and the part tree gives the value back
    // with the backslashes still in it, as the check of entry 3 shows.
    EXPECT_NE(converted.find("Content-Type: application/x-frame; name=\"doc \\\"1\\\".fm\"\n"),
              std::string::npos);
    // An unknown data type becomes a plain text attachment, with its name in the disposition only.
    EXPECT_NE(
        converted.find(
            "Content-Type: text/plain\nContent-Disposition: attachment; filename=\"n.txt\"\n"),
        std::string::npos);
    parts = Parts(converted);
    ASSERT_EQ(parts.size(), 5u) << converted;
    EXPECT_EQ(parts[2], "text/plain [] a\n");
    EXPECT_EQ(parts[3], "application/x-frame [doc \\\"1\\\".fm] b\nc\n");
    // The 14 characters cover the type and the empty name; the body of this part is not compared.
    EXPECT_EQ(parts[4].substr(0, 14), "text/plain [] ");
}

TEST_F(Sun2Mime, RangesOfALargerFile)
{
    std::string first = "From: x\nContent-Length: 3\n\nabc\n";
    std::string second = SunMessage();
    Write("folder", first + second);
    // The range starts right behind the first message, so the converter must find the second one's
    // headers there and not at the start of the file.
    EXPECT_EQ(sun2mime(Path("folder").c_str(), static_cast<long>(first.size()),
                       static_cast<long>(second.size()), Fresh("out").c_str(), "BOUND"),
              0);
    EXPECT_EQ(Parts(Read(Path("out"))).size(), 4u);
    // A length beyond the end of the file is no error: the range then simply stops at the end.
    EXPECT_EQ(sun2mime(Path("folder").c_str(), 0, 10000000, Fresh("out").c_str(), "B"), 0);
    // The first message is not a Sun attachment, so all that follows its headers is body and is
    // copied unchanged, including the second message's own Content-Length.
    EXPECT_EQ(Read(Path("out")), "From: x\n\nabc\n" + second);
    // An input that cannot be opened and an output that cannot be created both return 1.
    EXPECT_EQ(sun2mime(Path("missing").c_str(), 0, 0, Fresh("out").c_str(), "B"), 1);
    EXPECT_EQ(sun2mime(Path("folder").c_str(), 0, 0, Path("no/such/dir").c_str(), "B"), 1);
}

// Data that is not uuencoded is reported and the conversion fails, so that
// the message stays as it was.
TEST_F(Sun2Mime, FlawedDataIsReportedAndTheMessageKept)
{
    std::string flawed = SunMessage();
    // Puts an empty line and a lone "M" before "end". "M" announces 45 bytes, which would take 60
    // characters, but none follow. The line count in the header stays as it was and is now 2 too
    // low.
    flawed.replace(flawed.rfind("\nend"), 1, "\n\nM\n");
    CapturingReporter reporter;
    Convert(flawed, 1);
    // One flaw gives one report. Only the start of its text is compared, so the line number is
    // left open.
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_NE(reporter.AllText().find("Could not decode a uuencoded attachment: line "),
              std::string::npos)
        << reporter.AllText();
}

}  // namespace
