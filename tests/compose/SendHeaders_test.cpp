// The outgoing header block: order, replacement, resends, the guard against
// lines that end early or add lines, and encoded words, read back by
// Python's email package.
#include "compose/SendHeaders.h"

#include "compose/HeaderLines.h"
#include "compose/SendSettingsC.h"
#include "content/MailIdentityC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

using Expect = std::vector<std::pair<std::string, std::string>>;

// Gives the names in list order and as they are spelled in the list, so one expected string checks
// order, case and repeats.
std::string Names(const StringListC& list)
{
    std::string out;
    for (unsigned i = 0; i < list.count; ++i) {
        std::string line = Text(*list[i]);
        out += line.substr(0, line.find(':')) + " ";
    }
    return out;
}

// Holds everything one build needs: the composition is parsed into recipients, and both go to
// BuildHeaders, which fills the two lists. The composition and the settings last from one build to
// the next within a test, so a test changes only what differs and must reset what should not carry
// over.
class SendHeadersTest : public TempDirTest {
protected:
    SendHeadersTest() : TempDirTest("sendheaders") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        Installed<SendSettingsC>::Set(&settings);
    }
    void TearDown() override
    {
        Installed<SendSettingsC>::Set(nullptr);
        TempDirTest::TearDown();
    }

    // The parse must come first, as BuildHeaders takes its recipients. A false result can come
    // from either step and means that the send is refused.
    bool Build()
    {
        headers.RemoveAll();
        bodyHeaders.RemoveAll();
        if (!recipients.ParseAddresses(composition, host))
            return false;
        return BuildHeaders(composition, recipients, host, headers, bodyHeaders);
    }

    // The header list, the body lines and a body as a message file.
    std::string Message()
    {
        // The lines in both lists end in their own newline, so the single one put before the body
        // makes the empty line that closes the headers.
        std::string text;
        for (unsigned i = 0; i < headers.count; ++i)
            text += Text(*headers[i]);
        for (unsigned i = 0; i < bodyHeaders.count; ++i)
            text += Text(*bodyHeaders[i]);
        return Write("msg", text + "\nbody\n");
    }

    SendSettingsC settings;
    CompositionC composition;
    RecipientsC recipients;
    SendHostC host;
    StringListC headers, bodyHeaders;
    CapturingReporter reports;
};

TEST_F(SendHeadersTest, OrderOfANewMessageAndOfAReply)
{
    composition.to = "a@example.org";
    composition.cc = "c@example.org";
    composition.ccShown = true;
    composition.subject = "Hello";
    composition
        .other = "X-Face: abc\n  def\nSubject: from other\nBcc: hidden@example.org\nStatus: RO";
    composition.otherShown = true;
    ASSERT_TRUE(Build());
    // The Subject typed in Other replaces the field's "Hello" and stands where the Other lines go,
    // after X-Face. Bcc and Status are left out of the block.
    EXPECT_EQ(Names(headers),
              "Date From Message-ID To Cc X-Face Subject X-Mailer MIME-Version ");
    // The fold typed by hand is taken out and its two blanks stay.
    EXPECT_EQ(Text(*headers[5]), "X-Face: abc  def\n");
    EXPECT_EQ(Text(*headers[7]), "X-Mailer: Quorvel 1.3.3-990123-linux\n");
    EXPECT_EQ(Names(bodyHeaders), "Content-Type ");

    // The lower-case "to" takes over from the To field, so the line moves behind Cc. Content-Type
    // describes the body and therefore goes to the body lines, where it replaces the default one.
    composition.kind = SendKind::Reply;
    composition.inReplyTo = "<id@example.org>";
    composition.other = "to: other@example.org\nContent-Type: text/html";
    settings.xMailerTagLine = "tag";
    ASSERT_TRUE(Build());
    EXPECT_EQ(Names(headers),
              "Date From Message-ID Cc to Subject In-Reply-To X-Mailer MIME-Version ");
    EXPECT_EQ(Text(*headers[7]), "X-Mailer: Quorvel 1.3.3-990123-linux tag\n");
    EXPECT_EQ(Names(bodyHeaders), "Content-Type ");
    EXPECT_EQ(Text(*bodyHeaders[0]), "Content-Type: text/html\n");
    // The fields and the Other text name three addresses, yet the count is two: a second To line
    // does not simply add a recipient.
    ASSERT_EQ(recipients.recipients.count, 2u);
}

// A reply's References carry the parent's thread and id, folded as a
// header line must be; a new message has none.
TEST_F(SendHeadersTest, AReplyReferencesItsThread)
{
    composition.to = "a@example.org";
    composition.subject = "Hello";
    composition.kind = SendKind::Reply;
    composition.inReplyTo = composition.parentMessageId = "<parent@example.org>";
    std::string thread;
    // An id with its blank takes 41 characters, so six of them make 246 and the line has to fold.
    for (int i = 1; i <= 6; ++i)
        thread += "<message-" + std::to_string(i) + "-of-a-long-thread@example.org> ";
    composition.parentReferences = thread.c_str();
    ASSERT_TRUE(Build());
    EXPECT_EQ(Names(headers),
              "Date From Message-ID To Subject In-Reply-To References X-Mailer MIME-Version ");
    std::string line = Text(*headers[6]);
    std::string unfolded;
    size_t start = 0;
    // Joins the lines without their newlines. The blank at which a line was folded begins the next
    // one, so this gives back the unfolded text.
    for (size_t end; (end = line.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 78u) << line;
        unfolded += line.substr(start, end - start);
    }
    EXPECT_EQ(unfolded, "References: " + thread + "<parent@example.org>");

    // The parent's ids are still set, so it is the kind alone that keeps In-Reply-To and
    // References out.
    composition.kind = SendKind::New;
    ASSERT_TRUE(Build());
    EXPECT_EQ(Names(headers), "Date From Message-ID To Subject X-Mailer MIME-Version ");
}

// Every message names its sender and has an id of its own; the Other
// text's lines take their place.
TEST_F(SendHeadersTest, OwnFromAndMessageIdUnlessTheOtherLinesHoldThem)
{
    MailIdentityC& me = TheMailIdentity();
    // The identity is one object shared by the whole process, so a copy is kept here and put back
    // at the end.
    const MailIdentityC kept = me;
    const struct {
        const char* fullName;
        const char* domain;
        const char* userAtHost;
        const char* from;
        const char* site;
    } cases[] = {
        {"Kim Lee", "example.org", "kim@mailhost", "From: Kim Lee <kim@example.org>\n",
         "@example.org>"},
        {"", "", "kim@mailhost", "From: kim@mailhost\n", "@mailhost>"},
        {"Lee, Kim", "", "", "From: \"Lee, Kim\" <kim@localhost>\n", "@localhost>"},
    };
    composition.to = "a@example.org";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        me.userName = "kim";
        me.domain = c.domain;
        me.userAtHost = c.userAtHost;
        settings.fullName = c.fullName;
        headers.RemoveAll();
        ASSERT_TRUE(Build());
        EXPECT_EQ(Text(*headers[1]), c.from);
        std::string id = Text(*headers[2]);
        // Searching backwards from position 0 can match only at the start, so this tests what the
        // line begins with.
        EXPECT_EQ(id.rfind("Message-ID: <", 0), 0u) << id;
        EXPECT_NE(id.find(std::string(c.site) + "\n"), std::string::npos) << id;
    }
    composition.other = "from: Me <me@else.org>\nMessage-Id: <mine@else.org>";
    composition.otherShown = true;
    headers.RemoveAll();
    ASSERT_TRUE(Build());
    // The typed lines stand among the Other lines, after To, and no From or Message-ID is
    // generated beside them.
    EXPECT_EQ(Names(headers), "Date To from Message-Id X-Mailer MIME-Version ");
    me = kept;
}

// Lines past 78 characters fold at white space, address lines between
// addresses, and no line passes 998 octets; unfolded, the value is what
// was given (RFC 5322, 2.1.1 and 2.2.3).
TEST_F(SendHeadersTest, LongLinesFoldAtWhiteSpace)
{
    std::string to = "To: ";
    for (int i = 0; i < 40; ++i)
        to += (i ? ", " : "") + std::string("\"Person ") + std::to_string(i) + "\" <p" +
              std::to_string(i) + "@example.org>";
    std::string words = "Subject:";
    for (int i = 0; i < 100; ++i)
        words += " word" + std::to_string(i);
    // limit is the longest line allowed for the case: 14 is "Subject: short" unfolded, and 99 is
    // the 9 characters of "Subject: " plus a word of 90 that offers no white space to fold at.
    const struct {
        std::string line;
        size_t limit;
        bool betweenAddresses;
    } cases[] = {
        {"Subject: short", 14, false},
        {words, 78, false},
        {to, 78, true},
        {"X-Token: " + std::string(2500, 't'), 998, false},
        {"Subject: " + std::string(90, 'a') + " b", 99, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 30));
        StringListC list;
        ASSERT_TRUE(AddHeaderLine(c.line.c_str(), list, false));
        std::string folded = Text(*list[0]);
        size_t longest = 0, start = 0;
        std::string unfolded;
        for (size_t end; (end = folded.find('\n', start)) != std::string::npos; start = end + 1) {
            longest = std::max(longest, end - start);
            // From the second line on, start - 1 is the newline before it and start - 2 the last
            // character of the line above, which must be the comma between two addresses.
            if (c.betweenAddresses && start > 0) {
                EXPECT_EQ(folded[start - 2], ',') << folded;
            }
            unfolded += folded.substr(start, end - start);
        }
        EXPECT_LE(longest, c.limit) << folded;
        // The token of 2500 letters has no white space and must be broken inside the word, so
        // joining its lines need not give the text back.
        if (c.limit < 998) {
            EXPECT_EQ(unfolded, c.line);
        }
    }
}

TEST_F(SendHeadersTest, ResendGetsResentLinesOnly)
{
    composition.kind = SendKind::Resend;
    composition.to = "new@example.org";
    composition.subject = "kept out";
    composition.other = "From: me@example.org\nX-Face: abc\ncc: c@example.org";
    composition.otherShown = true;
    ASSERT_TRUE(Build());
    // The message being resent has headers of its own, so the composition's Subject and X-Face
    // stay out and the typed From goes in as Resent-From.
    EXPECT_EQ(Names(headers), "Resent-Date Resent-To Resent-Cc Resent-From Resent-cc ");
    EXPECT_EQ(bodyHeaders.count, 0u);
}

// Without a From line of his own the resent block names the user.
TEST_F(SendHeadersTest, AResendNamesTheUserAsResentFrom)
{
    composition.kind = SendKind::Resend;
    composition.to = "new@example.org";
    ASSERT_TRUE(Build());
    // Here the generated line stands right after the date; in the test above the typed one comes
    // after the address lines.
    EXPECT_EQ(Names(headers), "Resent-Date Resent-From Resent-To ");
    EXPECT_NE(Text(*headers[1]).find("Resent-From: "), std::string::npos) << Text(*headers[1]);
    EXPECT_NE(Text(*headers[1]).find("@"), std::string::npos) << Text(*headers[1]);
}

TEST_F(SendHeadersTest, ReplacementIgnoresCaseAndRefusesDuplicates)
{
    StringListC list;
    // With false as the last argument a line replaces the one of the same name and goes to the
    // end: "date: two" removes "Date: one" and lands behind X-A. With true, names may repeat, as
    // Received does, but a line equal to one in the list is not added again, and the call still
    // returns true.
    ASSERT_TRUE(AddHeaderLine("Date: one", list, false));
    ASSERT_TRUE(AddHeaderLine("X-A: 1", list, false));
    ASSERT_TRUE(AddHeaderLine("date: two", list, false));
    ASSERT_TRUE(AddHeaderLine("X-A: 1\n", list, true));
    EXPECT_EQ(Names(list), "X-A date ");
    ASSERT_TRUE(AddHeaderLine("Received: a", list, true));
    ASSERT_TRUE(AddHeaderLine("Received: b", list, true));
    EXPECT_EQ(Names(list), "X-A date Received Received ");
}

TEST_F(SendHeadersTest, NoFieldTextAddsOrEndsAHeaderLine)
{
    // In the subject CR and LF each turn into a blank, so CR LF twice gives the four blanks in "a
    // body text". In the Other lines a lone CR is dropped, and a line starting with white space
    // continues the one before it.
    struct Case {
        const char* name;
        const char* subject;
        const char* other;
        Expect expect;
    } cases[] = {
        {"line feed in the subject",
         "a\nBcc: victim@example.org",
         "",
         {{"count:Bcc", "0"}, {"header:Subject", "a Bcc: victim@example.org"}}},
        {"CR LF and an empty line",
         "a\r\n\r\nbody text",
         "",
         {{"count:Subject", "1"}, {"header:Subject", "a    body text"}, {"text", "body\n"}}},
        {"encoded line feed",
         "=?us-ascii?Q?a=0D=0ABcc=3A_v@x?=",
         "",
         {{"count:Bcc", "0"}, {"count:Subject", "1"}}},
        {"other line folded by hand",
         "s",
         "X-A: 1\nX-B: 2\n\n\nX-C: 3\r\n  more",
         {{"header:X-C", "3  more"}, {"count:X-B", "1"}, {"text", "body\n"}}},
        {"CR inside a value", "s", "X-A: a\rb", {{"header:X-A", "ab"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        composition.to = "a@example.org";
        composition.subject = c.subject;
        composition.other = c.other;
        composition.otherShown = true;
        ASSERT_TRUE(Build());
        Expect expect = c.expect;
        // For all rows the parser must also find nothing malformed and exactly one To line, which
        // an injected or cut line would upset.
        expect.push_back({"defects", ""});
        expect.push_back({"count:To", "1"});
        EXPECT_EQ(MimeMismatches(dir, Message(), expect), "") << Read(Path("msg"));
    }
}

TEST_F(SendHeadersTest, OtherLinesWithoutANameRefuseTheSend)
{
    // The last entry shows that one bad line refuses the send even when a good line comes before
    // it.
    for (const char* other : {"no colon here", "Bad Name: x", ": empty name", "X-A: 1\nplain"}) {
        SCOPED_TRACE(other);
        reports.Clear();
        composition.to = "a@example.org";
        composition.other = other;
        composition.otherShown = true;
        EXPECT_FALSE(Build());
        EXPECT_NE(reports.AllText().find("Header line without a name: "), std::string::npos);
    }
    // This kind needs a subject, and one made of white space counts as none. The exact comparison
    // also shows that no other report is made.
    composition.kind = SendKind::Comment;
    composition.other = "";
    composition.subject = " \n";
    reports.Clear();
    EXPECT_FALSE(Build());
    EXPECT_EQ(reports.AllText(), "Please enter a subject");
}

std::string Repeated(const std::string& text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// The text is UTF-8; each phrase goes out in the composition charset when
// it holds every character, else in utf-8, whose characters are never cut
// between two words.
TEST_F(SendHeadersTest, EncodedWordsDecodeBack)
{
    // The first two characters exist in iso-8859-1 and the third does not, which is what moves the
    // later rows to utf-8 under the same setting.
    const std::string e = "\xc3\xa9", u = "\xc3\xbc", cup = "\xe2\x98\x95";
    struct Case {
        const char* encoding;
        const char* charset;
        std::string to;
        std::string subject;
        Expect expect;
        const char* word;  // what every encoded word begins with
    } cases[] = {
        {"Q",
         "iso-8859-1",
         "Ren" + e + " Dupont <rene@example.org>",
         "caf" + e + " au lait",
         {{"header:Subject", "caf" + e + " au lait"},
          {"names:To", "Ren" + e + " Dupont"},
          {"addresses:To", "rene@example.org"}},
         "=?iso-8859-1?Q?"},
        {"B",
         "iso-8859-1",
         "\"M" + u + "ller, Hans\" <h@example.org>, plain@example.org (Pl" + u + "in)",
         u,
         {{"header:Subject", u},
          {"names:To", "M" + u + "ller, Hans,"},
          {"addresses:To", "h@example.org,plain@example.org"}},
         "=?iso-8859-1?B?"},
        {"Q",
         "iso-8859-1",
         "a@example.org",
         Repeated(e, 600),
         // 76 octets a line; only the first word stands beside "Subject: ".
         {{"maxline", "83"}, {"header:Subject", Repeated(e, 600)}},
         "=?iso-8859-1?Q?"},
        {"Q",
         "us-ascii",
         "Jos" + e + " <jose@example.org>",
         "caf" + e,
         {{"header:Subject", "caf" + e}, {"names:To", "Jos" + e}},
         "=?utf-8?Q?"},
        {"Q",
         "iso-8859-1",
         "a@example.org",
         Repeated("a" + cup, 100),
         {{"header:Subject", Repeated("a" + cup, 100)}},
         "=?utf-8?Q?"},
        {"B",
         "iso-8859-1",
         "a@example.org",
         Repeated(cup + "b", 100),
         {{"header:Subject", Repeated(cup + "b", 100)}},
         "=?utf-8?B?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        settings.headerEncoding = c.encoding;
        settings.charset = c.charset;
        composition.to = c.to.c_str();
        composition.subject = c.subject.c_str();
        composition.other = "";
        ASSERT_TRUE(Build());
        Expect expect = c.expect;
        expect.push_back({"defects", ""});
        std::string file = Message();
        EXPECT_EQ(MimeMismatches(dir, file, expect), "") << Read(file);
        std::string text = Read(file);
        // A word opens with "=?" and a letter; "=?=" ends a word after padding.
        for (size_t at = text.find("=?"); at != std::string::npos; at = text.find("=?", at + 2)) {
            // Raw bytes above 127 may be negative as char, and isalpha is defined only for
            // unsigned char values and EOF.
            if (std::isalpha(static_cast<unsigned char>(text[at + 2]))) {
                // Compares just the length of the prefix, which fixes the charset and the encoding
                // letter; the content of the word is left to the decoding check above.
                EXPECT_EQ(text.compare(at, CharSpanC(c.word).length, c.word), 0)
                    << text.substr(at);
            }
        }
    }

    // With "none" the UTF-8 bytes go out as they are, although the charset is still iso-8859-1
    // from the last row.
    settings.headerEncoding = "none";
    composition.subject = ("caf" + e).c_str();
    ASSERT_TRUE(Build());
    EXPECT_NE(Read(Message()).find("Subject: caf" + e + "\n"), std::string::npos);
}

}  // namespace
