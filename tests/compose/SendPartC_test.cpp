// The attachment part files, read back by Python's email package.
#include "compose/SendPartC.h"

#include "compose/SendSettingsC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "mailstore/FileMsgC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Expect = std::vector<std::pair<std::string, std::string>>;

// Points TMPDIR at the test directory, so the part files land where the tests can list them:
// AFailedWriterKeepsTheOldPart counts the names there that begin with "part.".
class SendPartTest : public TempDirTest {
protected:
    SendPartTest() : TempDirTest("sendpart") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        // The value is copied into oldTmp before setenv runs, since setenv may invalidate the
        // pointer getenv returned. hadTmp keeps an unset TMPDIR apart from an empty one, which
        // oldTmp alone could not do.
        const char* old = std::getenv("TMPDIR");
        oldTmp = old ? old : "";
        hadTmp = old != nullptr;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    // Puts the environment back before the base class tears down, so TMPDIR no longer names the
    // test directory by then.
    void TearDown() override
    {
        if (hadTmp)
            setenv("TMPDIR", oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
        TempDirTest::TearDown();
    }

    // Needs a part that has been set successfully: Part() is null until then, and this
    // dereferences it unchecked.
    static std::string PartText(const SendPartC& part)
    {
        return Read(part.Part()->messageFile.data);
    }

    // The part file as a message of its own.
    std::string AsMessage(const SendPartC& part)
    {
        // The part file starts with its own header lines, so the line put in front joins the same
        // header block and the parser sees one complete message.
        return Write("part.eml", "MIME-Version: 1.0\n" + PartText(part));
    }

    // Returns an empty string when everything matches, so callers compare with "" and a failure
    // prints the mismatches. An expected value that starts with "@" names a file holding the
    // wanted bytes.
    std::string Check(const SendPartC& part, const Expect& expect)
    {
        return MimeMismatches(dir, AsMessage(part), expect);
    }

    // The output name differs from the names of the source files, so a filename check against
    // "data.bin" shows that outputFileName was used and not the source path.
    PartDescriptionC Inline(const std::string& file, const char* type, int encoding)
    {
        PartDescriptionC d;
        d.fileName = file.c_str();
        d.type = type;
        d.encoding = encoding;
        d.outputFileName = "data.bin";
        d.description = "the data";
        return d;
    }

    CapturingReporter reports;
    std::string oldTmp;
    bool hadTmp = false;
};

// 37 is odd and so shares no factor with 256: each run of 256 steps yields every byte value once.
// 3000 bytes hold 11 full runs, so NUL, CR, LF and the bytes above 127 all occur many times.
std::string Binary()
{
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>((i * 37) & 0xff);
    return bytes;
}

TEST_F(SendPartTest, InMessageFormsDecodeToTheSourceBytes)
{
    // Holds what is easily damaged on the way: a line starting with "From ", a byte above 127, a
    // line of a single dot and blanks at a line end.
    const std::string text = "From the top\nline two = caf\xe9\n.\nend  \n";
    // type is what the description asks for and wantType what the message must declare; they
    // differ for uuencode, which goes out as text/plain with its data read through "uupayload".
    // Base64 of text expects CRLF line ends, so "a\nb\n" comes back as "a\r\nb\r\n", while binary
    // data stays unchanged. A cte of "None" means the header is absent.
    struct Case {
        const char* name;
        const char* type;
        int encoding;
        bool preEncoded;
        std::string source;
        std::string payloadKey;
        std::string expected;  // the payload's bytes
        std::string cte;
        std::string wantType;
    } cases[] = {
        {"none", "text/plain", ENC_NONE, false, "plain ascii\n", "payload", "plain ascii\n", "None",
         "text/plain"},
        {"8bit", "text/plain", ENC_8BIT, false, text, "payload", text, "8bit", "text/plain"},
        {"qp", "text/plain", ENC_QUOTED_PRINTABLE, false, text, "payload", text, "quoted-printable",
         "text/plain"},
        {"b64 binary", "image/gif", ENC_BASE64, false, Binary(), "payload", Binary(), "base64",
         "image/gif"},
        {"b64 text", "text/plain", ENC_BASE64, false, "a\nb\n", "payload", "a\r\nb\r\n", "base64",
         "text/plain"},
        {"uuencode", "application/octet-stream", ENC_UUENCODE, false, Binary(), "uupayload",
         Binary(), "None", "text/plain"},
        {"binhex", "application/mac-binhex40", ENC_BINHEX, false, "(This file must be converted)\n",
         "payload", "(This file must be converted)\n", "None", "application/mac-binhex40"},
        {"pre-encoded", "image/gif", ENC_BASE64, true, "aGVsbG8=\n", "payload", "hello", "base64",
         "image/gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = Write(std::string("src-") + c.name, c.source);
        std::string want = Write(std::string("want-") + c.name, c.expected);
        SendPartC part;
        PartDescriptionC d = Inline(source, c.type, c.encoding);
        // With preEncoded set the source already is base64, so "aGVsbG8=" must go out as it stands
        // and decode to "hello"; encoding it again would decode to the base64 text instead.
        d.preEncoded = c.preEncoded;
        ASSERT_TRUE(part.SetFromDescription(d));
        EXPECT_EQ(Check(part, {{"type", c.wantType},
                               {"cte", c.cte},
                               {"filename", "data.bin"},
                               {"description", "the data"},
                               {c.payloadKey, "@" + want},
                               {"defects", ""}}),
                  "");
        // A description, when there is one, serves as the label; the external parts without one
        // fall back to the type and access method.
        EXPECT_EQ(Text(part.Label()), "the data");
    }
    EXPECT_EQ(reports.AllText(), "");
}

TEST_F(SendPartTest, FileFormAndEmptyContainer)
{
    std::string source = Write("notes.txt", "some notes\n");
    SendPartC file;
    ASSERT_TRUE(file.SetFromFile("text/plain", source.c_str(), "notes.txt"));
    EXPECT_EQ(
        Check(file, {{"type", "text/plain"}, {"filename", "notes.txt"}, {"payload", "@" + source}}),
        "");
    // The label is the full source path, not the shorter name passed as the third argument.
    EXPECT_EQ(Text(file.Label()), source);

    SendPartC box;
    // A multipart container has no source file, so a null path is accepted here and yields only a
    // header with a boundary.
    ASSERT_TRUE(box.SetFromFile("multipart/mixed", nullptr, nullptr));
    std::string text = PartText(box);
    // rfind with position 0 can match only at the very start, which makes this a prefix test that
    // leaves the generated boundary open.
    EXPECT_EQ(text.rfind("Content-Type: multipart/mixed;\n boundary=\"", 0), 0u) << text;
    // The closing quote of the boundary, the end of its line and the blank line are the last
    // bytes, so no body follows.
    EXPECT_EQ(text.substr(text.size() - 3), "\"\n\n");
    StringC summary;
    box.PartSummary(summary);
    EXPECT_EQ(Text(summary), "");
}

// A text file goes out byte for byte under the label of its bytes, from
// the description dialog (whose charset field starts as us-ascii) and as
// a file alike: utf-8 for UTF-8, the composition charset for text in it,
// none for 7-bit text.
TEST_F(SendPartTest, TextFilesNameTheSetOfTheirBytes)
{
    SendSettingsC settings;
    // The object is installed by pointer, so each charset the loop stores in settings applies to
    // the parts built after it.
    Installed<SendSettingsC>::Set(&settings);
    // bytes is what the file holds and text the characters a reader must get, so the UTF-8 and
    // Latin-1 rows expect the same word. The Latin-1 bytes are written in octal because an octal
    // escape stops after three digits, whereas "\xdf" before "e" would take the "e" as another hex
    // digit.
    struct Case {
        const char* configured;
        std::string bytes;
        int encoding;
        const char* charset;
        const char* text;
        const char* cte;
    } cases[] = {
        {"us-ascii", "Gr\u00fc\u00dfe\n", ENC_8BIT, "utf-8", "Gr\u00fc\u00dfe\n", "8bit"},
        {"us-ascii", "Gr\u00fc\u00dfe\n", ENC_QUOTED_PRINTABLE, "utf-8", "Gr\u00fc\u00dfe\n",
         "quoted-printable"},
        {"iso-8859-1", "Gr\374\337e\n", ENC_8BIT, "iso-8859-1", "Gr\u00fc\u00dfe\n", "8bit"},
        {"us-ascii", "plain\n", ENC_NONE, "None", "plain\n", "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + " " + c.cte);
        settings.charset = c.configured;
        std::string source = Write("text.txt", c.bytes);
        PartDescriptionC d = Inline(source, "text/plain", c.encoding);
        // This is only the dialog's starting value and must not win over the bytes: the first row
        // still expects utf-8, and the last no charset parameter.
        d.charset = "us-ascii";
        SendPartC described;
        ASSERT_TRUE(described.SetFromDescription(d));
        EXPECT_EQ(
            Check(
                described,
                {{"param:charset", c.charset}, {"text", c.text}, {"cte", c.cte}, {"defects", ""}}),
            "");
        // SetFromFile takes no encoding, so a quoted-printable row has no file form to compare
        // with.
        if (c.encoding == ENC_QUOTED_PRINTABLE)
            continue;
        SendPartC file;
        ASSERT_TRUE(file.SetFromFile("text/plain", source.c_str(), "text.txt"));
        // The text check compares decoded characters; the payload check against the source file
        // adds that the bytes themselves are unchanged.
        EXPECT_EQ(Check(file, {{"param:charset", c.charset},
                               {"text", c.text},
                               {"cte", c.cte},
                               {"payload", "@" + source}}),
                  "");
    }
    Installed<SendSettingsC>::Set(nullptr);
    EXPECT_EQ(reports.AllText(), "");
}

TEST_F(SendPartTest, MessageFormDeclaresEightBitAndKeepsTheSubject)
{
    std::string body = "Subject: na\xefve\nFrom: a@example.org\n\nBody caf\xe9\n";
    std::string file = Write("msg.txt", body);
    FileMsgC message(file.c_str(), 0, -1, false);
    SendPartC part;
    ASSERT_TRUE(part.SetFromMessage(&message));
    EXPECT_EQ(Check(part, {{"type", "message/rfc822"},
                           {"cte", "8bit"},
                           {"inner.payload", "@" + Write("body", "Body caf\xe9\n")}}),
              "");
    // The label is UTF-8: the subject's single byte 0xef comes back as the two bytes 0xc3 0xaf.
    EXPECT_EQ(Text(part.Label()), "na\xc3\xafve");

    std::string ascii = Write("ascii.txt", "Subject: plain\n\nhello\n");
    FileMsgC plain(ascii.c_str(), 0, -1, false);
    // Setting the same part again replaces its earlier content. This message is pure ASCII, so no
    // Content-Transfer-Encoding line appears, unlike the 8bit one above.
    ASSERT_TRUE(part.SetFromMessage(&plain));
    EXPECT_EQ(PartText(part), "Content-Type: message/rfc822\n\nSubject: plain\n\nhello\n");
}

TEST_F(SendPartTest, ExternalReferencesOfEveryAccessType)
{
    // Each row lists just the parameters tied to its access type; the loop adds those shared by
    // all rows. The mode comes from ftpMode for the two FTP kinds ("image") and from tftpMode for
    // TFTP ("octet").
    struct Case {
        int access;
        Expect expect;
    } cases[] = {
        {ACCESS_LOCAL_FILE, {{"param:access-type", "local-file"}, {"param:name", "/srv/paper.ps"}}},
        {ACCESS_ANON_FTP,
         {{"param:access-type", "anon-ftp"},
          {"param:site", "ftp.example.org"},
          {"param:directory", "pub"},
          {"param:mode", "image"}}},
        {ACCESS_FTP, {{"param:access-type", "ftp"}, {"param:mode", "image"}}},
        {ACCESS_TFTP, {{"param:access-type", "tftp"}, {"param:mode", "octet"}}},
        {ACCESS_MAIL_SERVER,
         {{"param:access-type", "mail-server"},
          {"param:server", "archive@example.org"},
          {"param:subject", "get it"}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.access);
        PartDescriptionC d;
        d.accessType = c.access;
        d.fileName = "/srv/paper.ps";
        d.type = "application/postscript";
        d.site = "ftp.example.org";
        d.directory = "pub";
        d.ftpMode = "image";
        d.tftpMode = "octet";
        d.mailServer = "archive@example.org";
        d.mailSubject = "get it";
        d.mailBody = "send paper.ps\n";
        d.expiration = "Tue, 1 Jun 1999 00:00:00 GMT";
        d.size = "1234";
        d.readWrite = true;
        d.description = "the paper";
        d.outputFileName = "paper.ps";
        SendPartC part;
        ASSERT_TRUE(part.SetFromDescription(d));
        c.expect.push_back({"type", "message/external-body"});
        c.expect.push_back({"param:size", "1234"});
        c.expect.push_back({"param:permission", "read-write"});
        c.expect.push_back({"description", "the paper"});
        c.expect.push_back({"inner.type", "application/postscript"});
        c.expect.push_back({"inner.filename", "paper.ps"});
        // The inner header names are compared as a whole list, in order. Content-Id is among them
        // although the description sets no id, so the part makes its own.
        c.expect.push_back(
            {"inner.headers", "Content-Type,Content-Description,Content-Id,Content-Disposition"});
        // For a mail server the request text travels as the body of the inner part, and the
        // summary below shows it too; the other kinds get a one-line notice instead.
        if (c.access == ACCESS_MAIL_SERVER)
            c.expect.push_back({"inner.payload", "@" + Write("cmd", "send paper.ps\n")});
        EXPECT_EQ(Check(part, c.expect), "");
        EXPECT_NE(part.Label().Find(" access)"), nullptr);
        StringC summary;
        part.PartSummary(summary);
        if (c.access == ACCESS_MAIL_SERVER)
            EXPECT_EQ(Text(summary), "send paper.ps\n");
        else
            EXPECT_EQ(Text(summary), "\n\n(Attached PostScript File: the paper)\n");
    }
}

TEST_F(SendPartTest, AnonFtpGoldenText)
{
    // Directory, size, expiration, permission and description are left unset, and the golden text
    // shows that unset fields produce no lines.
    PartDescriptionC d;
    d.accessType = ACCESS_ANON_FTP;
    d.fileName = "paper.ps";
    d.site = "host";
    d.type = "application/postscript";
    d.ftpMode = "image";
    d.outputFileName = "paper.ps";
    SendPartC part;
    ASSERT_TRUE(part.SetFromDescription(d));
    std::string text = PartText(part);
    size_t idStart = text.find("Content-Id: <");
    ASSERT_NE(idStart, std::string::npos);
    // The id is generated, so its line is cut from the actual text and spliced into the expected
    // one. The 2 takes in ">" and the newline.
    std::string id = text.substr(idStart, text.find(">\n", idStart) + 2 - idStart);
    // "Content-Id: <" and ">\n" make up 15 characters, so more than 16 means an id of at least
    // two.
    EXPECT_GT(id.size(), 16u);
    EXPECT_EQ(text, "Content-Type: message/external-body;\n"
                    "\taccess-type=\"anon-ftp\";\n"
                    "\tname=\"paper.ps\";\n"
                    "\tsite=\"host\";\n"
                    "\tmode=\"image\"\n"
                    "\n"
                    "Content-Type: application/postscript\n" +
                        id +
                        "Content-Disposition: attachment;\n"
                        "\tfilename=paper.ps\n"
                        "\n");
    EXPECT_EQ(Text(part.Label()), "application/postscript (anon-ftp access)");
}

TEST_F(SendPartTest, HostileValuesAddNoHeaderLines)
{
    std::string source = Write("f", "x\n");
    struct Case {
        const char* name;
        PartDescriptionC d;
        Expect expect;
    };
    // Gives each case a fresh valid description, so only the field the case changes can cause a
    // difference.
    auto base = [&] { return Inline(source, "application/octet-stream", ENC_BASE64); };
    std::vector<Case> cases;
    {
        Case c{"quote and backslash in a parameter", base(), {}};
        c.d.octetType = "a\"b\\c";
        c.expect = {{"param:type", "a\"b\\c"}};
        cases.push_back(c);
    }
    {
        // CR and LF each turn into a blank, hence the two blanks in the expected value.
        Case c{"CR LF in a parameter", base(), {}};
        c.d.charset = "utf-8\r\nBcc: victim@example.org";
        c.expect = {{"param:charset", "utf-8  Bcc: victim@example.org"}};
        cases.push_back(c);
    }
    {
        // Quotes the user typed around the value are taken as the parameter's quoting and do not
        // become part of it; the line break inside turns into one blank.
        Case c{"quoted by the user, with a line break", base(), {}};
        c.d.octetPadding = "\"0\nX-Evil: 1\"";
        c.expect = {{"param:padding", "0 X-Evil: 1"}};
        cases.push_back(c);
    }
    {
        Case c{"semicolon and blank in the file name", base(), {}};
        c.d.outputFileName = "a b;name=evil.exe";
        c.expect = {{"filename", "a b;name=evil.exe"}};
        cases.push_back(c);
    }
    {
        // Here a run of line breaks reads back as one blank and the trailing one disappears. The
        // cte check shows that the text resembling a header did not replace the real encoding.
        Case c{"multi-line description", base(), {}};
        c.d.description = "first line\n\nContent-Transfer-Encoding: 7bit\r\n";
        c.expect = {{"description", "first line Content-Transfer-Encoding: 7bit"},
                    {"cte", "base64"}};
        cases.push_back(c);
    }
    {
        // Leading blanks and empty lines between the parameters are tolerated, and the last line
        // must not become a header, which the header list below checks.
        Case c{"other parameters on lines", base(), {}};
        c.d.otherParams = "  x-a=1;\n\n x-b=2 \r\nX-Evil: 1";
        c.expect = {{"param:x-a", "1"}, {"param:x-b", "2"}};
        cases.push_back(c);
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendPartC part;
        ASSERT_TRUE(part.SetFromDescription(c.d));
        // The complete list of names is compared, so a value that broke out into a line of its own
        // would show up as an extra name. The payload check catches a stray blank line, which
        // would push headers into the body.
        c.expect.push_back(
            {"headers", std::string("MIME-Version,Content-Type,Content-Description,"
                                    "Content-Disposition,Content-Transfer-Encoding")});
        c.expect.push_back({"payload", "@" + source});
        EXPECT_EQ(Check(part, c.expect), "") << PartText(part);
    }
}

TEST_F(SendPartTest, AFailedWriterKeepsTheOldPart)
{
    std::string source = Write("good", "good\n");
    SendPartC part;
    ASSERT_TRUE(part.SetFromDescription(Inline(source, "text/plain", ENC_NONE)));
    std::string oldFile = part.Part()->messageFile.data;
    struct stat st;
    ASSERT_EQ(stat(oldFile.c_str(), &st), 0);
    // Only the owner may read or write the part file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // None of these is a readable regular file. Opening the fifo for reading would normally wait
    // for a writer and /dev/zero has no end, so the writer has to turn them down rather than read
    // to the end.
    for (const std::string& bad : {Path("missing"), fifo, std::string("/dev/zero"), dir}) {
        SCOPED_TRACE(bad);
        // Cleared for each path, so the text found below comes from this path and not from an
        // earlier one.
        reports.Clear();
        EXPECT_FALSE(part.SetFromDescription(Inline(bad, "text/plain", ENC_BASE64)));
        EXPECT_FALSE(part.SetFromFile("text/plain", bad.c_str(), "x"));
        EXPECT_NE(reports.AllText(), "");
        EXPECT_EQ(Text(part.Part()->messageFile), oldFile);
        // Only the last five characters are compared, because the part file begins with header
        // lines.
        EXPECT_EQ(Read(oldFile).substr(Read(oldFile).size() - 5), "good\n");
    }
    // Only the one part file is left: the failed ones were removed.
    EXPECT_EQ(CommandOutput("ls " + ShellWord(dir) + " | grep -c '^part\\.'"), "1\n");

    // With no earlier part to keep, a failure leaves the object as it began: a null Part() and an
    // empty label.
    SendPartC none;
    EXPECT_FALSE(none.SetFromDescription(Inline(Path("missing"), "text/plain", ENC_NONE)));
    EXPECT_EQ(none.Part(), nullptr);
    EXPECT_EQ(Text(none.Label()), "");
}

TEST_F(SendPartTest, WritePartWithAndWithoutAHeaderList)
{
    std::string source = Write("bin", Binary());
    SendPartC part;
    ASSERT_TRUE(part.SetFromDescription(Inline(source, "image/gif", ENC_BASE64)));
    std::string whole = PartText(part);

    std::string out = Path("out");
    FILE* fp = fopen(out.c_str(), "w");
    // Without a list the header lines go into the file along with the body, giving the part file's
    // exact text.
    ASSERT_TRUE(part.WritePart(fp, nullptr));
    fclose(fp);
    EXPECT_EQ(Read(out), whole);

    // With a list the part's header lines go there and the file gets only the body. The old
    // Content-Type is replaced and Subject stays, moving to the front: 2 lines minus 1 plus the
    // part's 4 makes 5.
    StringListC headers;
    headers.Append("Content-Type: text/plain\n");
    headers.Append("Subject: kept\n");
    fp = fopen(out.c_str(), "w");
    ASSERT_TRUE(part.WritePart(fp, &headers));
    fclose(fp);
    // The first blank line ends the headers; adding 2 steps past both newlines to the body.
    size_t bodyStart = whole.find("\n\n") + 2;
    EXPECT_EQ(Read(out), whole.substr(bodyStart));
    ASSERT_EQ(headers.count, 5u);
    EXPECT_EQ(Text(*headers[0]), "Subject: kept\n");
    EXPECT_EQ(Text(*headers[1]), "Content-Type: image/gif\n");
    EXPECT_EQ(Text(*headers[4]), "Content-Transfer-Encoding: base64\n");
}

TEST_F(SendPartTest, DeletingThePartRemovesItsFileButNotTheSource)
{
    std::string source = Write("keep", "keep me\n");
    // Declared outside the block because the path is still needed after the part's destructor has
    // run at the block's end.
    std::string partFile;
    {
        SendPartC part;
        ASSERT_TRUE(part.SetFromDescription(Inline(source, "text/plain", ENC_QUOTED_PRINTABLE)));
        partFile = part.Part()->messageFile.data;
        // The part remembers the source path as dataFile, next to its own messageFile; only the
        // latter may be deleted with it.
        EXPECT_EQ(Text(part.Part()->dataFile), source);
        StringC summary;
        part.PartSummary(summary);
        EXPECT_EQ(Text(summary), "keep me\n");
    }
    EXPECT_NE(access(partFile.c_str(), F_OK), 0);
    EXPECT_EQ(Read(source), "keep me\n");
}

}  // namespace
