// Replies, forwards and resends set up from fixture messages: the fields,
// the kind, the referenced messages, the body's pieces, and the resend
// copies; a reply to a multipart/alternative mail goes out as the reply.
#include "tests/support/SendWinFixture.h"

#include "content/MailIdentityC.h"
#include "prefs/ReplyPrefC.h"
#include "tests/support/Screenshot.h"
#include "windows/SendBodyC.h"

#include <sys/stat.h>

namespace {

const char* const plainMessage = "From: Ann Example <ann@example.org>\n"
                                 "To: bob@example.org\n"
                                 "Subject: Lunch\n"
                                 "Message-Id: <1@example.org>\n"
                                 "\n"
                                 "Shall we meet at noon?\n";

// Holds one text part and one attachment, so quoting it gives both text and a single icon. Its
// subject already carries "Re:", which lets a reply show how the prefix is counted.
const char* const mimeMessage = "From: carl@example.org\n"
                                "To: bob@example.org\n"
                                "Subject: Re: Report\n"
                                "MIME-Version: 1.0\n"
                                "Content-Type: multipart/mixed; boundary=\"b1\"\n"
                                "\n"
                                "--b1\n"
                                "Content-Type: text/plain\n"
                                "\n"
                                "The report is attached.\n"
                                "--b1\n"
                                "Content-Type: application/octet-stream; name=\"report.bin\"\n"
                                "Content-Transfer-Encoding: base64\n"
                                "\n"
                                "AAECAwQF\n"
                                "--b1--\n";

// Both alternatives say the same, but the tags in the HTML one break up the sentence. "Come to
// the" appears in both, so finding it twice in a reply means that both were quoted.
const char* const alternativeMessage = "From: dora@example.org\n"
                                       "To: bob@example.org\n"
                                       "Subject: Party\n"
                                       "MIME-Version: 1.0\n"
                                       "Content-Type: multipart/alternative; boundary=\"alt\"\n"
                                       "\n"
                                       "--alt\n"
                                       "Content-Type: text/plain\n"
                                       "\n"
                                       "Come to the party on Friday.\n"
                                       "--alt\n"
                                       "Content-Type: text/html\n"
                                       "\n"
                                       "<p>Come to the <b>party</b> on Friday.</p>\n"
                                       "--alt--\n";

class SendSetupTest : public SendWinTest {
protected:
    // Counts every graphic in the body, of whatever class. The cast to int avoids comparing signed
    // with unsigned in the tests.
    static int Icons(SendWinC* w) { return static_cast<int>(w->BodyText()->Graphics().Size()); }
};

TEST_F(SendSetupTest, RepliesFillTheFields)
{
    // Must be the same name as the one put into the last message below, as it tells the reply
    // which recipient to leave out.
    TheMailIdentity().userName = "bobby";
    std::string me = "bobby";
    struct CaseC {
        const char* what;
        std::string message;
        bool toAll;
        const char* to;
        const char* cc;
        const char* subject;
    };
    // An absent subject stays empty instead of becoming a bare "Re:". Reply-To takes precedence
    // over From. A prefix is counted up with its spelling kept: "Re[9]:" becomes "Re[10]:" and
    // "RE:" becomes "RE[2]:". In a reply to all, the sender goes to To and the other recipients to
    // Cc: bob, named in both To and Cc, is listed once, and bobby is dropped although bob, a
    // shorter form of that name, stays.
    const CaseC cases[] = {
        {"plain", plainMessage, false, "ann@example.org", "", "Re: Lunch"},
        {"no subject", "From: ann@example.org\n\nHello\n", false, "ann@example.org", "", ""},
        {"reply-to", "From: ann@example.org\nReply-To: list@example.org\nSubject: Re[9]: x\n\nHi\n",
         false, "list@example.org", "", "Re[10]: x"},
        {"to all without me",
         "From: ann@example.org\nTo: bob@example.org, " + me + "\nCc: bob@example.org, " + me +
             ", eve@example.org\nSubject: RE: x\n\nHi\n",
         true, "ann@example.org", "bob@example.org, eve@example.org", "RE[2]: x"},
    };
    ReplyPrefs().removeMeFromReply = true;
    ReplyPrefs().stripComments = true;
    int n = 0;
    for (const CaseC& c : cases) {
        SendWinC* w = NewWindow();
        MsgC* message = Message("m" + std::to_string(n++), c.message);
        w->Reply(message, c.toAll, false);
        EXPECT_TRUE(w->IsReply()) << c.what;
        EXPECT_TRUE(w->IsShown()) << c.what;
        // A new reply counts as modified from the start, before the user has typed anything.
        EXPECT_TRUE(w->modified) << c.what;
        ASSERT_EQ(w->Private()->referencedMessages.Size(), 1u) << c.what;
        // Compares pointers: the window refers to the message itself and not to a copy.
        EXPECT_EQ(w->Private()->referencedMessages[0], message) << c.what;
        EXPECT_EQ(Text(Field(w, HeaderRow::To)), c.to) << c.what;
        EXPECT_EQ(Text(Field(w, HeaderRow::Cc)), c.cc) << c.what;
        EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), c.subject) << c.what;
        // The row is expected when the reply has a Cc, or else when the preference asks for it.
        EXPECT_EQ(w->showCc, *c.cc != '\0' || SendPrefs().composeShowCc) << c.what;
    }
    // The preferences are shared, so this one must not stay on for tests that follow.
    ReplyPrefs().removeMeFromReply = false;
}

TEST_F(SendSetupTest, QuotedRepliesHoldTheTextAndIcons)
{
    SendWinC* w = NewWindow();
    // The last argument asks for the original to be quoted; the field test above passes false
    // there.
    w->Reply(Message("plain", plainMessage), false, true);
    std::string body = Text(w->BodyText());
    EXPECT_NE(body.find("wrote:\n"), std::string::npos) << body;
    EXPECT_NE(body.find("Shall we meet at noon?"), std::string::npos) << body;
    EXPECT_EQ(Icons(w), 0);
    std::string enriched = Text(w->BodyText(), RichForm::Enriched);
    // The enriched form shows what the plain text cannot: the quotation is marked as an excerpt,
    // and the mark stands directly before the quoted words.
    EXPECT_NE(enriched.find("<Excerpt>Shall we meet at noon?"), std::string::npos) << enriched;

    SendWinC* mime = NewWindow();
    mime->Reply(Message("mime", mimeMessage), false, true);
    EXPECT_NE(Text(mime->BodyText()).find("The report is attached."), std::string::npos);
    EXPECT_EQ(Icons(mime), 1);
    EXPECT_EQ(Text(Field(mime, HeaderRow::Subject)), "Re[2]: Report");
    SaveScreenshot("sendwin-reply");
}

TEST_F(SendSetupTest, ForwardsAsTextAndAsAttachment)
{
    // The order matters, as the subject of the forward comes from the first message in the list.
    MsgListC two;
    two.Append(Message("m1", plainMessage));
    two.Append(Message("m2", mimeMessage));
    SendWinC* text = NewWindow();
    text->Forward(two, false);
    EXPECT_TRUE(text->IsForward());
    EXPECT_EQ(text->Private()->referencedMessages.Size(), 2u);
    EXPECT_EQ(Text(Field(text, HeaderRow::Subject)), "Lunch (fwd)");
    EXPECT_EQ(Text(Field(text, HeaderRow::To)), "");
    std::string body = Text(text->BodyText());
    // The second search starts one character after the first match, so it succeeds only if each of
    // the two messages has its own opening line.
    size_t first = body.find(">>>>> Forwarded message from");
    ASSERT_NE(first, std::string::npos) << body;
    EXPECT_NE(body.find(">>>>> Forwarded message from", first + 1), std::string::npos) << body;
    EXPECT_NE(body.find("Shall we meet at noon?"), std::string::npos);
    EXPECT_EQ(Icons(text), 1);  // the second message's attachment

    SendWinC* attached = NewWindow();
    attached->Forward(two, true);
    // As attachments, each message is one icon. The file inside the second message stays within it
    // and is not counted, unlike in the forward as text.
    EXPECT_EQ(Icons(attached), 2);
    SaveScreenshot("sendwin-forward");
}

// The default end line shows "<<<<<": ten "<" as text/enriched.
TEST_F(SendSetupTest, ForwardEndLineKeepsItsAngleBrackets)
{
    // The two rounds need different file names, because both messages are written within one test.
    for (bool asAttachment : {false, true}) {
        MsgListC one;
        one.Append(Message(asAttachment ? "e2" : "e1", plainMessage));
        SendWinC* w = NewWindow();
        w->Forward(one, asAttachment);
        std::string body = Text(w->BodyText());
        // The line break in front fixes the number of brackets: the line must start with exactly
        // five. An escape read wrongly would change the number or swallow text as a tag.
        EXPECT_NE(body.find("\n<<<<< End forwarded message"), std::string::npos)
            << asAttachment << body;
    }
}

TEST_F(SendSetupTest, ForwardedTextKeepsTheChosenHeaderLines)
{
    struct CaseC {
        bool all, none;
        bool messageId, subject;
    };
    // Both switches are set in each case, so nothing is left over from the one before. Message-Id
    // stands for the lines that only a full header shows, Subject for the common ones.
    const CaseC cases[] = {{true, false, true, true}, {false, true, false, false}};
    int n = 0;
    for (const CaseC& c : cases) {
        ReplyPrefs().forwardAllHeaders = c.all;
        ReplyPrefs().forwardNoHeaders = c.none;
        MsgListC one;
        one.Append(Message("f" + std::to_string(n++), plainMessage));
        SendWinC* w = NewWindow();
        w->Forward(one, false);
        std::string body = Text(w->BodyText());
        // Compares found with expected, so the same line checks presence in one case and absence
        // in the other.
        EXPECT_EQ(body.find("Message-Id: <1@example.org>") != std::string::npos, c.messageId)
            << body;
        EXPECT_EQ(body.find("Subject: Lunch") != std::string::npos, c.subject) << body;
        // Dropping the header must not take the message text with it.
        EXPECT_NE(body.find("Shall we meet at noon?"), std::string::npos);
    }
    ReplyPrefs().forwardAllHeaders = false;
    ReplyPrefs().forwardNoHeaders = false;
}

// Three messages give three private copies, each the whole message as
// the message layer writes it.
TEST_F(SendSetupTest, ResendCopiesEachMessage)
{
    // These strings are written out as messages and later compared with the copies, so they serve
    // as both input and expected result.
    const std::string texts[] = {plainMessage, mimeMessage, "From: x@example.org\n\nNo subject\n"};
    MsgListC list;
    for (int i = 0; i < 3; i++)
        list.Append(Message("r" + std::to_string(i), texts[i]));
    SendWinC* w = NewWindow();
    w->Resend(list);
    SendWinP& p = *w->Private();
    ASSERT_EQ(p.resendFiles.Size(), 3u);
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "Lunch");
    for (int i = 0; i < 3; i++) {
        std::string file = p.resendFiles[i]->data;
        // Searching backwards from index 0 can match only at the start, which makes this a test
        // for the prefix.
        EXPECT_EQ(file.rfind(dir + "/rsnd.", 0), 0u) << file;
        struct stat st;
        // Must stop the test on failure, since st would then hold no valid mode.
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Byte for byte, so a copy has no added or reordered header lines, even for the message
        // without a subject.
        EXPECT_EQ(ReadAll(file), texts[i]);
    }
    SaveScreenshot("sendwin-resend");
}

// The reply quotes the text alternative and goes out as a mixed message
// of the reply's own text.
TEST_F(SendSetupTest, ReplyToAlternativeGoesOutAsTheReply)
{
    SendWinC* w = NewWindow();
    w->Reply(Message("alt", alternativeMessage), false, true);
    // The reply must not take over the container type of the message it answers, or its parts
    // would be sent as alternatives of each other.
    EXPECT_EQ(w->Private()->multipartType, ContainerType::Mixed);
    std::string body = Text(w->BodyText());
    size_t quote = body.find("Come to the party on Friday.");
    ASSERT_NE(quote, std::string::npos) << body;
    // A second match could come only from the HTML part, so its absence shows that one alternative
    // was quoted.
    EXPECT_EQ(body.find("Come to the", quote + 1), std::string::npos) << body;
    EXPECT_EQ(body.find("<p>"), std::string::npos);
    // Adds the reply's own words, which makes it possible to tell the saved reply from a mere copy
    // of the original.
    w->BodyText()->InsertString("I will bring a cake.\n");
    w->SetMessageType(1);
    w->SetTextType(0);
    ASSERT_TRUE(w->Private()->SaveComposition(Path("reply").c_str(), SaveMode::Append));
    std::string saved = ReadAll(Path("reply"));
    // Checks the written file as well as the window's state, since the container type could still
    // slip in when the message is composed.
    EXPECT_EQ(saved.find("multipart/alternative"), std::string::npos) << saved;
    EXPECT_NE(saved.find("I will bring a cake."), std::string::npos) << saved;
    EXPECT_NE(saved.find("Come to the party on Friday."), std::string::npos) << saved;
}

}  // namespace
