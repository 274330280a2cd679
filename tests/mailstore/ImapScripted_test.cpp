// The connection against a scripted server: greetings, replies in pieces,
// literals both ways, stalls and dropped connections, and the exact bytes
// the client sends.
#include "mailstore/ImapServerC.h"

#include "ImapPeers.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/LoginCache.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

// The copy goes by length and not by a terminating zero, so a zero byte inside a text would still
// take part in a comparison. Null data is swapped for an empty literal because std::string must
// not be built from a null pointer; that holds as long as null data comes with length 0.
static std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

static std::vector<std::string> Lines(const StringListC& list)
{
    std::vector<std::string> lines;
    for (unsigned i = 0; i < list.Size(); i++)
        lines.push_back(Str(*list[i]));
    return lines;
}

// The tag of the first command line in bytes the client sent.
static std::string FirstTag(const std::string& sent)
{
    // The trailing space belongs to the result, so "QRV7 CAPABILITY" gives "QRV7 ". The tests cut
    // off the three letters and std::stoi stops at the space, giving 7. Without a space, npos + 1
    // wraps to 0 and the result is empty.
    return sent.substr(0, sent.find(' ') + 1);
}

// $T holds the place of the tag in a tagged reply. A script cannot spell the tag out, because the
// number a connection starts with is not fixed.
static const char capabilityReply[] = "* CAPABILITY IMAP4rev1\r\n$T OK done\r\n";

// A peer that lets the client in without a login and answers CAPABILITY.
static void PreauthOpening(ScriptedPeer& peer, const std::string& greeting = "* PREAUTH hi\r\n")
{
    // The steps are queued in the order the client meets them: greeting, its CAPABILITY command,
    // the answer. A test adds its own exchanges after this call and before Start().
    peer.Send(greeting).Receive().Send(capabilityReply);
}

// The answer to the LOGOUT of a connection going away.
static void LogoutAnswer(ScriptedPeer& peer)
{
    peer.Receive().Send("* BYE\r\n$T OK bye\r\n");
}

TEST(ImapScripted, GreetingForms)
{
    // One line of noise ahead of the greeting is tolerated, as from a program started with loader
    // warnings, but two are not. logsIn and connects differ for PREAUTH, which connects without a
    // login.
    const struct {
        const char* greeting;
        bool logsIn;
        bool connects;
        const char* shown;
    } cases[] = {
        {"* OK ready\r\n", true, true, ""},
        {"ld.so: warning: something\r\n* OK ready\r\n", true, true, ""},
        {"ld.so: one\r\nld.so: two\r\n* OK ready\r\n", false, false, ""},
        {"* PREAUTH welcome\r\n", false, true, ""},
        {"* BYE  too busy \r\n", false, false, "would not accept a connection:\n\ntoo busy"},
        {"HELLO\r\n", false, false, ""},
    };
    for (const auto& c : cases) {
        TestAsker asker;
        asker.logins = {{"ann", "pw"}};
        CapturingReporter reporter;
        ScriptedPeer peer;
        peer.Send(c.greeting);
        if (c.logsIn)
            peer.Receive()
                .Send(capabilityReply)
                .Receive()
                .Send("* CAPABILITY IMAP4rev1 IDLE\r\n$T OK logged in\r\n");
        // A connection that stands asks for the capabilities once more after a login, or for the
        // first time after PREAUTH, and then sends its LOGOUT. One script tail serves both cases.
        if (c.connects)
            peer.Receive().Send(capabilityReply).Receive().Send("$T OK bye\r\n");
        ASSERT_TRUE(peer.Start());
        testing::internal::CaptureStderr();
        ImapServerC* server = FindImapServer(peer.address.c_str());
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(server->connected, c.connects) << c.greeting;
        // The capabilities a server announces with the login are expected.
        if (c.logsIn) {
            EXPECT_EQ(errors, "") << c.greeting;
        }
        EXPECT_EQ(asker.loginHosts.size(), c.logsIn ? 1u : 0u) << c.greeting;
        // Only a connection that could connect is registered.
        ImapServerC* again = c.connects ? FindImapServer(peer.address.c_str()) : nullptr;
        // For a refused greeting again stays null while server is a real object, so the comparison
        // is false, just as connects is.
        EXPECT_EQ(again == server, c.connects) << c.greeting;
        if (*c.shown) {
            EXPECT_NE(reporter.AllText().find(std::string("The IMAP server on host ") +
                                              peer.address + "\n" + c.shown),
                      std::string::npos)
                << reporter.AllText();
        }
        // A registered connection is ended through the registry, while one that failed belongs to
        // the test and must be deleted here. Either has to happen before the sent bytes are
        // compared, since the LOGOUT goes out only at this point.
        if (c.connects)
            CloseImapServers();
        else
            delete server;
        if (c.logsIn) {
            std::string sent = peer.Received();
            // Tags are numbered on from whatever the first command used, so the expected text is
            // built relative to it. If the first tag is "QRV12 ", Tag(3) is "QRV15 ".
            int first = std::stoi(FirstTag(sent).substr(3));
            auto Tag = [&](int k) { return "QRV" + std::to_string(first + k) + " "; };
            EXPECT_EQ(sent, Tag(0) + "CAPABILITY\r\n" + Tag(1) + "LOGIN \"ann\" \"pw\"\r\n" +
                                Tag(2) + "CAPABILITY\r\n" + Tag(3) + "LOGOUT\r\n");
        }
        // A login kept for this address must not answer for a later peer, or the count of
        // questions to the asker would depend on the order of the cases.
        ForgetLogin(peer.address.c_str());
    }
}

TEST(ImapScripted, NoLoginWhereTheServerForbidsItOrTlsDoesNotStart)
{
    const struct {
        const char* capabilities;
        const char* startTlsAnswer;  // null: STARTTLS is not to be sent
        const char* shown;
    } cases[] = {
        {"IMAP4rev1 LOGINDISABLED", nullptr,
         "refuses a login on a connection that is not encrypted\n(LOGINDISABLED)"},
        {"IMAP4rev1 STARTTLS LOGINDISABLED", "$T NO not now\r\n",
         "gave no secure (TLS) connection:\n\nIt answered STARTTLS with: NO not now"},
        // Anything after the go-ahead came unencrypted.
        {"IMAP4rev1 STARTTLS", "$T OK begin\r\n* OK [CAPABILITY IMAP4rev1] in the clear\r\n",
         "gave no secure (TLS) connection:\n\nThe server sent unencrypted data"},
        // A peer that answers the client's first TLS bytes with text.
        {"IMAP4rev1 STARTTLS", "$T OK begin\r\n",
         "gave no secure (TLS) connection:\n\nTLS error: wrong version number."},
    };
    for (const auto& c : cases) {
        TestAsker asker;
        asker.logins = {{"ann", "pw"}};
        CapturingReporter reporter;
        ScriptedPeer peer;
        peer.Send("* OK hi\r\n").Receive();
        peer.Send(std::string("* CAPABILITY ") + c.capabilities + "\r\n$T OK done\r\n");
        // The peer waits for five bytes, the size of a TLS record header, and then answers in
        // plain text. Read as a header that text carries no TLS version, which gives the "wrong
        // version number" of the last case. In the other STARTTLS cases the client has already
        // given up and these last steps find no partner.
        if (c.startTlsAnswer)
            peer.Receive().Send(c.startTlsAnswer).ReceiveBytes(5).Send("* OK plain text\r\n");
        ASSERT_TRUE(peer.Start());
        // A connection that failed is not registered, so the test owns the object.
        std::unique_ptr<ImapServerC> server(FindImapServer(peer.address.c_str()));
        EXPECT_FALSE(server->connected) << c.capabilities;
        EXPECT_EQ(server->socket, -1);
        // The user is not even asked for a login, so no password is at hand when the connection
        // turns out to be unencrypted.
        EXPECT_TRUE(asker.loginHosts.empty()) << c.capabilities;
        std::string shown = reporter.AllText();
        EXPECT_EQ(shown.find("The IMAP server on host " + peer.address + "\n" + c.shown), 0u)
            << shown;
        // The closing sentence with its two line breaks is exactly 20 characters long; a change of
        // its wording needs a new number here.
        EXPECT_EQ(shown.substr(shown.size() - 20), "\n\nNo login was sent.") << shown;
        std::string sent = peer.Received();
        // LOGINDISABLED occurs only in what the server sends, so searching the client's bytes for
        // LOGIN cannot hit it by accident.
        EXPECT_EQ(sent.find("LOGIN"), std::string::npos) << sent;
        EXPECT_EQ(sent.find("STARTTLS") != std::string::npos, c.startTlsAnswer != nullptr);
    }
}

TEST(ImapScripted, RepliesSplitAtEveryByte)
{
    ScriptedPeer peer;
    peer.Trickle("* PREAUTH hi\r\n").Receive().Trickle(capabilityReply);
    // The empty line between the two untagged replies is deliberate: it must come out as an empty
    // entry and not end the reply early.
    peer.Receive().Trickle("* 3 EXISTS\r\n\r\n* FLAGS (\\Seen)\r\n$T OK [READ-WRITE] done\r\n");
    LogoutAnswer(peer);
    ASSERT_TRUE(peer.Start());
    ImapServerC server(peer.address.c_str());
    ASSERT_TRUE(server.connected);
    StringListC replies;
    ASSERT_TRUE(server.Select("INBOX", replies));
    // Untagged lines keep their order and their "* ", and the tagged line comes last with its tag
    // removed. Other tests rely on this layout when they read the status from the end of the list.
    EXPECT_EQ(Lines(replies), (std::vector<std::string>{"* 3 EXISTS", "", "* FLAGS (\\Seen)",
                                                        "OK [READ-WRITE] done"}));
    EXPECT_EQ(Str(server.selectedMailbox), "INBOX");
}

TEST(ImapScripted, FetchRepliesInAnyOrderAndAnyPieces)
{
    // The body holds lines that look like a tagged reply and like another FETCH, so only the
    // announced byte count can tell where it ends. The count covers the line ends as sent: {57} is
    // announced here, and the text handed out has 53 characters because four CR LF pairs become
    // single line feeds.
    const std::string body = "line one\r\n\r\nQRV77 OK looks like a tag\r\n* 2 FETCH (x)\r\nend";
    const std::string text = "line one\n\nQRV77 OK looks like a tag\n* 2 FETCH (x)\nend";
    const std::string literal = "{" + std::to_string(body.size()) + "}\r\n" + body;
    // The cases vary the place of FLAGS, an empty literal against NIL, and an unrelated line
    // before the FETCH. An item asked for as BODY.PEEK[1] is answered under the name BODY[1] and
    // must still be found. Lists and quoted strings come back as written, with their parentheses
    // and quotes.
    const struct {
        std::string reply;
        const char* item;
        std::string data;
        std::string flags;
    } cases[] = {
        {"* 1 FETCH (FLAGS (\\Seen \\Recent) RFC822.TEXT " + literal + ")\r\n", "RFC822.TEXT", text,
         "(\\Seen \\Recent)"},
        {"* 1 FETCH (RFC822.TEXT " + literal + " FLAGS (\\Seen))\r\n", "RFC822.TEXT", text,
         "(\\Seen)"},
        {"* 1 FETCH (UID 9 BODY[1] " + literal + ")\r\n", "BODY.PEEK[1]", text, ""},
        {"* 1 FETCH (RFC822.TEXT {0}\r\n FLAGS ())\r\n", "RFC822.TEXT", "", "()"},
        {"* 1 FETCH (BODY[1.0] NIL)\r\n", "BODY[1.0]", "", ""},
        {"* 1 FETCH (BODY (\"TEXT\" \"PLAIN\" NIL NIL NIL \"7BIT\" 3 1))\r\n", "BODY",
         "(\"TEXT\" \"PLAIN\" NIL NIL NIL \"7BIT\" 3 1)", ""},
        {"* 5 EXISTS\r\n* 1 FETCH (INTERNALDATE \"01-Jan-2024 00:00:00 +0000\")\r\n",
         "INTERNALDATE", "\"01-Jan-2024 00:00:00 +0000\"", ""},
    };
    // All cases share one connection, so a reply read too far or not far enough upsets the ones
    // after it. The loop that scripts the replies and the loop that fetches must therefore go
    // through the cases in the same order.
    for (bool trickle : {false, true}) {
        ScriptedPeer peer;
        PreauthOpening(peer);
        for (const auto& c : cases) {
            peer.Receive();
            if (trickle)
                peer.Trickle(c.reply + "$T OK fetched\r\n");
            else
                peer.Send(c.reply + "$T OK fetched\r\n");
        }
        LogoutAnswer(peer);
        ASSERT_TRUE(peer.Start());
        ImapServerC server(peer.address.c_str());
        ASSERT_TRUE(server.connected);
        for (const auto& c : cases) {
            StringC data, flags, status;
            ASSERT_TRUE(server.Fetch(1, c.item, data, flags, status)) << c.reply;
            EXPECT_EQ(Str(data), c.data) << c.reply;
            EXPECT_EQ(Str(flags), c.flags) << c.reply;
            EXPECT_EQ(Str(status), "OK fetched");
        }
    }
}

TEST(ImapScripted, RefusedFetchGivesTheStatus)
{
    ScriptedPeer peer;
    PreauthOpening(peer);
    peer.Receive().Send("$T NO no such message\r\n");
    LogoutAnswer(peer);
    ASSERT_TRUE(peer.Start());
    ImapServerC server(peer.address.c_str());
    StringC data, flags, status;
    // A refusal is still a complete exchange: Fetch returns false, but the status carries the
    // server's words without the tag.
    EXPECT_FALSE(server.Fetch(9, "RFC822.TEXT", data, flags, status));
    EXPECT_EQ(Str(status), "NO no such message");
}

TEST(ImapScripted, LiteralCutShortByTheServerFails)
{
    TestAsker asker;
    ScriptedPeer peer;
    PreauthOpening(peer);
    // The announced size is far beyond the five bytes that follow, and no tagged line ever comes.
    peer.Receive().Send("* 1 FETCH (RFC822.TEXT {999999999}\r\nshort").Drop();
    ASSERT_TRUE(peer.Start());
    ImapServerC server(peer.address.c_str());
    StringC data, flags, status;
    EXPECT_FALSE(server.Fetch(1, "RFC822.TEXT", data, flags, status));
    // The part that did arrive is not handed out, so a caller cannot take a fragment for the
    // message.
    EXPECT_EQ(Str(data), "");
    EXPECT_FALSE(server.connected);
    // The asker has no retry answer prepared; the one question is put and the connection stays
    // closed.
    EXPECT_EQ(asker.questions.size(), 1u);
}

TEST(ImapScripted, TextsWithLineBreaksGoOutAsLiterals)
{
    // Inside quotes the line break would end the LOGIN line and the rest would read as a command
    // of its own. As a literal the 20 bytes are plain data: 3 for "p" with its line break and 17
    // for what follows.
    const std::string password = "p\r\nQRV9 DELETE INBOX";
    const std::string mailbox = "a\r\nb";
    TestAsker asker;
    asker.logins = {{"u", password}};
    ScriptedPeer peer;
    peer.Send("* OK hi\r\n").Receive().Send(capabilityReply);
    // A literal takes three steps: the command line up to the byte count, the bytes themselves
    // after the server's "+", and then the rest of the command line, here just its line end.
    peer.Receive().Send("+ go ahead\r\n").ReceiveBytes(password.size());
    peer.Receive().Send("$T OK in\r\n").Receive().Send(capabilityReply);
    // A mailbox name's line break is a character of its modified UTF-7.
    peer.Receive().Send("$T NO none\r\n");
    // A server that refuses the literal ends the command there.
    peer.Receive().Send("* 1 RECENT\r\n$T BAD no literals\r\n");
    LogoutAnswer(peer);
    ASSERT_TRUE(peer.Start());
    auto server = std::make_unique<ImapServerC>(peer.address.c_str());
    ASSERT_TRUE(server->connected);
    StringListC replies;
    // True means that a tagged reply was read, even though it says NO. Whether the server agreed
    // has to be taken from the last line of the replies.
    EXPECT_TRUE(server->Select(mailbox.c_str(), replies));
    EXPECT_EQ(Str(server->selectedMailbox), mailbox);
    EXPECT_EQ(Lines(replies), (std::vector<std::string>{"NO none"}));
    replies.RemoveAll();
    IntListC numbers;
    // The server answers BAD where a "+" was expected, so the four bytes of the literal must not
    // be sent. In the bytes compared below, the LOGOUT follows directly after the "{4}" line.
    EXPECT_FALSE(server->Search("SUBJECT {4}\r\na\r\nb", numbers, replies));
    EXPECT_EQ(Lines(replies), (std::vector<std::string>{"* 1 RECENT", "BAD no literals"}));

    server.reset();
    std::string sent = peer.Received();
    std::string tag = FirstTag(sent);
    int first = std::stoi(tag.substr(3));
    auto Tag = [&](int k) { return "QRV" + std::to_string(first + k) + " "; };
    // The line break in the mailbox name is the two UTF-16 units 000D 000A, that is the bytes 00
    // 0D 00 0A, which base64 turns into AA0ACg. Between "&" and "-" this is the modified UTF-7
    // form, so the name fits into a quoted string.
    EXPECT_EQ(sent, Tag(0) + "CAPABILITY\r\n" + Tag(1) + "LOGIN \"u\" {20}\r\n" + password +
                        "\r\n" + Tag(2) + "CAPABILITY\r\n" + Tag(3) + "SELECT \"a&AA0ACg-b\"\r\n" +
                        Tag(4) + "SEARCH SUBJECT {4}\r\n" + Tag(5) + "LOGOUT\r\n");
}

TEST(ImapScripted, TracesNeverShowThePassword)
{
    // The first password goes out inside quotes and the second as a literal, because these take
    // different ways to the socket and so to the trace.
    for (std::string password : {"se cret word", "li\r\nteral"}) {
        TestAsker asker;
        asker.logins = {{"ann", password}};
        ScriptedPeer peer;
        peer.Send("* OK hi\r\n").Receive().Send(capabilityReply).Receive();
        if (password.find('\n') != std::string::npos)
            peer.Send("+\r\n").ReceiveBytes(password.size()).Receive();
        peer.Send("$T OK in\r\n").Receive().Send(capabilityReply);
        if (password.find('\n') == std::string::npos)
            peer.Receive().Send("$T OK again\r\n");
        ASSERT_TRUE(peer.Start());
        SetDebugLevel(3);
        testing::internal::CaptureStdout();
        {
            ImapServerC server(peer.address.c_str());
            EXPECT_TRUE(server.connected);
            // A login sent as a plain command hides its arguments as well.
            StringListC replies;
            if (password.find('\n') == std::string::npos) {
                // The words stand unquoted here, so hiding just the first argument after the user
                // name would leave "cret" and "word" in the trace.
                EXPECT_TRUE(server.Command(("LOGIN ann " + password).c_str(), replies));
            }
            peer.Finish();
            // The script has no answer to a LOGOUT, so the connection is marked as closed before
            // the destructor runs.
            server.connected = false;
        }
        std::string trace = testing::internal::GetCapturedStdout();
        SetDebugLevel(0);
        // This shows that the trace was on and holds the LOGIN line; with an empty trace the
        // checks below would pass without proving anything.
        EXPECT_NE(trace.find("LOGIN \"ann\""), std::string::npos) << trace;
        for (const char* piece : {"se", "cret", "word", "li", "teral"})
            if (password.find(piece) != std::string::npos) {
                // The pieces are searched for in the whole trace, not just in the LOGIN line.
                // Scripted replies and user names in this test must therefore not contain them by
                // chance.
                EXPECT_EQ(trace.find(piece), std::string::npos) << piece << "\n" << trace;
            }
        ForgetLogin(peer.address.c_str());
    }
}

// The server's text reaches the user and a trace only in a harmless form:
// the alert of the LOGIN's own tagged reply is shown, characters that
// would turn the text around are made visible, and the trace escapes the
// terminal's control sequences.
TEST(ImapScripted, ServerTextIsShownAndTracedSafely)
{
    TestAsker asker;
    asker.logins = {{"ann", "pw"}};
    ScriptedPeer peer;
    peer.Send("* OK \033]2;owned\007hi\r\n").Receive().Send(capabilityReply).Receive();
    // The literal is split before "evil" because a hex escape takes in every hex digit that
    // follows, and "e" is one. The bytes e2 80 ae are U+202E, which reverses the direction of
    // text, e2 80 ac are U+202C, which ends that, and c2 85 is the control character U+0085.
    peer.Send("$T OK [ALERT] Pay \xe2\x80\xae"
              "evil\xe2\x80\xac or \xc2\x85go\r\n");
    peer.Receive().Send(capabilityReply);
    ASSERT_TRUE(peer.Start());
    CapturingReporter reporter;
    SetDebugLevel(2);
    testing::internal::CaptureStdout();
    {
        ImapServerC server(peer.address.c_str());
        EXPECT_TRUE(server.connected);
        peer.Finish();
        server.connected = false;
    }
    std::string trace = testing::internal::GetCapturedStdout();
    SetDebugLevel(0);
    EXPECT_NE(reporter.AllText().find("Pay <U+202E>evil<U+202C> or <U+0085>go"), std::string::npos)
        << reporter.AllText();
    // The trace writes control bytes as hex escapes, so ESC appears as the four characters \x1b
    // and a terminal showing the trace does not act on it.
    EXPECT_NE(trace.find("<< [* OK \\x1b]2;owned\\x07hi]"), std::string::npos) << trace;
    EXPECT_EQ(trace.find('\007'), std::string::npos);
    EXPECT_EQ(trace.find("\xe2\x80\xae"), std::string::npos);
    ForgetLogin(peer.address.c_str());
}

TEST(ImapScripted, StallAnsweredNoLeavesTheConnectionClosed)
{
    TestAsker asker;
    ScriptedPeer peer;
    PreauthOpening(peer);
    // The stall outlasts the client's wait for a read, which is what brings up the timeout
    // question and not the one about a lost connection.
    peer.Receive().Stall(11000);
    ASSERT_TRUE(peer.Start());
    ImapServerC server(peer.address.c_str());
    ASSERT_TRUE(server.connected);
    StringListC replies;
    EXPECT_FALSE(server.Noop(replies));
    // No retry answer is prepared, which counts as a no: the question is put once, and the socket
    // is closed and set to -1.
    EXPECT_EQ(asker.questions,
              (std::vector<std::string>{"Timeout trying to select the IMAP server\n\n\nRetry?"}));
    EXPECT_FALSE(server.connected);
    EXPECT_EQ(server.socket, -1);
}

TEST(ImapScripted, DroppedConnectionReconnectsWithoutResumingTheCommand)
{
    TestAsker asker;
    // The single yes lets the client connect again after the drop. The script then goes on with a
    // second greeting, and no CAPABILITY is asked for on the new connection.
    asker.retryAnswers = {true};
    ScriptedPeer peer;
    PreauthOpening(peer);
    peer.Receive().Send("* 2 EXISTS\r\n$T OK selected\r\n");
    peer.Receive().Send("* 1 FETCH (RFC822.TEXT {40}\r\nonly part").Drop();
    peer.Send("* PREAUTH again\r\n").Receive().Send("$T OK noop\r\n");
    LogoutAnswer(peer);
    ASSERT_TRUE(peer.Start());
    auto server = std::make_unique<ImapServerC>(peer.address.c_str());
    StringListC replies;
    ASSERT_TRUE(server->Select("INBOX", replies));
    EXPECT_EQ(Str(server->selectedMailbox), "INBOX");

    StringC data, flags, status;
    // Fetch fails although the connection is up again. Message numbers are valid only within a
    // selected mailbox session, so repeating "FETCH 1" by itself could bring a different message.
    // The mailbox is left unselected and a rescan is asked for instead.
    EXPECT_FALSE(server->Fetch(1, "RFC822.TEXT", data, flags, status));
    EXPECT_TRUE(server->connected);
    EXPECT_EQ(asker.rescans, 1);
    EXPECT_EQ(Str(server->selectedMailbox), "");

    replies.RemoveAll();
    EXPECT_TRUE(server->Noop(replies));
    EXPECT_EQ(Lines(replies), (std::vector<std::string>{"OK noop"}));
    server.reset();
    std::string sent = peer.Received();
    int first = std::stoi(FirstTag(sent).substr(3));
    auto Tag = [&](int k) { return "QRV" + std::to_string(first + k) + " "; };
    // Tags run on across the reconnect, and the bytes of both connections are received as one
    // text. Neither the SELECT nor the FETCH appears a second time.
    EXPECT_EQ(sent, Tag(0) + "CAPABILITY\r\n" + Tag(1) + "SELECT \"INBOX\"\r\n" + Tag(2) +
                        "FETCH 1 RFC822.TEXT\r\n" + Tag(3) + "NOOP\r\n" + Tag(4) + "LOGOUT\r\n");
    EXPECT_EQ(peer.Connections(), 2);
}

TEST(ImapScripted, CommandsAreWrittenAsTheProtocolNeeds)
{
    ScriptedPeer peer;
    PreauthOpening(peer);
    // Six plain answers serve the three SetFlags calls, Copy, Rename and Expunge; a command added
    // before the searches needs one more.
    for (int i = 0; i < 6; i++)
        peer.Receive().Send("$T OK\r\n");
    peer.Receive().Send("* SEARCH 2 4\t7\r\n* 3 EXISTS\r\n$T OK searched\r\n");
    // For the literal search the peer takes the command line, the three bytes "x y" and the
    // closing line end. The empty SEARCH reply that follows means no hits.
    peer.Receive().Send("+ more\r\n").ReceiveBytes(3).Receive().Send("* SEARCH\r\n$T OK\r\n");
    LogoutAnswer(peer);
    ASSERT_TRUE(peer.Start());
    auto server = std::make_unique<ImapServerC>(peer.address.c_str());
    StringListC replies;
    // The bits 0x2, 0x4, 0x10 and 0x200 give the four IMAP flags expected below. 0x1 and 0x8 have
    // no counterpart, so the second call sends an empty list, which clears the message's flags
    // because STORE with FLAGS replaces them.
    EXPECT_TRUE(server->SetFlags(1, 0x2 | 0x4 | 0x10 | 0x200));
    EXPECT_TRUE(server->SetFlags(2, 0x1 | 0x8));
    EXPECT_TRUE(server->SetFlags(3, 0x10));
    EXPECT_TRUE(server->Copy(4, "Saved \"mail\"", replies));
    EXPECT_TRUE(server->Rename("old", "new", replies));
    EXPECT_TRUE(server->Expunge(replies));
    IntListC numbers;
    replies.RemoveAll();
    EXPECT_TRUE(server->Search("FROM ann", numbers, replies));
    ASSERT_EQ(numbers.Size(), 3u);
    // One sum checks both values and order: 2 + 4 * 10 + 7 * 100 is 742. The tab in the reply
    // separates numbers just as a space does.
    EXPECT_EQ(*numbers[0] + *numbers[1] * 10 + *numbers[2] * 100, 742);
    // The SEARCH line is consumed into the numbers and does not appear among the replies, while
    // the unrelated EXISTS stays.
    EXPECT_EQ(Lines(replies), (std::vector<std::string>{"* 3 EXISTS", "OK searched"}));
    replies.RemoveAll();
    numbers.RemoveAll();
    EXPECT_TRUE(server->Search("BODY {3}\r\nx y", numbers, replies));
    EXPECT_EQ(numbers.Size(), 0u);
    EXPECT_EQ(Lines(replies), (std::vector<std::string>{"OK"}));
    // A line break outside a literal never reaches the server->
    CapturingReporter reporter;
    EXPECT_FALSE(server->Search("ALL\r\nQRV1 DELETE INBOX", numbers, replies));

    server.reset();
    std::string sent = peer.Received();
    // The CAPABILITY line of the opening is cut off, so Tag(0) is the first command of this test
    // and first is one higher than the tag found.
    std::string body = sent.substr(sent.find("\r\n") + 2);
    int first = std::stoi(FirstTag(sent).substr(3)) + 1;
    auto Tag = [&](int k) { return "QRV" + std::to_string(first + k) + " "; };
    // Tag(8) is missing: the refused search used up its number without a byte being sent, so the
    // LOGOUT carries Tag(9).
    EXPECT_EQ(body, Tag(0) + "STORE 1 FLAGS (\\Seen \\Deleted \\Answered \\Flagged)\r\n" + Tag(1) +
                        "STORE 2 FLAGS ()\r\n" + Tag(2) + "STORE 3 FLAGS (\\Answered)\r\n" +
                        Tag(3) + "COPY 4 \"Saved \\\"mail\\\"\"\r\n" + Tag(4) +
                        "RENAME \"old\" \"new\"\r\n" + Tag(5) + "EXPUNGE\r\n" + Tag(6) +
                        "SEARCH FROM ann\r\n" + Tag(7) + "SEARCH BODY {3}\r\nx y\r\n" + Tag(9) +
                        "LOGOUT\r\n");
}

// A server whose listen queue is full drops the request: the program gives
// up when the wait is over instead of the system's minutes later.
TEST(ImapScripted, AHostThatNeverTakesTheConnectionIsGivenUp)
{
    std::string address;
    int listening = ListenOnFreeLoopback(address);
    ASSERT_GE(listening, 0);
    // Nothing ever accepts on this socket. With a backlog of 0, the one connection made below
    // fills the queue and the client's own request finds no room.
    ASSERT_EQ(listen(listening, 0), 0);
    sockaddr_in where = {};
    where.sin_family = AF_INET;
    where.sin_port = htons(143);
    inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    int queued = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(queued, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    CapturingReporter reporter;
    FewCommandSeconds twoSeconds(2);
    // The shorter time must be installed before the constructor, which does the connecting, and
    // taken out again while twoSeconds still exists, since a pointer to a local object is
    // installed.
    Installed<ImapCommandTimeC>::Set(&twoSeconds);
    ImapServerC server(address.c_str());
    Installed<ImapCommandTimeC>::Set(nullptr);
    EXPECT_FALSE(server.connected);
    EXPECT_NE(reporter.AllText().find("Could not connect to host: " + address + ".\n" +
                                      std::strerror(ETIMEDOUT)),
              std::string::npos)
        << reporter.AllText();
    close(queued);
    close(listening);
}

// A host name or address that leads to IPv6 is reached there too.
TEST(ImapScripted, AServerOnIpv6IsReached)
{
    ScriptedPeer peer;
    peer.Send("* PREAUTH welcome\r\n")
        .Receive()
        .Send(capabilityReply)
        .Receive()
        .Send("$T OK bye\r\n");
    // Start fails where the machine has no IPv6 loopback address, which says nothing about the
    // client, so the test is skipped.
    if (!peer.Start(true))
        GTEST_SKIP() << "no IPv6 loopback address to listen on";
    CapturingReporter reporter;
    ImapServerC* server = FindImapServer(peer.address.c_str());
    EXPECT_TRUE(server->connected) << reporter.AllText();
    CloseImapServers();
    EXPECT_EQ(peer.Connections(), 1);
}

// RFC 3501, 6.3.11: an appended message has CR LF line ends; servers that
// hold to it refuse bare line feeds.
TEST(ImapScripted, AppendedMessagesGoOutWithCrLfLineEnds)
{
    // mkstemp writes the final name into this array, so it has to be writable and cannot be a
    // pointer to a literal.
    char name[] = "/tmp/qrv-append.XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // The file mixes a bare line feed, a CR LF, an empty line and a last line without an end. Bare
    // feeds gain a CR, the existing pair is not doubled, and no line end is added after "three".
    const std::string fileBody = "one\ntwo\r\n\nthree";
    ASSERT_EQ(write(fd, fileBody.data(), fileBody.size()), static_cast<ssize_t>(fileBody.size()));
    close(fd);
    const std::string text = "Subject: x\r\n\nbody\n";
    const std::string fromText = "Subject: x\r\n\r\nbody\r\n";
    const std::string fromFile = "Subject: f\r\n\r\none\r\ntwo\r\n\r\nthree";
    ScriptedPeer peer;
    PreauthOpening(peer);
    // The byte counts are those after conversion: the first text has 18 characters but 20 bytes on
    // the wire. The Receive() after them takes the line end that closes the command.
    peer.Receive().Send("+ go\r\n").ReceiveBytes(fromText.size()).Receive().Send("$T OK\r\n");
    peer.Receive().Send("+ go\r\n").ReceiveBytes(fromFile.size()).Receive().Send("$T OK\r\n");
    LogoutAnswer(peer);
    ASSERT_TRUE(peer.Start());
    auto server = std::make_unique<ImapServerC>(peer.address.c_str());
    StringListC replies, headers;
    headers.Append("Subject: f\n");
    EXPECT_TRUE(server->Append("saved", text.c_str(), replies));
    // AppendFile puts the empty line between headers and body itself; neither the header list nor
    // the file contains it.
    EXPECT_TRUE(server->AppendFile("saved", headers, name, replies));
    unlink(name);

    server.reset();
    std::string sent = peer.Received();
    std::string body = sent.substr(sent.find("\r\n") + 2);
    int first = std::stoi(FirstTag(sent).substr(3)) + 1;
    auto Tag = [&](int k) { return "QRV" + std::to_string(first + k) + " "; };
    EXPECT_EQ(body, Tag(0) + "APPEND \"saved\" {" + std::to_string(fromText.size()) + "}\r\n" +
                        fromText + "\r\n" + Tag(1) + "APPEND \"saved\" {" +
                        std::to_string(fromFile.size()) + "}\r\n" + fromFile + "\r\n" + Tag(2) +
                        "LOGOUT\r\n");
}

// ---- Hostile replies: sizes, counts and a server that drips.

// The work of a NOOP whose reply is reply (the tagged line added), and its
// reply lines.
static WorkCountsT NoopWork(const std::string& reply, StringListC& replies, bool& ran)
{
    // The helper returns a value, so it has to use EXPECT_TRUE for the start of the peer: the
    // ASSERT macros compile only in functions returning void.
    TestAsker asker;
    ScriptedPeer peer;
    PreauthOpening(peer);
    peer.Receive().Send(reply).Send("$T OK noop\r\n");
    LogoutAnswer(peer);
    EXPECT_TRUE(peer.Start());
    ImapServerC server(peer.address.c_str());
    WorkCountsT counts;
    // Just the Noop is measured. Connecting happens before the counting and the LOGOUT in the
    // destructor after it, so neither blurs the comparison of two reply sizes.
    CountImapWork(counts, "noop", [&] { ran = server.Noop(replies); });
    return counts;
}

static std::string Repeated(const std::string& line, size_t times)
{
    std::string text;
    text.reserve(line.size() * times);
    for (size_t i = 0; i < times; i++)
        text += line;
    return text;
}

TEST(ImapScripted, IdenticalUntaggedLinesAreAllKept)
{
    StringListC replies;
    bool ran;
    NoopWork("* OK same\r\n* OK same\r\n* 3 EXISTS\r\n* OK same\r\n", replies, ran);
    ASSERT_TRUE(ran);
    // A reply is a sequence and not a set: repeated lines stay, in their place. Mailbox names from
    // a listing are treated differently and appear once.
    EXPECT_EQ(Lines(replies), (std::vector<std::string>{"* OK same", "* OK same", "* 3 EXISTS",
                                                        "* OK same", "OK noop"}));
}

// The header of the alerts of a stream without TLS.
static std::string Unverified(const ScriptedPeer& peer)
{
    return "Unverified: the connection to the IMAP server on host " + peer.address +
           "\nis not encrypted, so anyone on the way could have written this.\n"
           "The server says:\n\n";
}

// An alert (RFC 3501, 7.1) is shown to the user, with its control
// characters made visible, whether it comes with the greeting, the login or
// any command, as OK, NO or BAD in any case; those of the connect come in
// one message, those of each later reply in one more.  It reaches neither
// the error stream nor the caller's replies, and costs no login.  An alert
// inside a tagged status line stays the caller's.
TEST(ImapScripted, AlertsAreShownSafelyAndNeverReachTheErrorStream)
{
    TestAsker asker;
    asker.logins = {{"ann", "pw"}};
    CapturingReporter reporter;
    ScriptedPeer peer;
    peer.Send("* OK [ALERT] Down at five\r\n").Receive().Send(capabilityReply);
    // The untagged NO carries an alert only; the tagged OK decides about the login, so the user is
    // asked just once.
    peer.Receive().Send("* NO [ALERT] Your password expires\r\n$T OK logged in\r\n");
    peer.Receive().Send(capabilityReply);
    // The literal is split after \x07 because the "c" would be read as part of the hex number. The
    // carriage return in the middle does not end the line, as only CR LF does.
    peer.Receive().Send(
        "* BAD [ALERT] a\x1b[2Jb\x07" "c\rd\x7f\te\r\n* ok  [alert]  lower case \r\n"
        "* OK [ALERTED] not one\r\n* 3 EXISTS\r\n$T NO [ALERT] tagged\r\n");
    LogoutAnswer(peer);
    ASSERT_TRUE(peer.Start());
    testing::internal::CaptureStderr();
    {
        ImapServerC server(peer.address.c_str());
        EXPECT_TRUE(server.connected);
        StringListC replies;
        EXPECT_TRUE(server.Noop(replies));
        // The tagged alert stays in the replies as the caller's status and is shown to the user as
        // well. [ALERTED] is a different code and remains an ordinary line.
        EXPECT_EQ(Lines(replies), (std::vector<std::string>{"* OK [ALERTED] not one", "* 3 EXISTS",
                                                            "NO [ALERT] tagged"}));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(asker.loginHosts.size(), 1u);
    std::vector<std::string> shown;
    for (const auto& entry : reporter.Entries()) {
        EXPECT_EQ(entry.type, WARNING_MESSAGE) << entry.text;
        shown.push_back(entry.text);
    }
    // Control characters appear in caret form, the byte with bit 0x40 flipped: 0x1b becomes ^[ and
    // 0x7f becomes ^?. A tab turns into a space, and spaces around an alert are trimmed.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         Unverified(peer) + "Down at five\nYour password expires",
                         Unverified(peer) + "a^[[2Jb^Gc^Md^? e\nlower case\ntagged"}));
    ForgetLogin(peer.address.c_str());
}

// However many alerts a reply brings, the user is shown one message that
// fits the screen.
TEST(ImapScripted, HundredsOfAlertsMakeOneMessage)
{
    CapturingReporter reporter;
    ScriptedPeer peer;
    PreauthOpening(peer);
    std::string alerts, shown;
    for (int n = 1; n <= 300; n++) {
        alerts += "* OK [ALERT] alert " + std::to_string(n) + "\r\n";
        // The message lists the first 20 alerts and counts the rest, so 300 alerts leave 280 for
        // its last line.
        if (n <= 20)
            shown += (n > 1 ? "\nalert " : "alert ") + std::to_string(n);
    }
    peer.Receive().Send(alerts + "$T OK noop\r\n");
    peer.Receive().Send("$T OK noop\r\n");
    LogoutAnswer(peer);
    ASSERT_TRUE(peer.Start());
    ImapServerC server(peer.address.c_str());
    ASSERT_TRUE(server.connected);
    StringListC replies;
    EXPECT_TRUE(server.Noop(replies));
    EXPECT_EQ(Lines(replies), std::vector<std::string>{"OK noop"});
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text, Unverified(peer) + shown + "\n\n(and 280 more alerts)");
    // A reply without alerts brings no message, which also shows that the alerts of the previous
    // command were cleared once shown.
    EXPECT_TRUE(server.Noop(replies));
    EXPECT_EQ(reporter.Entries().size(), 1u);
}

// Ten times the reply costs at most about fifteen times the work.
TEST(ImapScripted, LongRepliesReadInLinearTime)
{
    // The scale counts lines in the first case and characters in the second. Ten times 10000 lines
    // plus the tagged one make 100001 entries; the long line grows from 4 MiB to 40 MiB, which
    // must stay below the largest accepted reply, and makes 2 entries.
    const struct {
        const char* what;
        std::string (*reply)(size_t scale);
        size_t small;
        size_t largeLines;  // the tagged line included
    } cases[] = {
        {"untagged lines", [](size_t n) { return Repeated("* OK another line\r\n", n); }, 10000,
         100001},
        {"one long line", [](size_t n) { return "* OK " + std::string(n, 'x') + "\r\n"; }, 4u << 20,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StringListC smallReplies, largeReplies;
        bool ran;
        WorkCountsT small = NoopWork(c.reply(c.small), smallReplies, ran);
        EXPECT_TRUE(ran);
        WorkCountsT large = NoopWork(c.reply(c.small * 10), largeReplies, ran);
        EXPECT_TRUE(ran);
        EXPECT_EQ(largeReplies.Size(), c.largeLines);
        ExpectGrowthAtMost(small, large);
    }
}

TEST(ImapScripted, OversizedLinesAndLiteralsAreRefused)
{
    const struct {
        const char* what;
        std::string reply;
    } cases[] = {
        {"a line", "* OK " + std::string(ImapTransportC::maxReplyBytes + (1u << 20), 'x') + "\r\n"},
        // Refused from the announcement alone: nothing of it is sent.
        {"a literal", "* 1 FETCH (RFC822.TEXT {209715200}\r\n"},
    };
    for (const auto& c : cases) {
        TestAsker asker;
        ScriptedPeer peer;
        PreauthOpening(peer);
        // The peer stays silent but connected after its reply, so it is the client that ends the
        // connection.
        peer.Receive().Send(c.reply).Stall(2000);
        ASSERT_TRUE(peer.Start());
        ImapServerC server(peer.address.c_str());
        StringListC replies;
        EXPECT_FALSE(server.Noop(replies)) << c.what;
        // The wording tells the two failures apart: a refused size is reported as a lost
        // connection, while waiting for more data would end in the timeout question.
        EXPECT_EQ(asker.questions,
                  (std::vector<std::string>{
                      "Lost connection to the IMAP server\n\n\nTry to re-connect ?"}))
            << c.what;
        EXPECT_FALSE(server.connected) << c.what;
    }
}

TEST(ImapScripted, ServerDrippingBytesIsGivenUpAtTheDeadline)
{
    TestAsker asker;
    ScriptedPeer peer;
    // A byte every half second never lets one read wait time out; the
    // greeting would take more than three minutes.
    peer.Drip("* PREAUTH " + std::string(400, 'x') + "\r\n", 500);
    ASSERT_TRUE(peer.Start());
    FewCommandSeconds threeSeconds(3);
    // The limit has to be in place before FindImapServer, which connects, and is removed before
    // threeSeconds goes out of scope.
    Installed<ImapCommandTimeC>::Set(&threeSeconds);
    auto started = std::chrono::steady_clock::now();
    ImapServerC* server = FindImapServer(peer.address.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                         .count();
    Installed<ImapCommandTimeC>::Set(nullptr);
    EXPECT_FALSE(server->connected);
    // A watchdog, not a measure: only the deadline ends the wait this soon.
    EXPECT_LT(seconds, 60);
    EXPECT_EQ(asker.questions.size(), 0u) << "no retry question while connecting";
    delete server;
}

TEST(ImapScripted, LargeListingsTakeLinearTime)
{
    auto listing = [](size_t mailboxes, StringListC& names) {
        TestAsker asker;
        ScriptedPeer peer;
        PreauthOpening(peer);
        std::string lines;
        for (size_t i = 0; i < mailboxes; i++)
            lines += "* LIST (\\HasNoChildren) \"/\" box" + std::to_string(i) + "\r\n";
        // FindMailboxes begins with a command this server does not know and goes on to a second
        // one after the BAD. That first refusal does not show up in the caller's replies.
        peer.Receive().Send("$T BAD unknown command\r\n");
        // The first mailbox is listed again at the end, so finding the duplicate means looking
        // back over the whole list. Comparing with every earlier name would make the work grow
        // with the square of the count.
        peer.Receive().Send(lines + "* LIST () \"/\" box0\r\n$T OK listed\r\n");
        LogoutAnswer(peer);
        EXPECT_TRUE(peer.Start());
        ImapServerC server(peer.address.c_str());
        StringListC replies;
        WorkCountsT counts;
        CountImapWork(counts, "listing",
                      [&] { EXPECT_TRUE(server.FindMailboxes("*", names, replies)); });
        EXPECT_EQ(Lines(replies), (std::vector<std::string>{"OK listed"}));
        return counts;
    };
    StringListC small, large;
    WorkCountsT smallCounts = listing(4000, small);
    WorkCountsT largeCounts = listing(40000, large);
    // A name listed twice is one mailbox.
    EXPECT_EQ(small.Size(), 4000u);
    ASSERT_EQ(large.Size(), 40000u);
    // Names keep the server's order, and the repeated box0 neither adds an entry nor moves the
    // last one.
    EXPECT_EQ(Str(*large[39999]), "box39999");
    ExpectGrowthAtMost(smallCounts, largeCounts);
}
