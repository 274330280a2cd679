// The connection against a real IMAP server started privately for each
// test program.
#include "mailstore/ImapServerC.h"

#include "ImapPeers.h"
#include "mailstore/LoginCache.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

// Takes one server connection through login, commands, fetches, appends and mailbox listings, and
// compares the answers with an inbox of forty numbered messages built in memory. One server
// process serves the whole suite, so mailboxes and flags that a test leaves behind are there for
// the next one, while the connection and the cached login are dropped after each test. A test
// first queues the logins its asker will give, then obtains the connection with FindImapServer,
// and empties the reply list before a command whose status it looks at.
static std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

// The quote and the backslash need escaping in an IMAP quoted string, and the blank would split an
// unquoted argument.
static const char quotedPassword[] = "pa\"ss\\ word";
static const int inboxSize = 40;

// The blank line in the middle shows up a reader that takes it for the end of the text. Line ends
// are bare line feeds, so a fetch has to turn the protocol's CR LF back to match.
static std::string Body(int n)
{
    return "Body of message " + std::to_string(n) + "\n\nsecond paragraph\n";
}

// In the mbox form a line starting with "From " opens a message. The messages are written in
// order, so message n on the server has the text Body(n).
static std::string Inbox()
{
    std::string mbox;
    for (int n = 1; n <= inboxSize; n++)
        mbox += "From sender@example.org Mon Jan  1 00:00:00 2024\nFrom: sender@example.org\n"
                "Subject: message " +
                std::to_string(n) + "\n\n" + Body(n) + "\n";
    return mbox;
}

class ImapDovecot : public ::testing::Test {
protected:
    static DovecotPeer* dovecot;

    static void SetUpTestSuite()
    {
        dovecot = new DovecotPeer;
        ASSERT_TRUE(dovecot->Start({{"testuser", "secret"}, {"quoter", quotedPassword}}, Inbox()))
            << dovecot->Log();
    }
    static void TearDownTestSuite()
    {
        delete dovecot;
        dovecot = nullptr;
    }
    void TearDown() override
    {
        // A login left in the cache would still be found by the next test, and
        // RefusedLoginAnsweredNoIsNotRegistered expects none.
        CloseImapServers();
        ForgetLogin(dovecot->address.c_str());
    }

    // A connection logged in as testuser.
    ImapServerC* Server()
    {
        asker.logins = {{"testuser", "secret"}};
        ImapServerC* server = FindImapServer(dovecot->address.c_str());
        EXPECT_TRUE(server->connected) << dovecot->Log();
        return server;
    }

    TestAsker asker;
};

DovecotPeer* ImapDovecot::dovecot = nullptr;

// The last reply is the command's status, without its tag, such as "OK ...". The check for an
// empty list matters because Size() - 1 would wrap round for zero.
static std::string Status(const StringListC& replies)
{
    return replies.Size() ? Str(*replies[replies.Size() - 1]) : "";
}

TEST_F(ImapDovecot, WrongPasswordAsksToRetryThenLogsIn)
{
    asker.logins = {{"testuser", "wrong"}, {"testuser", "secret"}};
    asker.retryAnswers = {true};
    ImapServerC* server = FindImapServer(dovecot->address.c_str());
    ASSERT_TRUE(server->connected);
    EXPECT_EQ(asker.loginHosts.size(), 2u);
    ASSERT_EQ(asker.questions.size(), 1u);
    std::string head = "The IMAP server on host " + dovecot->address +
                       "\ndenied access for the following reason:\n\n";
    // The server's own reason stands between the two ends and its wording is not fixed, so just
    // the ends are compared. The tail is 8 characters: two line feeds and "Retry?".
    EXPECT_EQ(asker.questions[0].substr(0, head.size()), head);
    EXPECT_EQ(asker.questions[0].substr(asker.questions[0].size() - 8), "\n\nRetry?");
    EXPECT_EQ(server->protocolLevel, 4);
    EXPECT_EQ(FindImapServer(dovecot->address.c_str()), server);
    // The accepted login stays cached.
    StringC user, password;
    EXPECT_TRUE(GetLogin(dovecot->address.c_str(), user, password));
    EXPECT_EQ(Str(password), "secret");
}

TEST_F(ImapDovecot, RefusedLoginAnsweredNoIsNotRegistered)
{
    asker.logins = {{"testuser", "wrong"}};
    // A connection whose login was refused is not registered, so CloseImapServers will not free it
    // and the test has to own it.
    std::unique_ptr<ImapServerC> server(FindImapServer(dovecot->address.c_str()));
    EXPECT_FALSE(server->connected);
    EXPECT_EQ(server->socket, -1);
    EXPECT_EQ(asker.questions.size(), 1u);
    StringC user, password;
    EXPECT_FALSE(GetLogin(dovecot->address.c_str(), user, password));
}

TEST_F(ImapDovecot, PasswordWithQuoteBackslashAndBlank)
{
    asker.logins = {{"quoter", quotedPassword}};
    ImapServerC* server = FindImapServer(dovecot->address.c_str());
    EXPECT_TRUE(server->connected) << dovecot->Log();
    EXPECT_TRUE(asker.questions.empty());
}

TEST_F(ImapDovecot, EveryCommand)
{
    ImapServerC* server = Server();
    ASSERT_TRUE(server->connected);
    StringListC replies;
    ASSERT_TRUE(server->Noop(replies));
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");

    const std::string odd = "odd \"name\" \\ here";
    // The order counts: "create again" is refused because the first create worked, the copies need
    // INBOX selected, and delete uses the name that rename gave. The text in status is compared
    // with the start of the last reply.
    const struct {
        const char* what;
        std::function<bool(StringListC&)> run;
        const char* status;
    } steps[] = {
        {"create", [&](StringListC& r) { return server->Create(odd.c_str(), r); }, "OK"},
        {"create again", [&](StringListC& r) { return server->Create(odd.c_str(), r); }, "NO"},
        {"select missing", [&](StringListC& r) { return server->Select("missing", r); }, "NO"},
        {"select", [&](StringListC& r) { return server->Select("INBOX", r); }, "OK"},
        {"copy", [&](StringListC& r) { return server->Copy(2, odd.c_str(), r); }, "OK"},
        {"copy to missing", [&](StringListC& r) { return server->Copy(2, "missing", r); }, "NO"},
        {"rename", [&](StringListC& r) { return server->Rename(odd.c_str(), "renamed", r); }, "OK"},
        {"expunge", [&](StringListC& r) { return server->Expunge(r); }, "OK"},
        {"delete", [&](StringListC& r) { return server->Delete("renamed", r); }, "OK"},
        {"bad", [&](StringListC& r) { return server->Command("NOSUCHCOMMAND", r); }, "BAD"},
    };
    for (const auto& step : steps) {
        replies.RemoveAll();
        // A command returns true once the server has answered, even with NO or BAD; the answer
        // itself is judged by the status.
        ASSERT_TRUE(step.run(replies)) << step.what;
        EXPECT_EQ(Status(replies).substr(0, strlen(step.status)), step.status) << step.what;
        if (std::string(step.what) == "select missing") {
            EXPECT_EQ(Str(server->selectedMailbox), "missing");
        }
    }
    EXPECT_EQ(Str(server->selectedMailbox), "INBOX");

    // Message 3 deleted, 4 answered; a search finds them by flag.
    EXPECT_TRUE(server->SetFlags(3, 0x2 | 0x4));
    EXPECT_TRUE(server->SetFlags(4, 0x10 | 0x200));
    IntListC numbers;
    replies.RemoveAll();
    ASSERT_TRUE(server->Search("ANSWERED FLAGGED", numbers, replies));
    ASSERT_EQ(numbers.Size(), 1u);
    EXPECT_EQ(*numbers[0], 4);
    numbers.RemoveAll();
    replies.RemoveAll();
    // {10} announces a literal of ten bytes, the length of "message 17", which follows after the
    // line end. Of the subjects 1 to 40 a single one contains it.
    ASSERT_TRUE(server->Search("SUBJECT {10}\r\nmessage 17", numbers, replies));
    ASSERT_EQ(numbers.Size(), 1u);
    EXPECT_EQ(*numbers[0], 17);
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");
    // The mask replaces the message's flags, so leaving out 0x4 takes the deletion back in the
    // INBOX that the tests share.
    EXPECT_TRUE(server->SetFlags(3, 0x2));

    replies.RemoveAll();
    ASSERT_TRUE(server->Logout(replies));
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");
    server->connected = false;
}

TEST_F(ImapDovecot, FetchOfAnUnreadMessageBringsTheWholeBody)
{
    ImapServerC* server = Server();
    StringListC replies;
    ASSERT_TRUE(server->Select("INBOX", replies));
    StringC data, flags, status;
    // Reading RFC822.TEXT sets \Seen as a side effect, and the server reports the new flags with
    // the text; Fetch must hand out both separately.
    ASSERT_TRUE(server->Fetch(5, "RFC822.TEXT", data, flags, status));
    EXPECT_EQ(Str(data), Body(5));
    EXPECT_NE(Str(flags).find("\\Seen"), std::string::npos);
    EXPECT_EQ(Str(status).substr(0, 2), "OK");

    ASSERT_TRUE(server->Fetch(6, "BODY", data, flags, status));
    EXPECT_EQ(Str(data).substr(0, 15), "(\"text\" \"plain\"");
    ASSERT_TRUE(server->Fetch(6, "BODY[1]", data, flags, status));
    EXPECT_EQ(Str(data), Body(6));
    // 999 lies beyond the 40 messages. Fetch fails but still fills in the status.
    EXPECT_FALSE(server->Fetch(999, "RFC822.TEXT", data, flags, status));
    EXPECT_EQ(Str(status).substr(0, 3), "BAD");
}

TEST_F(ImapDovecot, PipelinedHeaderFetchOfEveryMessage)
{
    ImapServerC* server = Server();
    StringListC replies;
    ASSERT_TRUE(server->Select("INBOX", replies));
    // The state carries the outstanding request from call to call, and last is the highest message
    // number it may ask for ahead.
    ImapFetchStateC state;
    state.last = inboxSize;
    for (int n = 1; n <= inboxSize; n++) {
        int size = 0;
        StringC header, flags, status;
        ASSERT_TRUE(server->FetchHeaders(n, state, size, header, flags, status)) << n;
        EXPECT_NE(Str(header).find("Subject: message " + std::to_string(n) + "\n"),
                  std::string::npos)
            << n;
        EXPECT_GT(size, static_cast<int>(header.length));
        EXPECT_EQ(Str(flags).front(), '(');
    }
    // Reads what is still outstanding under the tag; the Noop after it would otherwise meet
    // leftover header replies.
    EXPECT_TRUE(server->Drain(state.tag));
    replies.RemoveAll();
    ASSERT_TRUE(server->Noop(replies));
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");
}

TEST_F(ImapDovecot, AppendTextAndFile)
{
    ImapServerC* server = Server();
    StringListC replies;
    ASSERT_TRUE(server->Create("saved", replies));

    replies.RemoveAll();
    // Unlike the plain commands, Append returns false when the server answers NO.
    EXPECT_FALSE(server->Append("missing", "Subject: x\n\nx\n", replies));
    EXPECT_EQ(Status(replies).substr(0, 2), "NO");

    replies.RemoveAll();
    ASSERT_TRUE(server->Append("saved", "Subject: first\n\nfirst body\n", replies));
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");

    char name[] = "/tmp/append.XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    std::string content;
    for (int i = 0; i < 300; i++)
        content += "line " + std::to_string(i) + " of a body longer than one piece\n";
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    StringListC headers;
    // Header lines bring their own line ends; AppendFile adds the blank line before the body, as
    // the fetch below shows.
    headers.Append("Subject: from a file\n");
    headers.Append("X-Test: 1\n");
    replies.RemoveAll();
    ASSERT_TRUE(server->AppendFile("saved", headers, name, replies));
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");
    unlink(name);
    CapturingReporter reporter;
    EXPECT_FALSE(server->AppendFile("saved", headers, name, replies));
    EXPECT_NE(reporter.AllText().find("Could not open file \""), std::string::npos);

    replies.RemoveAll();
    ASSERT_TRUE(server->Select("saved", replies));
    StringC data, flags, status;
    ASSERT_TRUE(server->Fetch(2, "RFC822", data, flags, status));
    EXPECT_EQ(Str(data), "Subject: from a file\nX-Test: 1\n\n" + content);
    ASSERT_TRUE(server->Fetch(1, "RFC822.TEXT", data, flags, status));
    EXPECT_EQ(Str(data), "first body\n");
}

TEST_F(ImapDovecot, ListingWithPatterns)
{
    ImapServerC* server = Server();
    StringListC replies;
    for (const char* name : {"lists/a", "lists/b \"q\"", "other"}) {
        replies.RemoveAll();
        ASSERT_TRUE(server->Create(name, replies));
        EXPECT_EQ(Status(replies).substr(0, 2), "OK") << name;
    }
    StringListC names;
    replies.RemoveAll();
    // The % matches within one level of the hierarchy, so "other" stays out. Sorting follows
    // because a server may list names in whatever order it likes.
    ASSERT_TRUE(server->FindMailboxes("lists/%", names, replies));
    names.Sort();
    ASSERT_EQ(names.Size(), 2u);
    EXPECT_EQ(Str(*names[0]), "lists/a");
    EXPECT_EQ(Str(*names[1]), "lists/b \"q\"");
    // The replies hold the status of the listing that answered.
    ASSERT_EQ(replies.Size(), 1u);
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");

    EXPECT_TRUE(server->MailboxExists("other"));
    EXPECT_TRUE(server->MailboxExists("inbox"));
    EXPECT_TRUE(server->MailboxExists("lists/b \"q\""));
    EXPECT_FALSE(server->MailboxExists("nothere"));

    StringListC expand;
    expand.Append("lists/*");
    expand.Append("plain");
    expand.Append("none*");
    replies.RemoveAll();
    ASSERT_TRUE(server->ExpandMailboxPatterns(expand, replies));
    ASSERT_EQ(expand.Size(), 4u);
    EXPECT_EQ(Str(*expand[2]), "plain");
    EXPECT_EQ(Str(*expand[3]), "none*");
}
