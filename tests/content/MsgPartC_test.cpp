// The body-part tree over a small corpus of messages written for these
// tests: tree shape, types, extents and bodies, then the broken and hostile
// forms, reading, decoding, copying and labels.
#include "foundation/FromLinePattern.h"
#include "foundation/MimeLineReaderC.h"
#include "content/HeaderC.h"
#include "content/Mailcap.h"
#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "content/MsgPartC.h"
#include "content/MsgPartOwnerC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/RegexC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MimeOracle.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Null data becomes an empty string, since std::string must not be built from a null pointer. The
// length is used, so NUL bytes inside a body survive the comparison.
std::string Str(const StringC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}
std::string Str(const CharSpanC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}
// The span only points into the string, so the string must outlive it.
CharSpanC Span(const std::string& s)
{
    return CharSpanC(s.data(), static_cast<unsigned>(s.size()));
}

// Opened in binary so that CR LF and 8-bit bytes compare as stored. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Any failure of stat counts as absent, not only a missing file.
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A message as the folder layer will present it: a number, an optional
// server, a root part over a file range.
class TestMsg : public MsgPartOwnerC {
public:
    // This number turns up in the expected reports, as in "Malformed MIME message 7."
    int Number() const override { return 7; }
    bool IsImap() const override { return imap; }
    bool CheckSafeFroms() override { return safeFroms; }
    // Plays the server that holds the text. It appends serverBody when the body is asked for,
    // ignores requests for headers and reports success either way.
    bool GetPartTextHeld(MsgPartC*, StringC& out, bool, bool, bool body) override
    {
        if (body)
            out += Span(serverBody);
        return true;
    }
    // Appends to out; the fallback text is used only when the root has no Subject to give.
    void GetSubject(StringC& out) override
    {
        if (!root.GetHeaderText("Subject", out))
            out += "[No subject]";
    }
    // Scans when the body is asked for, not when the message is made. The limit set by
    // MakeEnclosed keeps that scan inside the enclosing part.
    MsgPartC* Body() override
    {
        root.Scan(nullptr, limit);
        return &root;
    }

    bool imap = false;
    bool safeFroms = false;
    std::string serverBody;
    // Bytes of body the scan may read, counted from the end of the header block; -1 sets no bound.
    long limit = -1;
    // Held by value, so the part tree goes when the message does. Its msg pointer leads back to
    // this object, which therefore must stay at one address.
    MsgPartC root;
};

// Builds the message inside a message/rfc822 part from a range of a file. File, offset and length
// must be set before ScanHeaders, since they tell it where the block begins and where it has to
// stop.
MsgPartOwnerC* MakeEnclosed(const StringC& file, long offset, long length)
{
    TestMsg* enclosed = new TestMsg;
    enclosed->root.messageFile = file;
    enclosed->root.headerOffset = offset;
    enclosed->root.totalBytes = length;
    enclosed->root.msg = enclosed;
    enclosed->root.ScanHeaders();
    // What remains for the body after the header block and its empty line. With a 22-byte range
    // that is all header lines, nothing remains and the limit is 0. The clamp matters because a
    // result of -1 would mean no limit at all.
    enclosed->limit = std::max(0L, length - enclosed->root.headerBytes -
                                       enclosed->root.headerSeparator);
    return enclosed;
}

// A separator test of the "From "-separated kind: "From " after a blank line.
bool FromAfterBlank(MsgPartOwnerC*, const CharSpanC& line, bool previousBlank)
{
    // Both conditions are needed: "From the start" below an ordinary line is text, while the same
    // words after an empty line would end the message.
    return previousBlank && line.StartsWith("From ", 5, 0, true);
}

// "number type" per part in document order, leaves with their body text;
// multiparts indent their children.
void Describe(MsgPartC* part, std::string& out, int depth = 0)
{
    // Walks the tree depth first, two blanks per level. A multipart shows its type alone, because
    // its body is its children.
    out += std::string(depth * 2, ' ');
    if (part->group == GROUP_MULTIPART) {
        out += Str(part->typeText) + "\n";
    } else {
        // The text is taken as it stands in the message, so a base64 body appears as "AAEC/w=="
        // and not as its decoded bytes.
        StringC body;
        part->GetText(body, nullptr, false, false, true);
        out += Str(part->partNumber) + " " + Str(part->typeText) + " [" + Str(body) + "]\n";
    }
    for (MsgPartC* c = part->child; c; c = c->next)
        Describe(c, out, depth + 1);
}

// Gives each test a directory of its own, which also serves as TMPDIR, and one current message.
// Parse writes the text there, scans it and hands out the root; whatever is reported on the way
// collects in reporter.
class MsgPartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = getenv("TMPDIR");
        // An empty TMPDIR is treated like an unset one. mkdtemp writes the final name over the
        // X's, so it needs the string's own writable buffer.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mimetree.XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir = pattern;
        if (tmp)
            savedTmpdir = tmp;
        // Decoded bodies and viewer files are made under TMPDIR, so the tests can predict their
        // path and look for leftovers.
        setenv("TMPDIR", dir.c_str(), 1);
        // No mailcap file: the machine's own entries must not decide.
        setenv("MAILCAPS", (dir + "/no-mailcap").c_str(), 1);
        // EmbeddedMsg gets its message objects from this function, so enclosed messages in these
        // tests are TestMsg objects too.
        SetEmbeddedMsgMaker(MakeEnclosed);
    }
    void TearDown() override
    {
        // The message goes first, while its directory still exists, because destroying its parts
        // removes their data files.
        message.reset();
        // One test points this global at a local pattern. If a failed assertion leaves that test
        // early, the pointer would outlive the pattern unless it is cleared here.
        FromLinePattern = nullptr;
        // An empty saved value stands for a variable that was not set, so it is removed again and
        // not set to "".
        if (savedTmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", savedTmpdir.c_str(), 1);
        ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    }

    // Replaces an existing file of that name; with empty bytes it creates or truncates one. The
    // stream is a temporary, closed at the end of its statement, so the bytes can be read back as
    // soon as the path is returned.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Scans text as a message file of its own; the root part is numbered.
    MsgPartC& Parse(const std::string& text, long limit = -1, PartLineTestFn test = nullptr,
                    bool expectOk = true)
    {
        // This destroys the message of the previous Parse, so references and part pointers taken
        // from it are no longer valid.
        message.reset(new TestMsg);
        MsgPartC& root = message->root;
        root.messageFile = Write("msg", text).c_str();
        root.msg = message.get();
        // The headers come first, since the type and boundary found there tell Scan how to divide
        // the body.
        EXPECT_TRUE(root.ScanHeaders());
        // An expectation and not an assertion: after a scan that fails as planned, the tree is
        // still returned for inspection.
        EXPECT_EQ(root.Scan(nullptr, limit, test), expectOk);
        // Numbering follows the scan because it depends on the finished tree. A leaf root becomes
        // "1", two children of a root multipart become "1" and "2", and those of a nested one
        // "2.1" and "2.2".
        root.SetPartNumber("1");
        return root;
    }

    // Scans without limit or separator test and expects success; the tree stays available through
    // message.
    std::string Tree(const std::string& text)
    {
        std::string out;
        Describe(&Parse(text), out);
        return out;
    }

    // Tells whether anything besides "msg" is left in the directory: 0 for nothing, 1 for one file
    // or more. It is not a count.
    int DataFiles()
    {
        return system(("test -z \"$(ls '" + dir + "' | grep -v '^msg$')\"").c_str()) == 0 ? 0 : 1;
    }

    std::string dir;
    std::string savedTmpdir;
    // Owns the tree that references from Parse lead into.
    std::unique_ptr<TestMsg> message;
    // Keeps what has been reported since the start of the test or the last Clear, so tests with
    // several rounds clear it between them.
    CapturingReporter reporter;
};

// Several tests count bytes in this text. The empty line after "Hello." shows which line end
// belongs to the delimiter, preamble and epilogue must count in the totals but in no part, and the
// base64 body holds the four bytes 00 01 02 ff.
const std::string kMixed = "From: a@example.org\n"
                           "Subject: report\n"
                           "MIME-Version: 1.0\n"
                           "Content-Type: multipart/mixed; boundary=\"=b1\"\n"
                           "\n"
                           "preamble\n"
                           "--=b1\n"
                           "\n"
                           "Hello.\n"
                           "\n"
                           "--=b1\n"
                           "Content-Type: application/octet-stream; name=\"data.bin\"\n"
                           "Content-Transfer-Encoding: base64\n"
                           "Content-Disposition: attachment; filename=\"data.bin\"\n"
                           "\n"
                           "AAEC/w==\n"
                           "--=b1--\n"
                           "epilogue\n";

// One message with the tree that Describe should print for it.
struct TreeCase {
    const char* name;
    std::string text;
    std::string tree;
    // A header block that runs to the end still counts its blank line.
    long missingBlankLine = 0;
};

TEST_F(MsgPartTest, CorpusTreesTypesAndBodies)
{
    // The line end before a delimiter belongs to the delimiter, so a part reads "[plain]", whereas
    // a body that runs to the end of the file keeps its last line end. Inside a digest, a part
    // without Content-Type is message/rfc822 and not text/plain.
    const TreeCase cases[] = {
        {"simple", "Subject: hi\n\nHello\nWorld\n", "1 text/plain [Hello\nWorld\n]\n"},
        {"empty first header line", "\nBody\n", "1 text/plain [Body\n]\n"},
        {"mixed with attachment", kMixed,
         "multipart/mixed\n"
         "  1 text/plain [Hello.\n]\n"
         "  2 application/octet-stream [AAEC/w==]\n"},
        {"alternative",
         "Content-Type: multipart/alternative; boundary=alt\n\n"
         "--alt\nContent-Type: text/plain\n\nplain\n"
         "--alt\nContent-Type: text/enriched\n\n<bold>rich</bold>\n"
         "--alt--\n",
         "multipart/alternative\n"
         "  1 text/plain [plain]\n"
         "  2 text/enriched [<bold>rich</bold>]\n"},
        {"digest",
         "Content-Type: multipart/digest; boundary=d\n\n"
         "--d\n\nSubject: one\n\nfirst\n"
         "--d\nContent-Type: text/plain\n\nnote\n"
         "--d--\n",
         "multipart/digest\n"
         "  1 message/rfc822 [Subject: one\n\nfirst]\n"
         "  2 text/plain [note]\n"},
        {"nested multipart and rfc822",
         "Content-Type: multipart/mixed; boundary=outer\n\n"
         "--outer\n\nfirst\n"
         "--outer\nContent-Type: multipart/alternative; boundary=inner\n\n"
         "--inner\n\ninner one\n"
         "--inner\nContent-Type: message/rfc822\n\nSubject: enclosed\n\nhi\n"
         "--inner--\n"
         "--outer--\n",
         "multipart/mixed\n"
         "  1 text/plain [first]\n"
         "  multipart/alternative\n"
         "    2.1 text/plain [inner one]\n"
         "    2.2 message/rfc822 [Subject: enclosed\n\nhi]\n"},
        {"partial", "Content-Type: message/partial; id=\"abc@x\"; number=2; total=3\n\npiece two\n",
         "1 message/partial [piece two\n]\n"},
        {"single part multipart takes the prefix",
         "Content-Type: multipart/mixed; boundary=s\n\n--s\n\nonly\n--s--\n",
         "multipart/mixed\n  1 text/plain [only]\n"},
        {"own closing delimiter before any part is preamble",
         "Content-Type: multipart/mixed; boundary=e\n\n--e--\ntext\n", "multipart/mixed\n"},
        {"delimiter with trailing blanks",
         "Content-Type: multipart/mixed; boundary=t\n\n--t\n\nx\n--t  \n\ny\n--t--\n",
         "multipart/mixed\n  1 text/plain [x]\n  2 text/plain [y]\n"},
        {"CRLF blank line ends the header block", "Subject: crlf\r\n\r\nbody\r\n",
         "1 text/plain [body\r\n]\n"},
        {"CR alone in a header line is kept", "Subject: a\rb\n\nbody\n", "1 text/plain [body\n]\n"},
        {"8-bit header bytes kept",
         "Subject: caf\xe9 \xff\n"
         "Content-Type: text/plain; name=\"r\xe9sum\xe9.txt\"\n\n\xe9t\xe9\n",
         "1 text/plain [\xe9t\xe9\n]\n"},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Tree replaces the message, so the root must be fetched from it afresh after this call.
        EXPECT_EQ(Tree(c.text), c.tree);
        MsgPartC& root = message->root;
        // The totals of the root span the whole file, including preamble, delimiters and epilogue.
        EXPECT_EQ(root.totalBytes, static_cast<long>(c.text.size()) + c.missingBlankLine);
        EXPECT_EQ(root.totalLines,
                  std::count(c.text.begin(), c.text.end(), '\n') + c.missingBlankLine);
        // The reporter is not cleared between the rows, so a report in one also shows in those
        // after it.
        EXPECT_EQ(reporter.AllText(), "");
    }
}

// Forms real senders produce, each as the standard reads it (Python's
// email package reads them alike).
TEST_F(MsgPartTest, RealWorldFormsAsTheStandardReadsThem)
{
    // Where the inner multipart is never closed, the outer "--out" ends it, and the sibling still
    // lands in the outer one. The inner multipart has the number 1 and a single child, which takes
    // that number over, hence "1" and not "1.1".
    const struct {
        const char* name;
        // A std::string and not a pointer, because one row has NUL bytes in its boundary and
        // passes its length of 70 explicitly.
        std::string text;
        std::string tree;
        // The expected report. Empty also means that the scan must succeed.
        std::string report;
    } cases[] = {
        {"enclosed message without a blank line",
         "Content-Type: multipart/mixed; boundary=ob\n\n"
         "--ob\nContent-Type: message/rfc822\n\nSubject: inner\nFrom: x\n"
         "--ob\nSubject: next part\nContent-Type: text/plain\n\nsecond\n--ob--\n",
         "multipart/mixed\n"
         "  1 message/rfc822 [Subject: inner\nFrom: x]\n"
         "  2 text/plain [second]\n",
         ""},
        {"unclosed inner multipart with a sibling after it",
         "Content-Type: multipart/mixed; boundary=out\n\n"
         "--out\nContent-Type: multipart/alternative; boundary=in\n\n"
         "--in\nContent-Type: text/plain\n\ninner\n"
         "--out\nContent-Type: text/plain\n\nsibling\n--out--\n",
         "multipart/mixed\n"
         "  multipart/alternative\n"
         "    1 text/plain [inner]\n"
         "  2 text/plain [sibling]\n",
         "Malformed MIME message 7.\nCannot find closing boundary:\n--in--"},
        {"header block running into the next delimiter",
         "Content-Type: multipart/mixed; boundary=h\n\n"
         "--h\nContent-Type: text/plain\n--h\nSubject: own\n\nnext\n--h--\n",
         "multipart/mixed\n  1 text/plain []\n  2 text/plain [next]\n", ""},
        {"CRLF message with two parts",
         "Content-Type: multipart/mixed; boundary=c\r\n\r\n"
         "--c\r\nContent-Type: text/plain\r\n\r\none\r\n--c\r\n\r\ntwo\r\n--c--\r\n",
         "multipart/mixed\n  1 text/plain [one]\n  2 text/plain [two]\n", ""},
        {"transport padding after delimiters",
         "Content-Type: multipart/mixed; boundary=p\n\n"
         "--p \t\n\none\n--p\t\n\ntwo\n--p--  \n",
         "multipart/mixed\n  1 text/plain [one]\n  2 text/plain [two]\n", ""},
        {"quoted boundary with a leading blank",
         "Content-Type: multipart/mixed; boundary=\" ab\"\n\n"
         "-- ab\n\none\n--ab\n-- ab\n\ntwo\n-- ab--\n",
         "multipart/mixed\n  1 text/plain [one\n--ab]\n  2 text/plain [two]\n", ""},
        // RFC 2047, 5: no encoded word stands in a parameter.
        {"boundary that looks like an encoded word",
         "Content-Type: multipart/mixed; boundary=\"=?us-ascii?q?abc?=\"\n\n"
         "--=?us-ascii?q?abc?=\n\none\n--abc\n--=?us-ascii?q?abc?=\n\ntwo\n"
         "--=?us-ascii?q?abc?=--\n",
         "multipart/mixed\n  1 text/plain [one\n--abc]\n  2 text/plain [two]\n", ""},
        {"parts without the empty line after their headers",
         "Content-Type: multipart/mixed; boundary=f\n\n"
         "--f\nContent-Type: text/plain\nbar: no header\n\n"
         "--f\nContent-Type: text/plain\nbar\n\n"
         "--f\nContent-Type: text/html\r\n<p>baz</p>\r\n--f--\n",
         "multipart/mixed\n"
         "  1 text/plain []\n"
         "  2 text/plain [bar\n]\n"
         "  3 text/html [<p>baz</p>]\n",
         ""},
        {"parts whose first line is already text",
         "Content-Type: multipart/mixed; boundary=f\n\n"
         "--f\nand \n--f\nbut: a field\nmore\n--f\nHello world: no field\nsecond\n"
         "--f\r\nno header\r\n--f--\n",
         "multipart/mixed\n"
         "  1 text/plain [and ]\n"
         "  2 text/plain [more]\n"
         "  3 text/plain [Hello world: no field\nsecond]\n"
         "  4 text/plain [no header]\n",
         ""},
        {"message header block running into its preamble",
         "Subject: prices\nContent-Type: multipart/alternative; boundary=\"-0A\"\n"
         "This is a multi-part message in MIME format.\n"
         "---0A\nContent-Type: text/plain; charset=ISO-8859-1\n\nplain\n"
         "---0A\nContent-Type: text/html\n\n<p>html</p>\n---0A--\n",
         "multipart/alternative\n  1 text/plain [plain]\n  2 text/html [<p>html</p>]\n", ""},
        // RFC 2045, 5.2: a type without its subtype reads as text/plain.
        {"type without its subtype",
         "Content-Type: multipart/mixed; boundary=n\n\n"
         "--n\nContent-Type: TEXT; charset=us-ascii\n\none\n"
         "--n\nContent-Type: image\n\ntwo\n--n--\n",
         "multipart/mixed\n  1 text/plain [one]\n  2 text/plain [two]\n", ""},
        {"boundary holding a NUL byte",
         std::string("Content-Type: multipart/mixed; boundary=\"x\0y\"\n\n--x\0y\n\none\n--x\n"
                     "--x\0y--\n",
                     70),
         "multipart/mixed\n  1 text/plain [one\n--x]\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the report on the unclosed multipart would still be there for the rows after
        // it.
        reporter.Clear();
        // A missing closing boundary is reported and fails the scan, but
        // leaves a whole tree.
        std::string tree;
        Describe(&Parse(c.text, -1, nullptr, c.report.empty()), tree);
        EXPECT_EQ(tree, c.tree);
        EXPECT_EQ(reporter.AllText(), c.report);
        // Holds for the failed scan as well: a missing closing boundary does not cut the totals
        // short.
        EXPECT_EQ(message->root.totalBytes, static_cast<long>(c.text.size()));
    }
}

TEST_F(MsgPartTest, EnclosedMessageEndsWithItsPart)
{
    // The enclosed message consists of header lines only and is ended by the delimiter. A header
    // scan that ran on would pick up the fields of the next part.
    MsgPartC& root = Parse(
        "Content-Type: multipart/mixed; boundary=ob\n\n"
        "--ob\nContent-Type: message/rfc822\n\nSubject: inner\nFrom: x\n"
        "--ob\nSubject: next part\nContent-Type: text/plain\n\nsecond\n--ob--\n");
    MsgPartC* enclosedPart = root.child;
    StringC label;
    // The label is the enclosed Subject, and it is there before the enclosed message has been
    // built.
    enclosedPart->GetLabelNoLoad(label);
    EXPECT_EQ(Str(label), "inner");
    MsgPartOwnerC* enclosed = enclosedPart->EmbeddedMsg();
    ASSERT_NE(enclosed, nullptr);
    StringC subject;
    enclosed->GetSubject(subject);
    EXPECT_EQ(Str(subject), "inner");
    MsgPartC* enclosedRoot = enclosed->Body();
    // The only Content-Type nearby belongs to the next part, so finding one here would mean that
    // the scan had crossed the delimiter.
    EXPECT_EQ(enclosedRoot->Header("Content-Type"), nullptr);
    // Both are 22: "Subject: inner", its line end and "From: x". The line end after that belongs
    // to the delimiter, so nothing is left for a body.
    EXPECT_EQ(enclosedRoot->headerBytes, enclosedPart->bodyBytes);
    EXPECT_EQ(enclosedRoot->bodyBytes, 0);
}

TEST_F(MsgPartTest, UnpaddedBase64BodiesKeepTheirLastBytes)
{
    // "QUJD" gives "ABC" and the two characters "RA" hold the "D". The first part lacks both
    // padding signs and the second lacks one; neither may cost the last byte.
    MsgPartC& root = Parse("Content-Type: multipart/mixed; boundary=q\n\n"
                           "--q\nContent-Transfer-Encoding: base64\n\nQUJDRA\n"
                           "--q\nContent-Transfer-Encoding: base64\n\nQUJDRA=\n--q--\n");
    for (MsgPartC* part = root.child; part; part = part->next) {
        StringC data;
        ASSERT_TRUE(part->GetData(data));
        EXPECT_EQ(Str(data), "ABCD");
    }
}

TEST_F(MsgPartTest, ExtentsOfHeadersBodiesAndBlankLinesBeforeDelimiters)
{
    MsgPartC& root = Parse(kMixed);
    EXPECT_EQ(root.headerLines, 4);
    // The header block includes the line end of its last field but not the empty line, which is
    // why the body starts one byte further on.
    EXPECT_EQ(root.headerBytes, static_cast<long>(kMixed.find("\n\n") + 1));
    EXPECT_EQ(root.bodyOffset, root.headerBytes + 1);
    MsgPartC* text = root.child;
    ASSERT_NE(text, nullptr);
    // The blank line before the delimiter belongs to the delimiter.
    EXPECT_EQ(text->bodyLines, 1);
    // "Hello." and its line end make 7 bytes.
    EXPECT_EQ(text->bodyBytes, 7);
    EXPECT_TRUE(text->noContentType);
    // The part starts right behind its delimiter line, and "--=b1" with its line end is 6 bytes
    // long. Its header block is empty here, so the offset is that of the empty line.
    EXPECT_EQ(text->headerOffset, static_cast<long>(kMixed.find("--=b1\n") + 6));
    MsgPartC* data = text->next;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->prev, text);
    EXPECT_EQ(data->parent, &root);
    EXPECT_EQ(data->encoding, ENC_BASE64);
    EXPECT_EQ(data->kind, CT_APPLICATION_OCTET_STREAM);
    EXPECT_EQ(data->group, GROUP_APPLICATION);
    EXPECT_FALSE(data->noContentType);
    EXPECT_TRUE(data->IsAttachment());
    EXPECT_EQ(data->headerLines, 3);
    // One byte for the empty line and 8 for "AAEC/w==", whose line end goes to the closing
    // delimiter.
    EXPECT_EQ(data->totalBytes, data->headerBytes + 1 + 8);
    EXPECT_EQ(Str(*data->ParamValue("name")), "data.bin");
    // This parameter comes from Content-Disposition and the one above from Content-Type;
    // ParamValue finds both, whatever the case of the name.
    EXPECT_EQ(Str(*data->ParamValue("FILENAME")), "data.bin");
    EXPECT_EQ(data->ParamValue("charset"), nullptr);

    StringC decoded;
    ASSERT_TRUE(data->GetData(decoded));
    EXPECT_EQ(Str(decoded), std::string("\x00\x01\x02\xff", 4));
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.LeafCount(), 2);
    EXPECT_EQ(root.FindPart("2"), data);
    EXPECT_EQ(root.LastPart(), data);

    std::ostringstream trace;
    // The level is global. It is put back right after printing, before any check, so that nothing
    // later in the run is traced.
    SetDebugLevel(2);
    root.Print(trace);
    SetDebugLevel(0);
    // The brackets hold total lines, total bytes and header offset. For the text part, the empty
    // line and one body line give 2, and 1 + 7 bytes give 8. The attachment has 3 header lines, an
    // empty line and one body line, hence 5.
    EXPECT_EQ(trace.str(),
              "multipart/mixed\n"
              "   Parameter [boundary=\"=b1\"]\n"
              "1 text/plain  none (2, 8, " +
                  std::to_string(text->headerOffset) +
                  ")\n"
                  "2 application/octet-stream attachment; filename=\"data.bin\" base64 (5, " +
                  std::to_string(data->totalBytes) + ", " + std::to_string(data->headerOffset) +
                  ")\n"
                  "   Parameter [name=\"data.bin\"]\n"
                  "   Parameter [filename=\"data.bin\"]\n");
}

// A body part with no empty line after its header lines, or with no
// header line at all, spans exactly the bytes and lines up to the line end
// that belongs to the next delimiter.
TEST_F(MsgPartTest, PartsWithoutTheirEmptyLineSpanTheirOwnBytes)
{
    // Five parts, each starting its text in another way: no header at all, text right after a
    // field, a field and nothing else, CR LF text, and last the regular form with an empty line.
    const std::string text = "Content-Type: multipart/mixed; boundary=f\n\n"
                             "--f\nno header\nat all\n"
                             "--f\nContent-Type: text/plain\ntext at once\n"
                             "--f\nContent-Type: text/plain\n"
                             "--f\r\nCRLF text\r\n"
                             "--f\nContent-Type: text/plain\n\nas ever\n"
                             "--f--\n";
    // The whole part as text, followed by the counts it must give. The last line end is missing
    // from each text because it belongs to the next delimiter.
    const struct {
        std::string whole;
        long headerLines;
        long bodyLines;
        int separator;
    } parts[] = {
        {"no header\nat all", 0, 2, 0},
        {"Content-Type: text/plain\ntext at once", 1, 1, 0},
        {"Content-Type: text/plain", 1, 0, 0},
        {"CRLF text", 0, 1, 0},
        {"Content-Type: text/plain\n\nas ever", 1, 1, 1},
    };
    MsgPartC& root = Parse(text);
    EXPECT_EQ(reporter.AllText(), "");
    EXPECT_EQ(root.totalBytes, static_cast<long>(text.size()));
    MsgPartC* part = root.child;
    for (const auto& p : parts) {
        ASSERT_NE(part, nullptr);
        SCOPED_TRACE(p.whole);
        StringC whole;
        // Asks for headers, empty line and body together, so a byte lost or counted twice where
        // they meet shows up.
        ASSERT_TRUE(part->GetText(whole, nullptr, true, true, true));
        EXPECT_EQ(Str(whole), p.whole);
        EXPECT_EQ(part->headerSeparator, p.separator);
        EXPECT_EQ(part->headerLines, p.headerLines);
        EXPECT_EQ(part->bodyLines, p.bodyLines);
        // For the last part that is 1 + 1 + 1: its field, the empty line and "as ever".
        EXPECT_EQ(part->totalLines, p.headerLines + p.separator + p.bodyLines);
        // The part that is only a field has no body, and the line end of that field goes to the
        // delimiter. Body offset and end of part are therefore compared only where a body exists.
        if (p.bodyLines) {
            EXPECT_EQ(part->bodyOffset + part->bodyBytes, part->headerOffset + part->totalBytes);
        }
        part = part->next;
    }
    // The list must end after exactly the five parts above.
    EXPECT_EQ(part, nullptr);
}

// RFC 5322, 2.1: a message's header block ends at its empty line or at
// the first line that is neither a field nor a continuation, which begins
// the body.  Python's email package is asked too, where it reads a block
// alike: it differs on purpose where a blank stands before a colon (a
// field in the obsolete syntax, RFC 5322, 4.5) and on envelope lines,
// which a mailbox writer leaves, or escapes with ">", in a block; and its
// reading of a file turns CR LF into LF.
TEST_F(MsgPartTest, MessageHeaderBlockEndsWhereItsTextBegins)
{
    // Each row gives the fields that must be kept, the body that must follow, and whether an empty
    // line stood between them.
    const struct {
        const char* name;
        std::string text;
        // The raw texts of the header lines, each after a "|".
        std::string headers;
        std::string body;
        // 1 if an empty line ended the block, 0 if the first line of text did. In the latter case
        // that line must not be lost from the body.
        int separator;
        bool asPython;
    } cases[] = {
        {"empty line", "Subject: a\nTo: b\n\nbody\n", "|Subject: a|To: b", "body\n", 1, true},
        {"line without a colon", "Subject: a\nnot a field\n\nmore\n", "|Subject: a",
         "not a field\n\nmore\n", 0, true},
        {"name holding a blank", "Subject: a\nHello world: text\n", "|Subject: a",
         "Hello world: text\n", 0, true},
        {"blank before the colon", "Subject : a\nX-Tab\t: b\n\nbody\n", "|Subject : a|X-Tab\t: b",
         "body\n", 1, false},
        {"continuation lines", "Subject: a\n b\n\tc\ntext\n", "|Subject: a\n b\n\tc", "text\n", 0,
         true},
        {"no colon at the end of the file", "Subject: a\nno colon", "|Subject: a", "no colon", 0,
         true},
        {"text at once", "no header at all\nSubject: not one\n", "",
         "no header at all\nSubject: not one\n", 0, true},
        {"CR LF line ends", "Subject: a\r\ntext\r\n", "|Subject: a", "text\r\n", 0, false},
        {"envelope lines",
         "From a@b Mon Jan 25 10:00:00 1999\n"
         ">From c@d Mon Jan 25 09:00:00 1999\n"
         "Subject: a\n\nbody\n",
         "|From a@b Mon Jan 25 10:00:00 1999|>From c@d Mon Jan 25 09:00:00 1999|Subject: a",
         "body\n", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MsgPartC& root = Parse(c.text);
        std::string headers, names;
        // Raw texts keep their folds and are compared here; the bare names are collected for the
        // comparison with Python.
        for (HeaderC* h = root.headers; h; h = h->next) {
            headers += "|" + Str(h->raw);
            names += (names.empty() ? "" : ",") + Str(h->key);
        }
        EXPECT_EQ(headers, c.headers);
        StringC body;
        ASSERT_TRUE(root.GetText(body, nullptr, false, false, true));
        EXPECT_EQ(Str(body), c.body);
        EXPECT_EQ(root.headerSeparator, c.separator);
        // Ties the three values together: if the block ends at a line of text, the body begins
        // exactly where the header bytes stop.
        EXPECT_EQ(root.bodyOffset, root.headerOffset + root.headerBytes + c.separator);
        EXPECT_EQ(root.totalBytes, static_cast<long>(c.text.size()));
        // A last line without a line end still counts: "Subject: a", then "no colon" at the end of
        // the file, has one newline and two lines.
        EXPECT_EQ(root.totalLines,
                  std::count(c.text.begin(), c.text.end(), '\n') + (c.text.back() == '\n' ? 0 : 1));
        if (c.asPython) {
            // The expected body goes to a file whose path is passed behind "@"; the field names
            // are passed directly, joined by commas.
            Write("body", c.body);
            EXPECT_EQ(MimeMismatches(dir, dir + "/msg",
                                     {{"headers", names}, {"payload", "@" + dir + "/body"}}),
                      "");
        }
    }
    // The enclosed message's block ends so too: a Subject line in its text
    // is none.
    MsgPartC& enclosing = Parse(
        "Content-Type: message/rfc822\n\nFrom: x\nnot a field\nSubject: text\n");
    EXPECT_EQ(enclosing.embeddedSubject, nullptr);
}

TEST_F(MsgPartTest, HeaderLinesFoldAndParametersSkipDoubleSemicolons)
{
    const std::string text =
        "Subject: one\n\ttwo\nContent-Type: text/plain;; charset=koi8-r\n\nx\n";
    // The order of the fields shows that a folded Subject does not swallow the Content-Type after
    // it.
    MsgPartC& root = Parse(text);
    HeaderC* subject = root.Header("subject");
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(Str(subject->raw), "Subject: one\n\ttwo");
    StringC value;
    root.GetHeaderText("SUBJECT", value);
    // Unfolding drops the line end but keeps the tab, so the value differs from the raw text by
    // one byte.
    EXPECT_EQ(Str(value), "one\ttwo");
    // The line keeps its bytes; its parameters are read without the empty one.
    EXPECT_EQ(Str(root.Header("content-type")->raw), "Content-Type: text/plain;; charset=koi8-r");
    EXPECT_EQ(Str(*root.ParamValue("charset")), "koi8-r");
    // The header byte count is the file's, before the collapse.
    EXPECT_EQ(root.headerBytes, static_cast<long>(text.find("\n\n") + 1));
    EXPECT_EQ(root.headerLines, 3);
}

// Names that begin with K, and Subject: the lines a lean read keeps.
bool KeepsSubjectAndK(const CharSpanC& name)
{
    // The length is tested first because an empty name has no first byte to look at. "K" must be a
    // capital, while Subject matches in any case.
    return (name.length > 0 && name.data[0] == 'K') || name.Equals("Subject", 7, 0, false);
}

// A lean read passes over the other lines whole, continuations and long
// lines included, and still counts every line and byte of the block.
TEST_F(MsgPartTest, LeanHeaderReadKeepsOnlyTheNamedLinesWhole)
{
    // A line is read in pieces of 1022 bytes, so with 1100 characters in the name the colon
    // arrives only with the second piece.
    const std::string longName(1100, 'K');
    const std::string longOther(1100, 'a');
    // Continuations share the fate of their field: "cont: Subject" goes with the dropped X-Long,
    // and " Subject: not a name" stays with the Key above it.
    struct CaseT {
        std::string block;
        std::vector<std::string> kept;
    } cases[] = {
        {"Received: a\n\tb\nSubject: s\n\tt\nTo: u\n", {"Subject: s\n\tt"}},
        {"X-Long: " + std::string(2000, 'z') + "\n\tcont: Subject\nSubject: x\n", {"Subject: x"}},
        // No colon in the first piece: the name is known once the line is whole.
        {longName + ": v\n\tw\nTo: u\n", {longName + ": v\n\tw"}},
        {longOther + ": v\nKey: k\n", {"Key: k"}},
        {"Key: one\n Subject: not a name\nsubject: two\n",
         {"Key: one\n Subject: not a name", "subject: two"}},
    };
    for (const CaseT& c : cases) {
        std::string text = c.block + "\nbody\n";
        std::string path = Write("lean", text);
        FILE* fp = fopen(path.c_str(), "r");
        ASSERT_NE(fp, nullptr);
        MsgPartC part;
        part.messageFile = path.c_str();
        // The third argument is asked about field names and decides which lines are stored.
        EXPECT_TRUE(part.ScanHeaders(fp, nullptr, KeepsSubjectAndK));
        fclose(fp);
        std::vector<std::string> kept;
        for (HeaderC* h = part.headers; h; h = h->next)
            kept.push_back(Str(h->raw));
        EXPECT_EQ(kept, c.kept) << c.block.substr(0, 40);
        // Counts and offsets cover the dropped lines too; otherwise the body would be looked for
        // in the wrong place.
        EXPECT_EQ(part.headerLines, std::count(c.block.begin(), c.block.end(), '\n'));
        EXPECT_EQ(part.headerBytes, static_cast<long>(c.block.size()));
        EXPECT_EQ(part.bodyOffset, static_cast<long>(c.block.size()) + 1);
    }
}

// What a header scan leaves in a part: its lines, counts, offsets and type.
std::string HeaderScanOf(const MsgPartC& part)
{
    std::string out;
    for (HeaderC* h = part.headers; h; h = h->next)
        out += "|" + Str(h->raw);
    out += " lines " + std::to_string(part.headerLines) + " bytes " +
           std::to_string(part.headerBytes) + " body at " + std::to_string(part.bodyOffset) +
           " separator " + std::to_string(part.headerSeparator) + " type " + Str(part.typeText) +
           " kind " + std::to_string(static_cast<int>(part.kind)) + " encoding " +
           std::to_string(static_cast<int>(part.encoding));
    if (part.embeddedSubject)
        out += " enclosed " + Str(part.embeddedSubject->raw);
    return out;
}

// A header block held in memory (one fetched from a server) is scanned as
// the same bytes in a file are, kept whole or read lean.
TEST_F(MsgPartTest, HeaderBlockInMemoryScansAsTheSameBytesInAFile)
{
    // Spans several pieces, so fields after it are found only if the reader keeps track of where a
    // line really starts.
    const std::string longLine = "X-Long: " + std::string(2500, 'y') + "\n";
    // "X-Edge: " has 8 characters; with 1013 more and the line end, the line fills a piece of 1022
    // bytes exactly. The continuation then begins a new piece and must still be joined to this
    // field.
    const std::string pieceEdge = "X-Edge: " + std::string(1022 - 9, 'e') + "\n";
    const std::string blocks[] = {
        "Subject: a\nTo: b\n\n",
        "Subject: folded\n\tover\n  three lines\nKey: k\n\n",
        "Subject: a\r\nTo: b\r\n\tc\r\n\r\n",
        "Subject: \xe9t\xe9 \xff\nFrom: \xc3\xa9 <a@b>\n\n",
        "Subject: no empty line\nTo: b\n",
        "Subject: no line end at all",
        "Subject: a\nnot a field\nKey: after\n",
        std::string("Subject: lone\rCR\nKey: nul") + '\0' + "byte\n\n",
        longLine + "Subject: after a long line\n\n",
        pieceEdge + "\tKey: continued\nSubject: s\n\n",
        "\n",
        "",
        "Content-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: "
        "quoted-printable\nSubject: typed\n\n",
        "Content-Type: message/rfc822\n\nSubject: enclosed\n\tfolded\nTo: x\n\n",
        "From a@b Mon Jan 25 10:00:00 1999\nSubject: envelope\n\n",
    };
    for (const std::string& block : blocks) {
        SCOPED_TRACE(block.substr(0, 40));
        // Each block is read twice, first with all fields kept, then with the filter. The cast
        // gives both entries one type, without which the type of the braced list could not be
        // deduced.
        for (HeaderNameTestFn keep : {static_cast<HeaderNameTestFn>(nullptr), KeepsSubjectAndK}) {
            std::string path = Write("block", block);
            FILE* fp = fopen(path.c_str(), "r");
            ASSERT_NE(fp, nullptr);
            MsgPartC fromFile;
            // The file is the yardstick here; the scan from memory is compared with it and not
            // with literal values.
            EXPECT_TRUE(fromFile.ScanHeaders(fp, nullptr, keep));
            fclose(fp);
            MsgPartC fromMemory;
            // The reader works on the bytes of block itself, which outlive it.
            MimeLineReaderC in{Span(block)};
            EXPECT_TRUE(fromMemory.ScanHeaders(in, nullptr, keep, nullptr));
            EXPECT_EQ(HeaderScanOf(fromMemory), HeaderScanOf(fromFile));
            // The reader must stand exactly at the body. In "Subject: a" followed by "not a field"
            // that is byte 11, so the line that ended the block has to be available again.
            EXPECT_EQ(in.Position(), fromFile.bodyOffset);
        }
    }
}

TEST_F(MsgPartTest, NumbersAcrossNestingAndMessageParts)
{
    MsgPartC& root = Parse("Content-Type: multipart/mixed; boundary=a\n\n"
                           "--a\n\none\n"
                           "--a\nContent-Type: multipart/mixed; boundary=b\n\n"
                           "--b\n\nx\n--b\n\ny\n--b--\n"
                           "--a--\n");
    std::string numbers;
    for (MsgPartC* p = root.child; p; p = p->next) {
        numbers += Str(p->partNumber) + ";";
        for (MsgPartC* q = p->child; q; q = q->next)
            numbers += Str(q->partNumber) + ";";
    }
    // The empty entry between "1" and "2.1" is the nested multipart: it carries no number of its
    // own and only passes its prefix on.
    EXPECT_EQ(numbers, "1;;2.1;2.2;");
    EXPECT_EQ(Str(root.child->partNumber), "1");
    // The length of "2.1" or "2.2", dot included.
    EXPECT_EQ(root.MaxNumberLength(), 3);
    EXPECT_EQ(root.LeafCount(), 3);
    EXPECT_EQ(root.FindPart("2.2"), root.child->next->child->next);
    // Position 2 is the multipart, which has no number, so the search finds nothing.
    EXPECT_EQ(root.FindPart("2"), nullptr);
}

TEST_F(MsgPartTest, MissingBoundaryParameterBecomesOnePlainBody)
{
    // Parse expects success here: without a boundary there is nothing to divide, and the scan goes
    // on with the body as text. The description goes into the report to say which part is meant.
    MsgPartC& root = Parse(
        "Content-Type: multipart/mixed\nContent-Description: letters\n\n--x\n\nbody\n--x--\n");
    EXPECT_EQ(reporter.AllText(),
              "Malformed MIME message.\nMissing boundary parameter for part\nletters");
    EXPECT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(root.kind, CT_TEXT_PLAIN);
    EXPECT_EQ(root.child, nullptr);
    // The would-be delimiters count as text: "--x", an empty line, "body" and "--x--".
    EXPECT_EQ(root.bodyLines, 4);
}

// The inner multipart is opened and never closed, while the outer one has its closing delimiter.
const std::string kUnclosed = "Content-Type: multipart/mixed; boundary=out\n\n"
                              "--out\nContent-Type: multipart/mixed; boundary=in\n\n"
                              "--in\n\nnever closed\n"
                              "--out--\n";

TEST_F(MsgPartTest, MissingClosingBoundaryFailsWithTheDelimiter)
{
    // The scan fails although the boundary of the root is closed: one unclosed multipart further
    // down is enough.
    Parse(kUnclosed, -1, nullptr, false);
    EXPECT_EQ(reporter.AllText(),
              "Malformed MIME message 7.\nCannot find closing boundary:\n--in--");
}

// A nested multipart without its closing boundary stops at the end of its
// message: at the byte count the folder knows, or at the next message's
// separator, at every level; never in the next message.
TEST_F(MsgPartTest, UnclosedPartsStopAtTheMessageEnd)
{
    // The next message holds the very delimiter that is missing. A scan that ran on would find
    // "--in--" there, report nothing and claim text of another message.
    const std::string next = "\nFrom b@example.org Mon Jan 25 10:00:00 1999\n"
                             "Content-Type: multipart/mixed; boundary=in\n\n--in--\n";
    {
        SCOPED_TRACE("separator test");
        MsgPartC& root = Parse(kUnclosed + next, -1, FromAfterBlank, false);
        // The extra byte is the empty line before the separator.
        EXPECT_LE(root.child->child->bodyOffset + root.child->child->bodyBytes,
                  static_cast<long>(kUnclosed.size() + 1));
        EXPECT_NE(reporter.AllText().find("Cannot find closing boundary:\n--in--"),
                  std::string::npos);
    }
    reporter.Clear();
    {
        SCOPED_TRACE("byte limit");
        std::string header = "Content-Type: multipart/mixed; boundary=out\n\n";
        // The limit counts from the start of the body, so the header block with its empty line is
        // subtracted from the size of the message.
        MsgPartC& root = Parse(kUnclosed + next, kUnclosed.size() - header.size(), nullptr, false);
        MsgPartC* inner = root.child->child;
        ASSERT_NE(inner, nullptr);
        EXPECT_LE(inner->bodyOffset + inner->bodyBytes, static_cast<long>(kUnclosed.size()));
        EXPECT_NE(reporter.AllText().find("--in--"), std::string::npos);
    }
    reporter.Clear();
    {
        SCOPED_TRACE("well-formed message before the separator");
        // The "From " line in the middle follows an ordinary line and must not end the message;
        // the one after the empty line must.
        std::string good = "Subject: a\n\nline\nFrom the start\n\n";
        MsgPartC& root = Parse(good + "From x Mon Jan 25 10:00:00 1999\n\nnext\n", -1,
                               FromAfterBlank);
        // "Subject: a" with its line end and the empty line is 12 bytes. The other 21 are the
        // body: 5 for "line", 15 for "From the start" and 1 for the last empty line.
        EXPECT_EQ(root.bodyBytes, static_cast<long>(good.size() - 12));
        EXPECT_EQ(root.bodyLines, 3);
    }
}

TEST_F(MsgPartTest, LongLinesArriveInPiecesThatAreNeverLineStarts)
{
    // As long as one piece, so whatever follows it in the same line arrives at the start of the
    // next piece.
    std::string pad(1022, 'x');
    std::string pad2(2 * 1022 - 8, 'y');
    std::string text = "Subject: " + pad +
                       "\n"  // header of 1032 bytes: one header
                       "X-Long: " +
                       std::string(1014, 'z') +
                       "\n"  // ends at 1022: the newline piece is no blank line
                       "Content-Type: multipart/mixed; boundary=b\n\n"
                       "--b\n\n" +
                       pad + "--b\n" +  // delimiter text at a piece start
                       pad + "From x Mon Jan 25 10:00:00 1999\n" + pad2 +
                       "\n\n"
                       "--b--\n";
    MsgPartC& root = Parse(text);
    EXPECT_EQ(root.headerLines, 3);
    EXPECT_NE(root.Header("Content-Type"), nullptr);
    // "Subject: " has 9 characters and the padding 1022; the line end is not part of the raw text.
    EXPECT_EQ(root.Header("Subject")->raw.length, 9u + 1022u);
    ASSERT_EQ(root.ChildCount(), 1);
    MsgPartC* part = root.child;
    // The three long lines. Neither "--b" nor "From x" inside them starts a line, so the first
    // opens no new part.
    EXPECT_EQ(part->bodyLines, 3);
    EXPECT_EQ(root.totalBytes, static_cast<long>(text.size()));
    EXPECT_EQ(root.totalLines, std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(reporter.AllText(), "");

    // Escaping and unescaping touch line starts only.
    std::string copied = Write("copy", "");
    FILE* out = fopen(copied.c_str(), "w");
    // Copies with escaping on. "From x" stands behind 1022 other characters, so no ">" may appear
    // and the copy equals the body.
    ASSERT_TRUE(part->Copy(copied.c_str(), out, nullptr, false, false, true, true, false, true));
    // Closing flushes the stream; before that, ReadFile could miss the end of the copy.
    fclose(out);
    StringC body;
    part->GetText(body, nullptr, false, false, true);
    EXPECT_EQ(ReadFile(copied), Str(body));
}

TEST_F(MsgPartTest, DeepNestingIsBoundedAndStaysOpaque)
{
    // Each level opens a multipart inside the one before, and the closing delimiters follow in
    // reverse order, so the text itself is well formed.
    const int levels = 5000;
    std::string text;
    for (int i = 0; i < levels; i++)
        text += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(i) + "\"\n\n--b" +
                std::to_string(i) + "\n";
    text += "\ncore\n";
    for (int i = levels - 1; i >= 0; i--)
        text += "--b" + std::to_string(i) + "--\n";
    MsgPartC& root = Parse(text);
    int depth = 0;
    MsgPartC* p = &root;
    // Goes down the first child at each level, in a loop and not by recursion.
    while (p->child) {
        p = p->child;
        depth++;
    }
    EXPECT_EQ(depth, MsgPartC::MAX_DEPTH);
    // At the greatest depth the part is not divided any further: it becomes
    // application/octet-stream and holds the remaining levels as plain bytes.
    EXPECT_EQ(p->kind, CT_APPLICATION_OCTET_STREAM);
    // The levels that were not opened still count, so nothing behind them shifts.
    EXPECT_EQ(root.totalBytes, static_cast<long>(text.size()));
    EXPECT_EQ(reporter.AllText(), "");
}

// Every line of a very long header block is kept, in order, and the
// content header at its end still counts (headers_bench shows that the
// scan stays linear in the block's length).
TEST_F(MsgPartTest, ManyHeaderLinesAreAllKept)
{
    const int lines = 100000;
    std::string text;
    for (int i = 0; i < lines; i++)
        text += "X-Line: " + std::to_string(i) + "\n";
    text += "Content-Type: text/plain\n\nbody\n";
    MsgPartC& root = Parse(text);
    int count = 0;
    HeaderC* last = nullptr;
    for (HeaderC* h = root.headers; h; h = h->next, count++)
        last = h;
    EXPECT_EQ(count, lines + 1);
    // This is the proof that the last line was read, since a message without Content-Type would be
    // text/plain as well.
    EXPECT_EQ(Str(last->raw), "Content-Type: text/plain");
    EXPECT_EQ(root.kind, CT_TEXT_PLAIN);
}

TEST_F(MsgPartTest, ExternalBodyLocalFileWaitsForTheUser)
{
    std::string secret = Write("secret", "private data\n");
    // No access-type is given; a name alone makes it a local file. The second header block
    // describes the external data, and its type becomes the type of the part.
    MsgPartC& root = Parse("Content-Type: message/external-body; name=\"" + secret +
                           "\"\n\nContent-Type: text/plain\n\nphantom\n");
    EXPECT_EQ(root.accessType, ACCESS_LOCAL_FILE);
    EXPECT_EQ(root.kind, CT_TEXT_PLAIN);
    EXPECT_EQ(Str(root.typeText), "text/plain");
    EXPECT_EQ(Str(root.dataFile), secret);
    // The file belongs to the user and not to the part, so Reset must leave it alone, as the last
    // check confirms.
    EXPECT_FALSE(root.deleteDataFile);
    EXPECT_EQ(root.separator, 1);
    EXPECT_EQ(root.extHeaderLines, 1);
    EXPECT_EQ(Str(*root.ParamValue("name")), secret);

    StringC data;
    EXPECT_TRUE(root.NeedsFetch());
    EXPECT_FALSE(root.CreateDataFile());
    // Until the user agrees, the part yields the text carried in the message and not the contents
    // of the named file.
    ASSERT_TRUE(root.GetData(data));
    EXPECT_EQ(Str(data), "phantom\n");
    StringC name;
    root.GetFileName(name);
    // For a local file the whole path is the name; it is not shortened to its last component.
    EXPECT_EQ(Str(name), secret);

    // From here on the same calls must answer the other way round: nothing to fetch, and the data
    // comes from the file.
    root.userConfirmed = true;
    data.Clear();
    EXPECT_FALSE(root.NeedsFetch());
    ASSERT_TRUE(root.GetData(data));
    EXPECT_EQ(Str(data), "private data\n");
    EXPECT_TRUE(root.CreateDataFile());
    root.Reset();
    EXPECT_TRUE(Exists(secret));
}

TEST_F(MsgPartTest, ExternalBodyFetchRules)
{
    // A data file normally settles the matter, as the two anon-ftp rows show. It does not for a
    // mail server or for ftp with Read-Write permission, which ask for a fetch even so.
    struct {
        std::string params;
        bool withDataFile;
        bool needsFetch;
    } cases[] = {
        {"access-type=mail-server; server=s@x", true, true},
        {"access-type=anon-ftp; site=x; name=f", false, true},
        {"access-type=anon-ftp; site=x; name=f", true, false},
        {"access-type=ftp; site=x; name=f; permission=Read-Write", true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.params);
        MsgPartC& root = Parse("Content-Type: message/external-body; " + c.params +
                               "\n\nContent-Type: text/plain\n\n");
        // No such file is created here: for this question it is enough that the part names one.
        if (c.withDataFile)
            root.dataFile = "fetched";
        EXPECT_EQ(root.NeedsFetch(), c.needsFetch);
    }
}

TEST_F(MsgPartTest, QuotedPrintableDecodesOnceIntoItsDataFile)
{
    // "=E9" is one byte, and the "=" at the end of the line joins it with the next, so the result
    // has a single line end.
    MsgPartC& root = Parse("Content-Transfer-Encoding: quoted-printable\n\ncaf=E9 =\nend\n");
    StringC data;
    ASSERT_TRUE(root.GetData(data));
    EXPECT_EQ(Str(data), "caf\xe9 end\n");
    std::string dataFile = Str(root.dataFile);
    // rfind with position 0 asks whether the path begins with this text.
    EXPECT_EQ(dataFile.rfind(dir + "/dec.", 0), 0u);
    EXPECT_TRUE(root.deleteDataFile);
    // Changing the file behind the part's back shows where the second read comes from: a fresh
    // decoding would give the old text again.
    Write(dataFile.substr(dir.size() + 1), "changed");
    data.Clear();
    ASSERT_TRUE(root.GetData(data));
    EXPECT_EQ(Str(data), "changed");
    // The part made this file itself, as deleteDataFile says, so Reset removes it.
    root.Reset();
    EXPECT_FALSE(Exists(dataFile));
}

// "=" is common in uuencoded text: a uuencoded body decodes, a BinHex one
// reaches its data file as it stands, from a file and from a server.  One
// that only claims to be uuencoded stays as it stands, and the user is told.
TEST_F(MsgPartTest, UuencodedBodiesDecodeAndBinhexIsCopiedUnchanged)
{
    // "#" announces 3 bytes and "86)C" holds them: 24, 22, 9 and 35 as groups of six bits give
    // "abc". The "=3D=" after the end would change if the text were taken for quoted-printable.
    const std::string uu = "begin 644 a\n#86)C\n`\nend\n=3D=\n";
    // The lower-case "c" lies outside the uuencode alphabet. It stands in the second line, which
    // is the line the report names.
    const std::string notUu = "begin 644 a\n#86)c\nend\n";
    struct Case {
        const char* encoding;
        std::string body;
        std::string data;
        bool told;
    } cases[] = {
        {"x-uuencode", uu, "abc", false},
        {"x-uuencode", notUu, notUu, true},
        {"binhex", uu, uu, false},
    };
    for (const Case& c : cases) {
        for (bool server : {false, true}) {
            SCOPED_TRACE(c.body + c.encoding + (server ? " from the server" : " from a file"));
            MsgPartC& root =
                Parse("Content-Transfer-Encoding: " + std::string(c.encoding) + "\n\n" + c.body);
            if (server) {
                // Without a file name the text can only come from GetPartTextHeld, which hands out
                // serverBody.
                root.messageFile.Clear();
                message->imap = true;
                message->serverBody = c.body;
            }
            // A reporter for this round alone, so that reports of earlier rounds do not count.
            CapturingReporter reporter;
            StringC data;
            ASSERT_TRUE(root.GetData(data));
            EXPECT_EQ(Str(data), c.data);
            EXPECT_EQ(ReadFile(Str(root.dataFile)), c.data);
            std::string told = reporter.AllText();
            // The report has to appear exactly in the row that expects it, so its absence is
            // tested in the others.
            EXPECT_EQ(told.find("could not be decoded:\nline 2 holds a character that is not "
                                "uuencoded data.\nIt is shown as it stands.") != std::string::npos,
                      c.told)
                << told;
            // Once: the data file serves the next read.
            data.Clear();
            ASSERT_TRUE(root.GetData(data));
            EXPECT_EQ(reporter.AllText(), told);
        }
    }
}

// The mailcap entry decides: text types decode base64 in text mode, and an
// unknown alternative with a view command may be shown.
TEST_F(MsgPartTest, MailcapEntriesDecideTextModeAndAlternatives)
{
    setenv("MAILCAPS",
           Write("mailcap", "text/x-note; cat %s\nx-unknown/thing; viewer %s\n").c_str(), 1);
    // The new variable has no effect until the entries are read again.
    ReadMailcaps();
    for (std::string type : {"text/x-note", "application/octet-stream"}) {
        SCOPED_TRACE(type);
        StringC data;
        // The encoded bytes are "a" and "b", each followed by CR LF.
        ASSERT_TRUE(
            Parse("Content-Type: " + type + "\nContent-Transfer-Encoding: base64\n\nYQ0KYg0K\n")
                .GetData(data));
        // The entry makes text/x-note a text type, whose CR LF become plain line ends. For
        // octet-stream the bytes must stay as they are.
        EXPECT_EQ(Str(data), type == "text/x-note" ? "a\nb\n" : "a\r\nb\r\n");
    }
    MsgPartC& root = Parse("Content-Type: multipart/alternative; boundary=z\n\n"
                           "--z\n\nplain\n--z\nContent-Type: x-unknown/thing\n\nx\n"
                           "--z\nContent-Type: x-other/thing\n\ny\n--z--\n");
    // The last alternative that can be shown wins. The third has no entry, so the second is
    // chosen; its entry offers no print command, so printing falls back to the plain text.
    EXPECT_EQ(root.BestAlternative(false), root.child->next);
    EXPECT_EQ(root.BestAlternative(true), root.child);
    // Reads the entries again without a file, or those of this test would still decide in later
    // ones.
    setenv("MAILCAPS", (dir + "/no-mailcap").c_str(), 1);
    ReadMailcaps();
}

TEST_F(MsgPartTest, DataFilesForViewers)
{
    MsgPartC& root = Parse("Subject: x\n\nplain text\n");
    // The body needs no decoding, yet a viewer needs a file of its own; it gets the prefix "data."
    // where decoded bodies have "dec.".
    ASSERT_TRUE(root.CreateDataFile());
    std::string dataFile = Str(root.dataFile);
    EXPECT_EQ(dataFile.rfind(dir + "/data.", 0), 0u);
    EXPECT_EQ(ReadFile(dataFile), "plain text\n");
    // Destroys the root and its file with it; root must not be used after this. The path was
    // copied beforehand for the check.
    message.reset();
    EXPECT_FALSE(Exists(dataFile));
    EXPECT_EQ(DataFiles(), 0);
}

// At debug level 3 the scan shows each line it reads and each boundary.
TEST_F(MsgPartTest, ScanTracesLinesAndBoundaries)
{
    SetDebugLevel(3);
    // The trace goes to standard output, so capturing has to begin before the scan and end before
    // the level is reset.
    testing::internal::CaptureStdout();
    Parse("Content-Type: multipart/mixed; boundary=q\n\n--q\n\nx\n--q--\n");
    std::string trace = testing::internal::GetCapturedStdout();
    SetDebugLevel(0);
    EXPECT_NE(trace.find("Multipart with boundary: --q\n"), std::string::npos) << trace;
    // Both lines in one search, which also checks their order and that nothing comes between them.
    EXPECT_NE(trace.find("--> x\n--> --q--\n"), std::string::npos) << trace;
}

TEST_F(MsgPartTest, EnclosedMessages)
{
    // The first enclosed message is a multipart of its own; the second is base64 for a Subject
    // line "decoded", an empty line and "body".
    MsgPartC& root = Parse(
        "Content-Type: multipart/mixed; boundary=m\n\n"
        "--m\nContent-Type: message/rfc822\n\nSubject: inside\nContent-Type: multipart/mixed; "
        "boundary=n\n\n--n\n\nA\n--n\n\nB\n--n--\n"
        "--m\nContent-Type: message/rfc822\nContent-Transfer-Encoding: base64\n\n"
        "U3ViamVjdDogZGVjb2RlZAoKYm9keQo=\n"
        "--m--\n");
    MsgPartC* plain = root.child;
    MsgPartC* encoded = plain->next;
    StringC label;
    plain->GetLabelNoLoad(label);
    EXPECT_EQ(Str(label), "inside");
    // Asking for the label has not built the enclosed message; only EmbeddedMsg does that.
    EXPECT_EQ(plain->embeddedMsg, nullptr);
    MsgPartOwnerC* enclosed = plain->EmbeddedMsg();
    ASSERT_NE(enclosed, nullptr);
    // A second call returns the same object, so pointers into the enclosed tree stay good.
    EXPECT_EQ(plain->EmbeddedMsg(), enclosed);
    std::string tree;
    Describe(enclosed->Body(), tree);
    // Nobody numbers the enclosed tree, so its parts show an empty number: two blanks of indent
    // and the one before the type make three.
    EXPECT_EQ(tree, "multipart/mixed\n   text/plain [A]\n   text/plain [B]\n");

    // Decoding comes first, because the encoded text in the message has no header lines that could
    // be read.
    ASSERT_TRUE(encoded->Decode());
    MsgPartOwnerC* decoded = encoded->EmbeddedMsg();
    ASSERT_NE(decoded, nullptr);
    StringC subject;
    decoded->GetSubject(subject);
    EXPECT_EQ(Str(subject), "decoded");
    label.Clear();
    encoded->GetLabel(label);
    EXPECT_EQ(Str(label), "decoded");
    EXPECT_EQ(root.child->kind, CT_MESSAGE_RFC822);
}

TEST_F(MsgPartTest, FileNamesTakenFromMailAreReducedToOneComponent)
{
    // Reduction comes after decoding and joining: the sections "..%2F..%2F" and "x.txt" give
    // "../../x.txt", then "x.txt". A bare ".." is no name, so the description is tried next. The
    // literal with control bytes is split because "\x01b" would be read as a single escape.
    struct {
        std::string headers;
        std::string name;
    } cases[] = {
        {"Content-Disposition: attachment; filename=\"../../.profile\"", ".profile"},
        {"Content-Type: text/plain; name=\"/etc/cron.d/x\"", "x"},
        {"Content-Type: text/plain; name=\"a\x01"
         "b\x7f"
         "c\"",
         "abc"},
        {"Content-Type: text/plain; name=\"..\"\nContent-Description: dir/notes.txt", "notes.txt"},
        {"Content-Description: DeFaulT", "MSG"},
        {"Content-Disposition: attachment;\n filename*0*=utf-8''..%2F..%2F; filename*1=x.txt",
         "x.txt"},
        {"Content-Type: message/external-body; access-type=anon-ftp; site=h; "
         "name=\"pub/tools.tar\"\n\nContent-Type: text/plain",
         "tools.tar"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.headers);
        MsgPartC& root = Parse(c.headers + "\n\nbody\n");
        StringC name;
        root.GetFileName(name);
        // "MSG" stands for the path of the message file, which differs from run to run. It is the
        // answer when no header offers a usable name, and the description "DeFaulT" counts as
        // none.
        EXPECT_EQ(Str(name), c.name == "MSG" ? dir + "/msg" : c.name);
    }
    // Without headers and without a file there is nothing left to take a name from.
    MsgPartC detached;
    StringC name;
    detached.GetFileName(name);
    EXPECT_EQ(Str(name), "Unknown");
}

TEST_F(MsgPartTest, Labels)
{
    // A description comes first unless it is the word "default"; then the name or filename
    // parameter serves, and the type is the last resort. An extended filename is shown decoded, in
    // UTF-8.
    struct {
        std::string headers;
        std::string label;
    } cases[] = {
        {"Content-Description: the plan\nContent-Type: text/plain; name=n", "the plan"},
        {"Content-Description: default\nContent-Type: text/plain; name=n", "n"},
        {"Content-Disposition: inline; filename=f.txt", "f.txt"},
        {"Content-Type: image/gif", "image/gif"},
        {"Content-Type: application/pdf\n"
         "Content-Disposition: attachment; filename*=utf-8''R%C3%A9sum%C3%A9.pdf",
         "R\xc3\xa9sum\xc3\xa9.pdf"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.headers);
        StringC label;
        Parse(c.headers + "\n\nx\n").GetLabel(label);
        EXPECT_EQ(Str(label), c.label);
    }
}

TEST_F(MsgPartTest, AlternativesToShowAndPrint)
{
    // The numbers are child positions. Of the types that can be shown, the last is taken; if none
    // can, as with "x-a/b x-c/d", it is the last of all. A GIF can be shown but is passed over for
    // printing.
    struct {
        std::string types;
        int show;
        int print;
        int text;
    } cases[] = {
        {"text/plain text/enriched x-unknown/thing", 1, 1, 1},
        {"x-a/b x-c/d", 1, 1, 0},
        {"text/plain image/gif", 1, 0, 0},
        {"text/plain text/html", 0, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.types);
        std::string text = "Content-Type: multipart/alternative; boundary=z\n\n";
        std::istringstream types(c.types);
        std::string type;
        while (types >> type)
            text += "--z\nContent-Type: " + type + "\n\nx\n";
        text += "--z--\n";
        MsgPartC& root = Parse(text);
        // Counts the children before p. A null pointer would give the number of children, which no
        // row expects, so it cannot pass for a hit.
        auto index = [&](MsgPartC* p) {
            int i = 0;
            for (MsgPartC* c = root.child; c && c != p; c = c->next)
                i++;
            return i;
        };
        EXPECT_EQ(index(root.BestAlternative(false)), c.show);
        EXPECT_EQ(index(root.BestAlternative(true)), c.print);
        EXPECT_EQ(index(root.TextAlternative()), c.text);
        // A leaf has no alternatives to choose from.
        EXPECT_EQ(root.child->BestAlternative(false), nullptr);
    }
    // The attachment in this message does not count against it, whereas enriched text does.
    EXPECT_TRUE(Parse(kMixed).AllPlainText());
    EXPECT_FALSE(Parse("Content-Type: text/enriched\n\nx\n").AllPlainText());
}

TEST_F(MsgPartTest, CopyingEscapesAndUnescapesFromLines)
{
    // Three kinds of line: one that merely begins with "From ", one already escaped, and one in
    // the form of an envelope line. The last line has no line end, which shows who adds one.
    const std::string body = "From here\n>From there\nFrom a Mon Jan 25 10:00:00 1999\nlast";
    MsgPartC& root = Parse("Subject: f\n\n" + body);
    RegexC pattern(FromLinePatternText);
    pattern.Compile();
    // Escaping marks each "From " line with or without the pattern and gives ">From there" no
    // second mark. Unescaping takes one mark away. The copies end in a line end even though the
    // body does not.
    struct {
        bool withPattern, escape, unescape;
        std::string out;
    } cases[] = {
        {false, true, false, ">From here\n>From there\n>From a Mon Jan 25 10:00:00 1999\nlast\n"},
        {true, true, false, ">From here\n>From there\n>From a Mon Jan 25 10:00:00 1999\nlast\n"},
        {false, false, true, "From here\nFrom there\nFrom a Mon Jan 25 10:00:00 1999\nlast\n"},
        {false, false, false, body + "\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.out);
        FromLinePattern = c.withPattern ? &pattern : nullptr;
        std::string path = Write("copy", "");
        FILE* out = fopen(path.c_str(), "w");
        ASSERT_TRUE(
            root.Copy(path.c_str(), out, nullptr, false, false, true, c.escape, c.unescape, true));
        fclose(out);
        EXPECT_EQ(ReadFile(path), c.out);
    }
    // The pattern is local to this test, so the global must let go of it before the test ends.
    FromLinePattern = nullptr;
    StringC text;
    // The last argument asks for unescaping; unlike Copy with these arguments, no line end is
    // added.
    ASSERT_TRUE(root.GetText(text, nullptr, false, false, true, true));
    EXPECT_EQ(Str(text), "From here\nFrom there\nFrom a Mon Jan 25 10:00:00 1999\nlast");
    // With this answer from the owner, GetData removes the marks without being asked to.
    message->safeFroms = true;
    text.Clear();
    ASSERT_TRUE(root.GetData(text));
    EXPECT_EQ(Str(text), "From here\nFrom there\nFrom a Mon Jan 25 10:00:00 1999\nlast");
}

TEST_F(MsgPartTest, WriteTypedAddsContentTypeOnlyWhenMissing)
{
    for (std::string headers : {"Subject: s\n", "Content-Type: text/enriched\n"}) {
        SCOPED_TRACE(headers);
        std::string text = headers + "\nbody\n";
        MsgPartC& root = Parse(text);
        std::string path = Write("typed", "");
        FILE* out = fopen(path.c_str(), "w");
        ASSERT_TRUE(root.WriteTyped(path.c_str(), out));
        fclose(out);
        // The added line goes in front of the other fields, and everything after it is the message
        // byte for byte.
        EXPECT_EQ(ReadFile(path), (root.noContentType ? "Content-Type: text/plain\n" : "") + text);
    }
}

TEST_F(MsgPartTest, FileErrorsAreShown)
{
    // A part on its own, without an owning message, must be able to report the error too.
    MsgPartC part;
    part.messageFile = (dir + "/missing").c_str();
    EXPECT_FALSE(part.ScanHeaders());
    EXPECT_EQ(reporter.AllText(),
              "Could not open file: \"" + dir + "/missing\".\nNo such file or directory");
    StringC text;
    // Reading a range fails with a return value as well, so callers need not look at the reporter.
    EXPECT_FALSE(part.ReadRange(text, nullptr, 0, 10, false));
}

TEST_F(MsgPartTest, ParametersAndOffsets)
{
    MsgPartC part;
    // Three calls with the same name, differing in case, leave one entry with the last value.
    part.SetTypeParam("charset", "us-ascii");
    part.SetTypeParam("CHARSET", "US-ASCII");
    part.SetTypeParam("charset", "koi8-r");
    part.SetDispositionParam("filename", "a");
    part.SetExtParam("name", "b");
    EXPECT_EQ(Str(part.typeParams->text), "charset=koi8-r");
    EXPECT_EQ(part.typeParams->next, nullptr);
    // ParamValue searches the three lists one after another, so the caller need not know which
    // header a parameter came from; FindParam looks only in the list it is given.
    EXPECT_EQ(Str(*part.ParamValue("Filename")), "a");
    EXPECT_EQ(Str(*part.ParamValue("name")), "b");
    EXPECT_EQ(part.FindParam("name", part.typeParams), nullptr);

    MsgPartC& root = Parse(kMixed);
    long body = root.child->bodyOffset;
    // Offsets below the root move by the second number. The root's header block gains a line, from
    // 4 to 5, and its byte count must again fit the distance between its offsets.
    root.MoveOffsets(10, 25);
    EXPECT_EQ(root.child->bodyOffset, body + 25);
    EXPECT_EQ(root.headerBytes, root.bodyOffset - root.headerOffset - 1);
    EXPECT_EQ(root.headerLines, 5);
    root.InvalidateSizes();
    // -1 marks a size as unknown, which 0 could not do, since an empty body is a valid result.
    EXPECT_EQ(root.totalBytes, -1);
    EXPECT_EQ(root.bodyLines, -1);
}

}  // namespace
