// The body writer: the forms chosen and asked about, and every body read
// back by Python's email package.
#include "compose/BodyWriterC.h"

#include "compose/SendSettingsC.h"
#include "content/MailIdentityC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/PiecesBody.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Expect = std::vector<std::pair<std::string, std::string>>;

// Answers each question as told and counts the questions.
class ScriptedHost : public SendHostC {
public:
    Answer AskPlain() override
    {
        ++asked;
        return plain;
    }
    Answer AskPlainText() override
    {
        ++asked;
        return plainText;
    }
    Answer Ask8Bit() override
    {
        ++asked;
        return eightBit;
    }
    // Ok accepts the plain form, Extra turns the message into MIME and Cancel makes WriteBody
    // return false.
    Answer plain = Answer::Ok, plainText = Answer::Ok, eightBit = Answer::Ok;
    int asked = 0;
};

// Runs BodyWriterC over a body made of pieces and joins its header lines and body file into one
// message file, which Check hands to the Python parser. Settings, composition, body and host
// persist between Write calls within a test, so a test that writes again must reset what it does
// not want carried over.
class BodyWriterTest : public TempDirTest {
protected:
    BodyWriterTest() : TempDirTest("bodywriter") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        setenv("TMPDIR", dir.c_str(), 1);
        // Only a pointer to the fixture's settings is installed, so TearDown has to clear it
        // before the fixture is destroyed.
        Installed<SendSettingsC>::Set(&settings);
        TheMailIdentity().domain = "example.org";
    }
    void TearDown() override
    {
        Installed<SendSettingsC>::Set(nullptr);
        unsetenv("TMPDIR");
        TempDirTest::TearDown();
    }

    // Writes the body; the message is the header lines, the body lines,
    // an empty line and the body file.
    bool Write(MessageForm& form, bool saving = false)
    {
        // Some tests call Write repeatedly; emptying both lists keeps the header lines of an
        // earlier body out of the next comparison.
        headers.RemoveAll();
        bodyHeaders.RemoveAll();
        std::string file = Fresh("body");
        // A fresh writer for each call keeps its internal state from reaching the next body.
        BodyWriterC writer(composition, body, host, recipients);
        bool ok = writer.WriteBody(file.c_str(), headers, bodyHeaders, form, saving);
        std::string text;
        for (unsigned i = 0; i < headers.count; ++i)
            text += Text(*headers[i]);
        for (unsigned i = 0; i < bodyHeaders.count; ++i)
            text += Text(*bodyHeaders[i]);
        // The base class is named because this class's own Write hides it. The header lines bring
        // their own newlines, so the single "\n" added here is the empty line that ends the header
        // block. The message is put together even when WriteBody failed, so callers must look at
        // the result first.
        message = TempDirTest::Write("msg", "MIME-Version: 1.0\n" + text + "\n" + Read(file));
        return ok;
    }
    // An empty string means that every expectation held; otherwise the text tells the differences.
    std::string Check(const Expect& expect) { return MimeMismatches(dir, message, expect); }

    std::string BodyLines() const
    {
        std::string out;
        for (unsigned i = 0; i < bodyHeaders.count; ++i)
            out += Text(*bodyHeaders[i]);
        return out;
    }

    SendSettingsC settings;
    CompositionC composition;
    PiecesBody body;
    ScriptedHost host;
    StringListC recipients;
    StringListC headers, bodyHeaders;
    std::string message;
    CapturingReporter reports;
};

TEST_F(BodyWriterTest, SingleTextPartsAndTheirCharset)
{
    composition.mime = true;
    body.AddText("plain ascii text\n");
    MessageForm form;
    ASSERT_TRUE(Write(form));
    EXPECT_EQ(form, MessageForm::Mime);
    EXPECT_EQ(BodyLines(), "Content-Type: text/plain\n");
    EXPECT_EQ(Read(Path("body")), "plain ascii text\n");

    // The configured charset is named in the label even though the text is pure ASCII; with the
    // default settings the label had no charset parameter.
    settings.charset = "iso-8859-1";
    ASSERT_TRUE(Write(form));
    EXPECT_EQ(BodyLines(), "Content-Type: text/plain; charset=\"iso-8859-1\"\n");
}

// The body is UTF-8; it goes out in the composition charset when that
// holds every character, else as utf-8, and the label says which.
TEST_F(BodyWriterTest, EightBitMatrix)
{
    // The same words in two encodings: é is the two bytes C3 A9 in UTF-8 and the single byte E9 in
    // iso-8859-1. The third text adds U+2615, which neither iso-8859-1 nor iso-8859-15 can hold,
    // so those rows must fall back to utf-8.
    const std::string text = "caf\xc3\xa9 cr\xc3\xa8me\n";
    const std::string latin = "caf\xe9 cr\xe8me\n";
    const std::string beyond = "caf\xc3\xa9 \xe2\x98\x95\n";
    // The question is expected only for a plain message with confirm set and an encoding other
    // than "8-bit". The bytes column is the body after transfer decoding: with iso-8859-1
    // configured, "caf\xc3\xa9" must come back as "caf\xe9", while under us-ascii it stays UTF-8
    // and is labelled so.
    struct Case {
        const char* name;
        bool mime;
        bool confirm;
        Answer answer;
        const char* encoding;
        const char* configured;
        std::string body;
        MessageForm form;
        int asked;
        std::string cte;
        std::string charset;
        std::string bytes;
    } cases[] = {
        {"plain, asked, OK", false, true, Answer::Ok, "quoted-printable", "us-ascii", text,
         MessageForm::Plain, 1, "8bit", "utf-8", text},
        {"plain, not asked", false, false, Answer::Ok, "quoted-printable", "us-ascii", text,
         MessageForm::Plain, 0, "8bit", "utf-8", text},
        {"plain, 8-bit encoding", false, true, Answer::Ok, "8-bit", "iso-8859-1", text,
         MessageForm::Plain, 0, "8bit", "iso-8859-1", latin},
        {"plain, made MIME", false, true, Answer::Extra, "quoted-printable", "us-ascii", text,
         MessageForm::Mime, 1, "quoted-printable", "utf-8", text},
        {"MIME, quoted-printable", true, true, Answer::Ok, "quoted-printable", "iso-8859-1", text,
         MessageForm::Mime, 0, "quoted-printable", "iso-8859-1", latin},
        {"MIME, 8bit", true, true, Answer::Ok, "8-bit", "us-ascii", text, MessageForm::Mime, 0,
         "8bit", "utf-8", text},
        {"MIME, beyond the charset", true, true, Answer::Ok, "quoted-printable", "iso-8859-1",
         beyond, MessageForm::Mime, 0, "quoted-printable", "utf-8", beyond},
        {"plain, beyond the charset", false, false, Answer::Ok, "quoted-printable",
         "iso-8859-15", beyond, MessageForm::Plain, 0, "8bit", "utf-8", beyond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets every input again, and clears the question count and the pieces, so the
        // rows do not depend on their order.
        composition.mime = c.mime;
        settings.confirm8BitPlain = c.confirm;
        settings.bodyEncoding = c.encoding;
        settings.charset = c.configured;
        host.eightBit = c.answer;
        host.asked = 0;
        body.pieces.clear();
        body.AddText(c.body);
        MessageForm form;
        ASSERT_TRUE(Write(form));
        EXPECT_EQ(form, c.form);
        EXPECT_EQ(host.asked, c.asked);
        // The expected bytes go into a file because a payload expectation beginning with "@" names
        // a file to compare with.
        std::string want = TempDirTest::Write("want", c.bytes);
        EXPECT_EQ(Check({{"cte", c.cte},
                         {"param:charset", c.charset},
                         {"payload", "@" + want},
                         {"defects", ""}}),
                  "")
            << Read(message);
    }
    // The loop leaves the last row's settings behind, so the ones that lead to the question are
    // set again. The body is still that row's non-ASCII text, without which there would be nothing
    // to ask about.
    settings.charset = "us-ascii";
    host.eightBit = Answer::Cancel;
    composition.mime = false;
    settings.confirm8BitPlain = true;
    settings.bodyEncoding = "quoted-printable";
    MessageForm form;
    EXPECT_FALSE(Write(form));
}

TEST_F(BodyWriterTest, MixedBodyWithAnAttachment)
{
    // The length is passed because the data holds a zero byte, at which a plain C string would
    // end. The 15 takes in the 14 bytes written out and the literal's own terminating zero.
    std::string gif = TempDirTest::Write("pic.gif", std::string("GIF89a\x01\x02\xff\x00 end", 15));
    SendPartC part;
    PartDescriptionC d;
    d.fileName = gif.c_str();
    d.type = "image/gif";
    d.encoding = ENC_BASE64;
    d.outputFileName = "pic.gif";
    ASSERT_TRUE(part.SetFromDescription(d));
    composition.mime = true;
    settings.nonMimeString = "This is a MIME message.";
    body.AddText("before\n");
    body.AddPart(&part);
    body.AddText("after \xc3\xa9\n");
    MessageForm form;
    ASSERT_TRUE(Write(form));
    EXPECT_EQ(Check({{"type", "multipart/mixed"},
                     {"parts", "text/plain,image/gif,text/plain"},
                     {"0.text", "before\n"},
                     {"1.payload", "@" + gif},
                     {"1.filename", "pic.gif"},
                     {"2.text", "after \xc3\xa9\n"},
                     {"2.param:charset", "utf-8"},
                     {"defects", ""}}),
              "")
        << Read(message);
    // The first empty line ends the headers, so the position two past it is the first byte of the
    // body; the notice for non-MIME readers must stand exactly there, ahead of the first boundary.
    EXPECT_EQ(Read(message).find("This is a MIME message.\n"), Read(message).find("\n\n") + 2);

    // The body now holds nothing but the image, yet a text/plain part is still expected in front
    // of it.
    composition.mimeAlternative = true;
    body.pieces.clear();
    body.AddPart(&part);
    ASSERT_TRUE(Write(form));
    EXPECT_EQ(form, MessageForm::Alternative);
    EXPECT_EQ(Check({{"type", "multipart/alternative"},
                     {"parts", "text/plain,image/gif"},
                     {"1.payload", "@" + gif},
                     {"defects", ""}}),
              "")
        << Read(message);
}

TEST_F(BodyWriterTest, QuestionsAboutThePlainForm)
{
    // Markup in a body that would go out plain raises two questions. Answering Extra to the first
    // gives MIME but does not skip the second, hence the count of 2.
    body.markup = true;
    body.AddText("rich\n");
    host.plain = Answer::Extra;
    MessageForm form;
    ASSERT_TRUE(Write(form));
    EXPECT_EQ(form, MessageForm::Mime);
    EXPECT_EQ(host.asked, 2) << "plain, then plain text";
    host.plain = Answer::Cancel;
    EXPECT_FALSE(Write(form));
    // The host would still answer Cancel, so a successful write proves that the question was not
    // asked at all rather than answered kindly.
    settings.confirmSendPlain = false;
    host.asked = 0;
    ASSERT_TRUE(Write(form));
    EXPECT_EQ(form, MessageForm::Plain);
    EXPECT_EQ(host.asked, 0);
}

TEST_F(BodyWriterTest, CommentReport)
{
    // A comment report becomes multipart although composition.mime is not set here. Its first part
    // is built from the composition's category and subject, and a severity left unset is written
    // as "none".
    composition.kind = SendKind::Comment;
    composition.subject = "It breaks";
    composition.category = "bug";
    body.AddText("details\n");
    MessageForm form;
    ASSERT_TRUE(Write(form));
    EXPECT_EQ(Check({{"type", "multipart/mixed"},
                     {"parts", "text/enriched,text/enriched"},
                     {"0.description", "Comment Info"},
                     {"defects", ""}}),
              "")
        << Read(message);
    // The search runs over the raw message, so the info part must go out readable. Line ends are
    // doubled because text/enriched shows a single newline as a blank and a pair as one line
    // break.
    EXPECT_NE(Read(message).find(
                  "Category:\tbug\n\nSeverity:\tnone\n\nAbstract:\t<fixed>It breaks</fixed>"),
              std::string::npos);
}

}  // namespace
