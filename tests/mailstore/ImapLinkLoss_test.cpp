// IMAP folders whose link to a private Dovecot breaks at chosen points (a
// fault proxy between them): Try Again goes on where the read stopped,
// Cancel gives up once and shows nothing the server did not send, a body
// cut short is neither shown nor marked read, and the retry question says
// what happened.  What the server holds is read with Python's imaplib.
#include "mailstore/ImapFolderC.h"

#include "ImapPeers.h"
#include "mailstore/ImapMsgC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/LoginCache.h"
#include "mailstore/UnixFolderC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/ImapFaultProxy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

const int boxSize = 60;

// A message of about two kilobytes, so that a cut after some bytes of the
// header request falls among the first messages.
std::string Message(const std::string& subject)
{
    std::string text = "From: ann@example.org\r\nTo: bob@example.org\r\nSubject: " + subject +
                       "\r\nX-Filler: ";
    text += std::string(1900, 'x') + "\r\n\r\nBody of " + subject + "\r\n";
    return text;
}

std::string Subject(MsgC* message)
{
    StringC subject;
    message->GetSubject(subject);
    return Str(subject);
}

std::vector<std::string> Subjects(FolderC& folder)
{
    std::vector<std::string> subjects;
    for (unsigned i = 0; i < folder.MsgCount(); i++)
        subjects.push_back(Subject(folder.MsgAt(i)) + "#" +
                           std::to_string(folder.MsgAt(i)->Number()));
    return subjects;
}

std::vector<std::string> Numbered(const std::string& stem, int count)
{
    std::vector<std::string> subjects;
    for (int n = 1; n <= count; n++)
        subjects.push_back(stem + " " + std::to_string(n) + "#" + std::to_string(n));
    return subjects;
}

class ImapLinkLoss : public DovecotSuite<> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(proxy.Start(dovecot->address));
        // A stall costs the tests seconds, not minutes.
        previousTime = Installed<ImapCommandTimeC>::Set(&fewSeconds);
        box = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override
    {
        CloseImapServers();
        ForgetLogin(proxy.address.c_str());
        Installed<ImapCommandTimeC>::Set(previousTime);
    }

    // Makes mailbox on the server with the messages, through a link of
    // the test's own that goes round the proxy.
    void Seed(const std::string& mailbox, const std::vector<std::string>& messages)
    {
        asker.logins = {{"testuser", "secret"}};
        ImapServerC* seeder = FindImapServer(dovecot->address.c_str());
        ASSERT_TRUE(seeder->connected);
        StringListC replies;
        ASSERT_TRUE(seeder->Create(mailbox.c_str(), replies));
        for (const std::string& text : messages) {
            replies.RemoveAll();
            ASSERT_TRUE(seeder->Append(
                mailbox.c_str(),
                StringC(CharSpanC(text.data(), static_cast<unsigned>(text.size()))), replies));
        }
    }

    // What imaplib, logged in as another client, prints doing what the
    // lines say with the connection c and the words of argv.
    std::string Imaplib(const std::string& lines, const std::vector<std::string>& words)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/imaplib-" +
                           std::to_string(getpid()) + ".py";
        std::vector<std::string> arguments = {dovecot->address};
        arguments.insert(arguments.end(), words.begin(), words.end());
        std::string out = PythonScriptOutput(path,
                                             "import imaplib, sys\n"
                                             "c = imaplib.IMAP4(sys.argv[1])\n"
                                             "c.login('testuser', 'secret')\n" +
                                                 lines,
                                             arguments);
        unlink(path.c_str());
        return out;
    }

    // The flags of message n of mailbox as the server holds them.
    std::string ServerFlags(const std::string& mailbox, int n)
    {
        return Imaplib("c.select(sys.argv[2], readonly=True)\n"
                       "typ, data = c.fetch(sys.argv[3], '(FLAGS)')\n"
                       "print(data[0].decode(), end='')\n",
                       {mailbox, std::to_string(n)});
    }

    std::unique_ptr<ImapFolderC> Folder(const std::string& mailbox)
    {
        asker.logins = {{"testuser", "secret"}};
        auto folder =
            std::make_unique<ImapFolderC>(("{" + proxy.address + "}" + mailbox).c_str(), false);
        EXPECT_TRUE(folder->opened);
        return folder;
    }

    void SeedBox()
    {
        std::vector<std::string> messages;
        for (int n = 1; n <= boxSize; n++)
            messages.push_back(Message("message " + std::to_string(n)));
        Seed(box, messages);
    }

    TestAsker asker;
    ImapFaultProxy proxy;
    FewCommandSeconds fewSeconds{3};
    ImapCommandTimeC* previousTime = nullptr;
    std::string box;
};

TEST_F(ImapLinkLoss, CutHeaderFetchAnsweredTryAgainReadsOnWhereItStopped)
{
    SeedBox();
    proxy.Cut("FETCH 1:", 20000);
    asker.retryAnswers = {true};
    auto folder = Folder(box);
    EXPECT_TRUE(folder->Scan());
    EXPECT_EQ(Subjects(*folder), Numbered("message", boxSize));
    EXPECT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(proxy.Connections(), 2);
    // The rest was asked for once, on the new link, after its SELECT.
    std::vector<std::string> commands = proxy.Commands();
    int selects = 0;
    int fetches = 0;
    for (const std::string& line : commands) {
        selects += line.find("SELECT") != std::string::npos;
        fetches += line.find(" (FLAGS RFC822.SIZE RFC822.HEADER") != std::string::npos;
    }
    EXPECT_EQ(selects, 2);
    EXPECT_EQ(fetches, 2);
}

TEST_F(ImapLinkLoss, CutHeaderFetchAnsweredCancelShowsOnlyWhatCame)
{
    SeedBox();
    proxy.Cut("FETCH 1:", 20000);
    asker.retryAnswers = {false};
    CapturingReporter reporter;
    auto folder = Folder(box);
    folder->Scan();
    ASSERT_GT(folder->MsgCount(), 0u);
    ASSERT_LT(folder->MsgCount(), static_cast<unsigned>(boxSize));
    EXPECT_EQ(Subjects(*folder), Numbered("message", static_cast<int>(folder->MsgCount())))
        << "no row for a header that never came";
    EXPECT_EQ(asker.questions.size(), 1u);
    std::string said = std::to_string(folder->MsgCount()) + " of " + std::to_string(boxSize) +
                       " messages read; the connection was lost.";
    EXPECT_NE(reporter.AllText().find(said), std::string::npos) << reporter.AllText();

    // Reading the folder again connects again and reads every message.
    EXPECT_TRUE(folder->Rescan());
    EXPECT_EQ(Subjects(*folder), Numbered("message", boxSize));
    EXPECT_EQ(asker.questions.size(), 1u);
}

TEST_F(ImapLinkLoss, AnotherFolderOpenedAfterAReconnectSelectsFirst)
{
    SeedBox();
    Seed(box + "2", {Message("other 1"), Message("other 2")});
    proxy.Cut("FETCH 1:", 20000);
    asker.retryAnswers = {true};
    auto folder = Folder(box);
    folder->Scan();
    CapturingReporter reporter;
    auto other = Folder(box + "2");
    ASSERT_TRUE(other->Scan());
    EXPECT_EQ(Subjects(*other), Numbered("other", 2));
    EXPECT_EQ(reporter.AllText(), "");
    std::vector<std::string> commands = proxy.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_NE(commands[commands.size() - 2].find("SELECT \"" + box + "2\""), std::string::npos);
    EXPECT_NE(commands.back().find("FETCH 1:2 "), std::string::npos);
}

TEST_F(ImapLinkLoss, BodyCutShortIsNeitherTakenNorMarkedRead)
{
    const std::string body = std::string(400000, 'b') + "\r\nend of body\r\n";
    Seed(box, {"From: ann@example.org\r\nSubject: large\r\n\r\n" + body});
    auto folder = Folder(box);
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 1u);
    MsgC* message = folder->MsgAt(0);
    proxy.Cut("TEXT", 100000);
    asker.retryAnswers = {true};
    StringC text;
    EXPECT_FALSE(message->GetBodyTextHeld(text));
    EXPECT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(ServerFlags(box, 1), "1 (FLAGS ())");
    EXPECT_FALSE(message->IsRead());
    // The next read, on the new link, gets the whole body.
    text.Clear();
    ASSERT_TRUE(message->GetBodyTextHeld(text));
    EXPECT_EQ(text.length, body.size() - 2);
    EXPECT_EQ(ServerFlags(box, 1), "1 (FLAGS ())");
}

TEST_F(ImapLinkLoss, AMoveToALocalFolderCutShortSaysWhy)
{
    const std::string body = std::string(400000, 'b') + "\r\n";
    Seed(box, {"From: ann@example.org\r\nSubject: large\r\n\r\n" + body});
    auto folder = Folder(box);
    ASSERT_TRUE(folder->Scan());
    char dir[] = "/tmp/linkloss.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/local";
    const std::string before = "From ann@example.org Mon Jan  1 00:00:00 2024\n"
                               "Subject: there\n\nkept\n";
    std::ofstream(path) << before;
    UnixFolderC local(path.c_str(), false);
    ASSERT_TRUE(local.Scan());
    proxy.Cut("TEXT", 100000);
    CapturingReporter reporter;
    EXPECT_FALSE(local.AddMsg(folder->MsgAt(0)));
    EXPECT_NE(reporter.AllText().find("could not be read from its own folder"), std::string::npos)
        << reporter.AllText();
    EXPECT_EQ(reporter.AllText().find("lock"), std::string::npos) << reporter.AllText();
    std::stringstream after;
    after << std::ifstream(path).rdbuf();
    EXPECT_EQ(after.str(), before);
    EXPECT_EQ(ServerFlags(box, 1), "1 (FLAGS ())") << "the message stays on the server";
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

// Another client deletes the open mailbox and makes it again: the server
// refuses the folder's next command and closes the link.  Connected again,
// the folder reads the new mailbox, and every step holds under the
// sanitizers.
TEST_F(ImapLinkLoss, AMailboxDeletedAndMadeAgainIsReadAgain)
{
    Seed(box, {Message("old 1"), Message("old 2"), Message("old 3")});
    auto folder = Folder(box);
    ASSERT_TRUE(folder->Scan());
    MsgC* first = folder->MsgAt(0);
    Imaplib("c.delete(sys.argv[2])\nc.create(sys.argv[2])\n"
            "for s in ('new 1', 'new 2'):\n"
            "    c.append(sys.argv[2], None, None, ('Subject: ' + s + '\\r\\n\\r\\nx\\r\\n').encode())\n",
            {box});
    asker.retryAnswers = {true, true, true};
    CapturingReporter reporter;
    folder->NewMail();
    folder->SelectChecked();
    StringC text;
    first->GetBodyText(text);
    folder->NewMail();
    EXPECT_EQ(Subjects(*folder), Numbered("new", 2)) << reporter.AllText();
    ASSERT_EQ(asker.questions.size(), 1u);
    // The server's own reason comes with it; its words depend on where the
    // server was when the mailbox went ("Mailbox was deleted under us", or
    // an internal error), both a failed FETCH.
    const std::string& question = asker.questions[0];
    size_t said = question.find("closed the connection:");
    ASSERT_NE(said, std::string::npos) << question;
    EXPECT_NE(question.find("FETCH failed", said), std::string::npos) << question;
    EXPECT_NE(reporter.AllText().find("was changed on the server by another program"),
              std::string::npos)
        << reporter.AllText();
}

TEST_F(ImapLinkLoss, TheRetryQuestionSaysWhatHappened)
{
    const std::string closed = "The IMAP server " + proxy.address + " closed the connection";
    const struct {
        ImapFaultProxy::Fault fault;
        std::string bye;
        std::string question;
    } cases[] = {
        {ImapFaultProxy::Fault::Cut, "", closed + ".\n\nRetry?"},
        {ImapFaultProxy::Fault::Cut, "Mailbox was deleted under us",
         closed + ":\n\nMailbox was deleted under us\n\nRetry?"},
        {ImapFaultProxy::Fault::Stall, "", "Timeout trying to select the IMAP server\n\n\nRetry?"},
    };
    for (const auto& c : cases) {
        if (c.fault == ImapFaultProxy::Fault::Cut)
            proxy.Cut("NOOP", 0, c.bye);
        else
            proxy.Stall("NOOP", 0);
        asker.logins = {{"testuser", "secret"}};
        asker.questions.clear();
        ImapServerC server(proxy.address.c_str());
        ASSERT_TRUE(server.connected);
        StringListC replies;
        EXPECT_FALSE(server.Noop(replies));
        EXPECT_EQ(asker.questions, std::vector<std::string>{c.question}) << c.bye;
        EXPECT_FALSE(server.connected);
        ForgetLogin(proxy.address.c_str());
    }
}

}  // namespace
