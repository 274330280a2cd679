// IMAP folders against a scripted server, for replies a real server gives
// only rarely: fetch items in odd orders, refused COPY and APPEND, a new
// UIDVALIDITY, read-only access, a server without IMAP4rev1 and a header
// request that the server ends early.
#include "mailstore/ImapFolderC.h"

#include "ImapPeers.h"
#include "mailstore/FileMsgC.h"
#include "mailstore/ImapMsgC.h"
#include "mailstore/LoginCache.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// A null data pointer yields an empty string. Otherwise the length decides how much is taken, so
// no terminating zero is relied on.
static std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

// Encodes text as an IMAP literal: the byte count in braces, a line end, then the bytes. The count
// is taken after each \n has grown to \r\n, because the client reads that many bytes off the wire:
// "a\n" becomes "{3}\r\na\r\n". Pass text with bare \n only; a \r\n would come out as \r\r\n.
static std::string Literal(const std::string& text)
{
    std::string wire;
    for (char c : text) {
        if (c == '\n')
            wire += '\r';
        wire += c;
    }
    return "{" + std::to_string(wire.size()) + "}\r\n" + wire;
}

// The second \n is the empty line that ends a mail header.
static std::string Header(const std::string& subject)
{
    return "From: ann@example.org\nSubject: " + subject + "\n\n";
}

// The untagged lines come first and the tagged line last, as it ends the reply. The access code in
// status sits on that last line. $T marks the place of the tag of the command being answered.
static std::string SelectReply(int count, int validity, const std::string& status = "[READ-WRITE]")
{
    return "* FLAGS (\\Answered \\Flagged \\Deleted \\Seen)\r\n* " + std::to_string(count) +
           " EXISTS\r\n* 0 RECENT\r\n* OK [UIDVALIDITY " + std::to_string(validity) +
           "] ok\r\n$T OK " + status + " selected\r\n";
}

// One message's reply to the pipelined header fetch, items in the order
// given by letters: F flags, S size, H header, U uid.
static std::string HeaderReply(int n, const std::string& subject, const char* order,
                               const std::string& flags = "\\Seen")
{
    // The UID is 100 plus the message number, so message 2 has UID 102 and tests can tell the two
    // kinds of number apart. The size is a fixed 200, whatever the subject. A letter other than F,
    // S or H is taken as U; leaving U out, as in "FSH", gives the reply of a server that was not
    // asked for UIDs.
    std::string items;
    for (const char* c = order; *c; c++) {
        if (!items.empty())
            items += ' ';
        if (*c == 'F')
            items += "FLAGS (" + flags + ")";
        else if (*c == 'S')
            items += "RFC822.SIZE 200";
        else if (*c == 'H')
            items += "RFC822.HEADER " + Literal(Header(subject));
        else
            items += "UID " + std::to_string(100 + n);
    }
    return "* " + std::to_string(n) + " FETCH (" + items + ")\r\n";
}

// Each test first queues the whole conversation in peer, then starts it, then drives the folders.
// A Receive stands for one client command and the Send after it for the reply, so the script has
// to list the exchanges in the exact order in which the client makes them.
class ImapFolderScripted : public ::testing::Test {
protected:
    // The peer lets the client in and announces capabilities.
    void Open(const std::string& capabilities = "IMAP4rev1")
    {
        // PREAUTH means that the session is already authenticated, so no login exchange is
        // scripted. CAPABILITY is thus the first command, at index 0 of Commands().
        peer.Send("* PREAUTH hi\r\n")
            .Receive()
            .Send("* CAPABILITY " + capabilities + "\r\n$T OK done\r\n");
    }
    // A scan of mailbox with the given header replies.
    void ScanOf(int count, const std::string& replies, int validity = 7)
    {
        peer.Receive().Send(SelectReply(count, validity));
        // An empty mailbox gets a SELECT but no FETCH. A Receive queued for it here would take the
        // client's next command instead and shift the rest of the script.
        if (count)
            peer.Receive().Send(replies + "$T OK fetched\r\n");
    }
    void Logout() { peer.Receive().Send("* BYE\r\n$T OK bye\r\n"); }

    std::unique_ptr<ImapFolderC> Folder(const char* mailbox)
    {
        return std::make_unique<ImapFolderC>(("{" + peer.address + "}" + mailbox).c_str(), false);
    }

    // The command lines the client sent, tags cut off.
    std::vector<std::string> Commands()
    {
        // Splits the bytes sent at each \r\n and keeps the lines that start with the client's tag
        // prefix, QRV. Other lines are dropped, as is an unfinished last one. After one scan of a
        // filled mailbox the list is CAPABILITY, SELECT, FETCH. Tests that count commands close
        // the connections first, so that LOGOUT is in it too.
        std::vector<std::string> lines;
        std::string sent = peer.Received();
        for (size_t at = 0; at < sent.size();) {
            size_t end = sent.find("\r\n", at);
            if (end == std::string::npos)
                break;
            std::string line = sent.substr(at, end - at);
            if (line.compare(0, 3, "QRV") == 0)
                lines.push_back(line.substr(line.find(' ') + 1));
            at = end + 2;
        }
        return lines;
    }

    // Runs even when an ASSERT has left the test early, and while peer still exists. Connections
    // and remembered logins outlive a folder, so both are cleared here to keep one test from
    // affecting the next.
    void TearDown() override
    {
        CloseImapServers();
        ForgetLogin(peer.address.c_str());
    }

    static std::string Subject(MsgC* message)
    {
        StringC subject;
        message->GetSubject(subject);
        return Str(subject);
    }

    TestAsker asker;
    ScriptedPeer peer;
};

// The header literal stands first, in the middle or last but one, so parsing has to go on
// correctly after its counted bytes. The unrequested FETCH for message 2 must neither count as its
// header reply nor leave its \Deleted behind: the expected status comes from the later reply
// alone.
TEST_F(ImapFolderScripted, HeaderFetchItemsInAnyOrder)
{
    Open();
    ScanOf(3, HeaderReply(1, "one", "FSHU") +
                  // Another client's flag change before the reply asked for.
                  "* 2 FETCH (UID 102 FLAGS (\\Deleted))\r\n" +
                  HeaderReply(2, "two", "HUFS", "\\Answered") +
                  HeaderReply(3, "three", "USHF", "\\Recent"));
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 3u);
    // Without \Seen a message counts as new, and \Answered adds MSG_REPLIED. \Recent alone adds
    // nothing beyond MSG_NEW.
    const struct {
        const char* subject;
        uint32_t status;
    } expected[] = {
        {"one", MSG_READ},
        {"two", MSG_NEW | MSG_REPLIED},
        {"three", MSG_NEW},
    };
    for (unsigned i = 0; i < 3; i++) {
        auto* message = static_cast<ImapMsgC*>(folder->MsgAt(i));
        EXPECT_EQ(Subject(message), expected[i].subject);
        // Only the low 16 bits are compared; whatever the folder keeps in the higher ones is left
        // out of this check.
        EXPECT_EQ(message->Status() & 0xffff, expected[i].status) << i;
        EXPECT_EQ(message->Uid(), 101u + i);
        EXPECT_EQ(message->RootPart()->totalBytes, 200);
    }
    folder.reset();
    CloseImapServers();
    // Index 2 follows CAPABILITY and SELECT: one request covers the whole range 1:3.
    EXPECT_EQ(Commands()[2], "FETCH 1:3 (FLAGS RFC822.SIZE RFC822.HEADER UID)");
}

// Both folders share one connection, and so one selected mailbox. A message from the same server
// goes over by COPY, which works on the selected mailbox, hence the switch to src and back. A
// message from a local file has to be sent by APPEND. In both cases a NO must make AddMsg return
// false and show the server's own words.
TEST_F(ImapFolderScripted, RefusedCopyAndAppendAreNoSuccess)
{
    Open();
    ScanOf(1, HeaderReply(1, "one", "FSHU"));
    ScanOf(0, "");
    // The copy: the source selected and checked, COPY refused, the target
    // selected again.
    peer.Receive().Send(SelectReply(1, 7)).Receive().Send("* 1 FETCH (UID 101)\r\n$T OK\r\n");
    peer.Receive().Send("$T NO [TRYCREATE] no such mailbox\r\n");
    peer.Receive().Send(SelectReply(0, 7));
    // The append: refused instead of the continuation.
    peer.Receive().Send("$T NO [OVERQUOTA] mailbox full\r\n");
    Logout();
    ASSERT_TRUE(peer.Start());
    auto source = Folder("src");
    auto target = Folder("dst");
    ASSERT_TRUE(source->Scan());
    ASSERT_TRUE(target->Scan());

    CapturingReporter reporter;
    EXPECT_FALSE(target->AddMsg(source->MsgAt(0)));
    EXPECT_NE(reporter.AllText().find("Could not copy message 1 to mailbox dst on IMAP server " +
                                      peer.address + ":\nNO [TRYCREATE] no such mailbox"),
              std::string::npos)
        << reporter.AllText();
    // The mailbox selected before the copy is selected again even though the COPY failed.
    EXPECT_EQ(Str(source->connection->selectedMailbox), "dst");

    // mkstemp overwrites the X's with the name it picked, so this has to be a writable array and
    // not a pointer to a string constant.
    char name[] = "/tmp/scripted.XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    std::string text = Header("local") + "body\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    {
        FileMsgC local(name, 0, -1, false);
        // Drops the copy's message, so that the search below can only match what the append
        // reported.
        reporter.Clear();
        EXPECT_FALSE(target->AddMsg(&local));
    }
    unlink(name);
    EXPECT_NE(reporter.AllText().find("Could not append a message to mailbox dst on IMAP server " +
                                      peer.address + ":\nNO [OVERQUOTA] mailbox full"),
              std::string::npos)
        << reporter.AllText();
    source.reset();
    target.reset();
    CloseImapServers();
    std::vector<std::string> commands = Commands();
    // Ten commands: CAPABILITY, three for the two scans, four for the copy, APPEND and LOGOUT.
    // LOGOUT follows the refused APPEND directly, with no further tagged command between them.
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands[4], "SELECT \"src\"");
    EXPECT_EQ(commands[5], "FETCH 1 UID");
    EXPECT_EQ(commands[6], "COPY 1 \"dst\"");
    EXPECT_EQ(commands[7], "SELECT \"dst\"");
    // The 13 characters are the command, the quoted mailbox and the space after it. What follows
    // them is left open.
    EXPECT_EQ(commands[8].substr(0, 13), "APPEND \"dst\" ");
}

// A changed UIDVALIDITY, here 7 to 8, means that remembered UIDs no longer identify the same
// messages. The folder notices it when it selects its mailbox again, refuses work on the old
// messages and replaces its list at the next new-mail check.
TEST_F(ImapFolderScripted, NewUidValidityMeansReadingAgain)
{
    Open();
    ScanOf(2, HeaderReply(1, "old one", "FSHU") + HeaderReply(2, "old two", "FSHU"));
    ScanOf(0, "");
    // Back in the first mailbox: it was made anew meanwhile.
    peer.Receive().Send(SelectReply(2, 8));
    // The new-mail check reads it again: the scan's SELECT and FETCH.
    ScanOf(2, HeaderReply(1, "new one", "FSHU") + HeaderReply(2, "new two", "FSHU"), 8);
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    auto other = Folder("other");
    ASSERT_TRUE(folder->Scan());
    ASSERT_TRUE(other->Scan());

    // No flag goes out by a number that may name another message now.
    CapturingReporter reporter;
    // Setting the status makes the client select box again, since other was selected last. The
    // SELECT reply carries the new validity, so the change is reported here and the flag is not
    // sent.
    folder->MsgAt(0)->SetStatus(MSG_DELETED);
    EXPECT_EQ(reporter.AllText(), "Mail folder {" + peer.address +
                                      "}box was changed on the server by another program.\n"
                                      "The folder will be re-read.");
    StringC text;
    // The refusal needs no exchange with the server: the next one in the script already belongs to
    // the re-read.
    EXPECT_FALSE(static_cast<ImapMsgC*>(folder->MsgAt(1))->GetBodyText(text));
    folder->NewMail();
    ASSERT_EQ(folder->MsgCount(), 2u);
    EXPECT_EQ(Subject(folder->MsgAt(0)), "new one");
    // The deletion asked for on the old message 1 must not pass to the new message that now has
    // its number.
    EXPECT_FALSE(folder->MsgAt(0)->IsDeleted());
    folder.reset();
    other.reset();
    CloseImapServers();
    for (const std::string& command : Commands()) {
        EXPECT_EQ(command.find("STORE"), std::string::npos);
        EXPECT_EQ(command.find("RFC822.TEXT"), std::string::npos);
    }
}

// The third case has no access code at all and still counts as writable. None of the replies has a
// UIDVALIDITY line, and the scan succeeds without it.
TEST_F(ImapFolderScripted, SelectRepliesSetAccessAndCount)
{
    const struct {
        std::string reply;
        bool writable;
        unsigned count;
    } cases[] = {
        // The tagged line comes last and decides.
        {"* 0 EXISTS\r\n* OK [READ-WRITE] untagged\r\n$T OK [READ-ONLY] selected\r\n", false, 0},
        {"* 0 EXISTS\r\n* OK [READ-ONLY] untagged\r\n$T OK [READ-WRITE] selected\r\n", true, 0},
        {"* 1 EXISTS\r\n* 1 RECENT\r\n$T OK selected\r\n", true, 1},
    };
    for (const auto& c : cases) {
        // Each case talks to its own peer, as a script can be played only once. The fixture's peer
        // is not started in this test.
        ScriptedPeer script;
        script.Send("* PREAUTH hi\r\n").Receive().Send("* CAPABILITY IMAP4rev1\r\n$T OK\r\n");
        script.Receive().Send(c.reply);
        if (c.count)
            script.Receive().Send(HeaderReply(1, "only", "FSHU") + "$T OK fetched\r\n");
        script.Receive().Send("* BYE\r\n$T OK bye\r\n");
        ASSERT_TRUE(script.Start());
        {
            // The inner block destroys the folder before the connections are closed and before the
            // next case begins.
            ImapFolderC folder(("{" + script.address + "}box").c_str(), false);
            ASSERT_TRUE(folder.Scan());
            EXPECT_EQ(folder.writable, c.writable) << c.reply;
            EXPECT_EQ(folder.MsgCount(), c.count) << c.reply;
        }
        CloseImapServers();
        std::string sent = script.Received();
        // An empty mailbox is not fetched from.
        EXPECT_EQ(sent.find("FETCH") != std::string::npos, c.count > 0) << c.reply;
    }
}

// Without IMAP4rev1 the client leaves UID out of the header fetch and asks for the headers of part
// 2 as BODY[2.0], the older form of BODY[2.MIME]. Headers and content arrive in two fetches and
// are joined into one text.
TEST_F(ImapFolderScripted, PartHeadersOnAServerWithoutRev1)
{
    Open("IMAP4");
    ScanOf(1, HeaderReply(1, "parts", "FSH"));
    peer.Receive().Send(
        "* 1 FETCH (BODY ((\"TEXT\" \"PLAIN\" NIL NIL NIL \"7BIT\" 6 1)"
        "(\"TEXT\" \"HTML\" NIL NIL NIL \"7BIT\" 10 1) \"ALTERNATIVE\"))\r\n$T OK\r\n");
    peer.Receive().Send("* 1 FETCH (BODY[2.0] " + Literal("Content-Type: text/html\n\n") +
                        ")\r\n$T OK\r\n");
    peer.Receive().Send("* 1 FETCH (BODY[2] " + Literal("<p>x</p>\n") + ")\r\n$T OK\r\n");
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    MsgC* message = folder->MsgAt(0);
    // Looking up a part needs the message's structure, so the BODY reply is used up by this point.
    // Part "2" is the HTML one, whose announced 10 bytes are "<p>x</p>" and its \r\n.
    MsgPartC* html = message->Body()->FindPart("2");
    ASSERT_NE(html, nullptr);
    StringC text;
    ASSERT_TRUE(message->GetPartText(html, text, true, false, true));
    // The headers come before the content, and the \r\n of the wire has become a bare \n.
    EXPECT_EQ(Str(text), "Content-Type: text/html\n\n\n<p>x</p>\n");
    folder.reset();
    CloseImapServers();
    std::vector<std::string> commands = Commands();
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_EQ(commands[2], "FETCH 1:1 (FLAGS RFC822.SIZE RFC822.HEADER)");
    EXPECT_EQ(commands[4], "FETCH 1 BODY[2.0]");
}

// The range request brings message 1 and then a NO. The client goes on with single requests for 2
// and 3, and the refusal of 2 does not stop it from getting 3.
TEST_F(ImapFolderScripted, HeaderRequestEndedEarlyFetchesTheRestOneByOne)
{
    Open();
    peer.Receive().Send(SelectReply(3, 7));
    peer.Receive().Send(HeaderReply(1, "one", "FSHU") + "$T NO [SERVERBUG] gave up\r\n");
    peer.Receive().Send("$T NO gone\r\n");
    // The flags were not asked for by this request, and they follow the literal; the header must
    // be read all the same.
    peer.Receive().Send("* 3 FETCH (RFC822.HEADER " + Literal(Header("three")) +
                        " FLAGS (\\Seen))\r\n$T OK\r\n");
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 3u);
    EXPECT_EQ(Subject(folder->MsgAt(0)), "one");
    // Message 2 keeps its row although its header never came. Without that row message 3 would
    // move to index 1 and the rows would no longer match the server's numbers.
    EXPECT_EQ(folder->MsgAt(1)->Number(), 2);
    EXPECT_EQ(Subject(folder->MsgAt(2)), "three");
    EXPECT_TRUE(asker.questions.empty()) << "nothing waited for";
    folder.reset();
    CloseImapServers();
    std::vector<std::string> commands = Commands();
    ASSERT_GE(commands.size(), 5u);
    EXPECT_EQ(commands[3], "FETCH 2 RFC822.HEADER");
    EXPECT_EQ(commands[4], "FETCH 3 RFC822.HEADER");
}

// The ")" alone on the literal's last line is dropped from the body, and a line starting with
// "From " gets a ">" so that it can't be taken for the start of a new message in a mailbox file.
TEST_F(ImapFolderScripted, WrittenBodyLosesAStrayParenAndEscapesFromLines)
{
    Open();
    ScanOf(1, HeaderReply(1, "one", "FSHU"));
    // The literal ends in the line that closes the reply.
    const std::string sent = "first\nFrom here on\n)\n";
    peer.Receive().Send("* 1 FETCH (RFC822.TEXT " + Literal(sent) + ")\r\n$T OK\r\n");
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    char* bytes = nullptr;
    size_t size = 0;
    // open_memstream sets bytes and size reliably only once the stream is flushed or closed, so
    // they are read after fclose. The buffer then belongs to the caller, who has to free it.
    FILE* out = open_memstream(&bytes, &size);
    ASSERT_TRUE(folder->MsgAt(0)->WriteBody(out, true, true));
    std::fclose(out);
    EXPECT_EQ(std::string(bytes, size), "first\n>From here on\n\n");
    std::free(bytes);
    // 19 is "first\n" with 6 bytes plus "From here on\n" with 13. The dropped ")" line, the added
    // ">" and the empty line at the end of the output are not counted.
    EXPECT_EQ(folder->MsgAt(0)->RootPart()->bodyBytes, 19);
}

// An asker whose reconnect re-reads a folder, as the main window does with
// the folder it shows.
class RescanningAsker : public TestAsker {
public:
    void RescanShownFolder() override
    {
        // The base version still runs, because the test also checks its rescans count.
        TestAsker::RescanShownFolder();
        if (shown)
            rescanned = shown->Rescan();
    }
    // Not owned, and null until a test sets it; up to then a reconnect re-reads nothing.
    FolderC* shown = nullptr;
    // The result of the last Rescan. It stays false both when none was made and when the folder
    // refused, so a test needs rescans as well to tell these apart.
    bool rescanned = false;
};

// The connection drops in answer to the body fetch, and the one retry answer accepts a reconnect.
// The asker then tries to re-read the folder while the message is still inside its fetch. Rescan
// has to refuse, since replacing the list would destroy the message that is in use.
TEST_F(ImapFolderScripted, AReconnectDuringAFetchLeavesTheMessageInPlace)
{
    RescanningAsker reconnecting;
    reconnecting.retryAnswers = {true};
    Open();
    ScanOf(1, HeaderReply(1, "one", "FSHU"));
    peer.Receive().Drop().Send("* PREAUTH again\r\n");
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    // Set only after the scan, so the folder already holds its message when the reconnect asks for
    // a re-read.
    reconnecting.shown = folder.get();
    StringC text;
    // The reconnect succeeds, yet this fetch still fails: it isn't repeated on the new connection.
    EXPECT_FALSE(folder->MsgAt(0)->GetBodyText(text));
    EXPECT_EQ(reconnecting.rescans, 1);
    EXPECT_FALSE(reconnecting.rescanned) << "no re-read under the message's own fetch";
    ASSERT_EQ(folder->MsgCount(), 1u);
    EXPECT_EQ(Subject(folder->MsgAt(0)), "one");
    EXPECT_TRUE(folder->connection->connected);
}

// The count from SELECT is only a claim, so rows must follow the replies that arrive. Scan still
// returns true and keeps the one message it got.
TEST_F(ImapFolderScripted, ScanEndsWithTheConnection)
{
    // A server that claims a million messages and goes away after one.
    Open();
    peer.Receive().Send(SelectReply(1000000, 7));
    peer.Receive().Send(HeaderReply(1, "one", "FSHU")).Drop();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    EXPECT_EQ(folder->MsgCount(), 1u) << "no row for the one whose reply never came";
    EXPECT_EQ(Subject(folder->MsgAt(0)), "one");
    // One question for the lost connection, and not another for each message still outstanding.
    EXPECT_EQ(asker.questions.size(), 1u);
    EXPECT_FALSE(folder->connection->connected);
}

// The new-mail check has to borrow the shared connection: it selects box, confirms that message 1
// still has UID 101, sends NOOP, fetches what is new and selects other again.
TEST_F(ImapFolderScripted, NewMailInAMailboxThatIsNotSelected)
{
    Open();
    ScanOf(1, HeaderReply(1, "one", "FSHU"));
    ScanOf(0, "");
    peer.Receive().Send(SelectReply(1, 7)).Receive().Send("* 1 FETCH (UID 101)\r\n$T OK\r\n");
    peer.Receive().Send("* 2 EXISTS\r\n* 1 RECENT\r\n$T OK noop\r\n");
    // The NOOP reply says 2 messages and the folder holds 1, so just the range 2:2 is fetched.
    peer.Receive().Send(HeaderReply(2, "two", "FSHU", "\\Recent") + "$T OK fetched\r\n");
    peer.Receive().Send(SelectReply(0, 7));
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    auto other = Folder("other");
    ASSERT_TRUE(folder->Scan());
    ASSERT_TRUE(other->Scan());
    EXPECT_TRUE(folder->NewMail());
    ASSERT_EQ(folder->MsgCount(), 2u);
    EXPECT_EQ(Subject(folder->MsgAt(1)), "two");
    EXPECT_EQ(Str(folder->connection->selectedMailbox), "other");
    folder.reset();
    other.reset();
    CloseImapServers();
    std::vector<std::string> commands = Commands();
    ASSERT_EQ(commands.size(), 10u);
    // Skips the four commands of the opening and the two scans at the front, and LOGOUT at the
    // end.
    EXPECT_EQ(std::vector<std::string>(commands.begin() + 4, commands.end() - 1),
              (std::vector<std::string>{"SELECT \"box\"", "FETCH 1 UID", "NOOP",
                                        "FETCH 2:2 (FLAGS RFC822.SIZE RFC822.HEADER UID)",
                                        "SELECT \"other\""}));
}

// The count falls from 2 to 1 with no EXPUNGE to say which message went. The folder can't repair
// its list from that, so it reports the loss and reads the mailbox again with a new SELECT and
// FETCH.
TEST_F(ImapFolderScripted, AShrunkMailboxIsReportedAndReadAgain)
{
    // A server that lost a message without telling which.
    Open();
    ScanOf(2, HeaderReply(1, "one", "FSHU") + HeaderReply(2, "two", "FSHU"));
    peer.Receive().Send("* 1 EXISTS\r\n* 1 RECENT\r\n$T OK noop\r\n");
    ScanOf(1, HeaderReply(1, "two", "FSHU"));
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    CapturingReporter reporter;
    EXPECT_TRUE(folder->NewMail()) << "recent messages while the count changed";
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text,
              "Mail folder " + Str(folder->name) + " has shrunk from 2 messages to 1 messages.");
    ASSERT_EQ(folder->MsgCount(), 1u);
    EXPECT_EQ(Subject(folder->MsgAt(0)), "two");
}

// Closing the servers takes the connection away while the folder and its message live on. Both
// ways of asking for text must then return false and leave the text empty.
TEST_F(ImapFolderScripted, TextAskedForOnceTheConnectionIsGoneIsRefused)
{
    Open();
    ScanOf(1, HeaderReply(1, "one", "FSHU"));
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    MsgC* message = folder->MsgAt(0);
    CloseImapServers();
    StringC text;
    EXPECT_FALSE(message->GetPartText(message->RootPart(), text, true, false, true));
    EXPECT_FALSE(message->GetPartTextHeld(message->RootPart(), text, false, false, true));
    EXPECT_EQ(text.length, 0u);
}

// ---- Counts a hostile or broken server sends.

TEST_F(ImapFolderScripted, ExpungeNumbersOutsideTheMailboxAreIgnored)
{
    Open();
    ScanOf(3, HeaderReply(1, "one", "FSHU") + HeaderReply(2, "two", "FSHU") +
                  HeaderReply(3, "three", "FSHU"));
    // Of these only "2 EXPUNGE" counts. 0, 4 and 99 lie outside 1 to 3, and "2x" is no number.
    // 4294967297 is 2^32 + 1, which would turn into 1 if cut to 32 bits and make the mailbox look
    // shrunk.
    peer.Receive().Send("* 0 EXPUNGE\r\n* 4 EXPUNGE\r\n* 99 EXPUNGE\r\n* 2 EXPUNGE\r\n"
                        "* 2x EXPUNGE\r\n* 4294967297 EXISTS\r\n$T OK noop\r\n");
    // The body of "three" is answered under number 2, the one it has after the expunge; a client
    // still using 3 would not match this reply.
    peer.Receive().Send("* 2 FETCH (RFC822.TEXT " + Literal("body of three\n") + ")\r\n$T OK\r\n");
    Logout();
    ASSERT_TRUE(peer.Start());
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    EXPECT_FALSE(folder->NewMail());
    ASSERT_EQ(folder->MsgCount(), 2u);
    EXPECT_EQ(Subject(folder->MsgAt(0)), "one");
    EXPECT_EQ(folder->MsgAt(0)->Number(), 1);
    EXPECT_EQ(Subject(folder->MsgAt(1)), "three");
    EXPECT_EQ(folder->MsgAt(1)->Number(), 2);
    StringC body;
    ASSERT_TRUE(folder->MsgAt(1)->GetBodyText(body));
    EXPECT_EQ(Str(body), "body of three\n");
}

// Ten times the expunges cost at most about fifteen times the list work
// and the reading.
TEST_F(ImapFolderScripted, ManyExpungesTakeLinearTime)
{
    // The count has to be even: the odd numbers are expunged, which leaves m2, m4 and so on. For
    // 800 that is 799 down to 1, 400 expunges and 400 messages left, the last of them numbered
    // 400. The checks here are EXPECTs because an ASSERT can't be used in a function that returns
    // a value.
    auto expunging = [this](int count) {
        ScriptedPeer server;
        server.Send("* PREAUTH hi\r\n").Receive().Send("* CAPABILITY IMAP4rev1\r\n$T OK done\r\n");
        std::string headers;
        for (int n = 1; n <= count; n++)
            headers += HeaderReply(n, "m" + std::to_string(n), "FSHU");
        server.Receive().Send(SelectReply(count, 7));
        server.Receive().Send(headers + "$T OK fetched\r\n");
        // Every other message goes, from the end so that each number is
        // one the folder still holds.
        std::string expunges;
        for (int n = count - 1; n >= 1; n -= 2)
            expunges += "* " + std::to_string(n) + " EXPUNGE\r\n";
        server.Receive().Send(expunges + "$T OK noop\r\n");
        server.Receive().Send("* BYE\r\n$T OK bye\r\n");
        EXPECT_TRUE(server.Start());
        ImapFolderC folder(("{" + server.address + "}box").c_str(), false);
        EXPECT_TRUE(folder.Scan());
        WorkCountsT counts;
        // Only the new-mail check is measured; the scan before it is not part of the counts.
        CountImapWork(counts, "expunges", [&] { folder.NewMail(); });
        EXPECT_EQ(folder.MsgCount(), static_cast<unsigned>(count / 2));
        EXPECT_EQ(folder.MsgAt(folder.MsgCount() - 1)->Number(), count / 2);
        EXPECT_EQ(Subject(folder.MsgAt(1)), "m4");
        CloseImapServers();
        return counts;
    };
    WorkCountsT small = expunging(800);
    ExpectGrowthAtMost(small, expunging(8000));
}

// After the refused range request three single requests are refused as well, and the scan stops
// there instead of asking for the rest of the 100000. It still succeeds, with rows for the three
// messages it tried.
TEST_F(ImapFolderScripted, RefusedHeaderFetchesEndTheScan)
{
    Open();
    peer.Receive().Send(SelectReply(100000, 7));
    peer.Receive().Send("$T NO [SERVERBUG] nothing here\r\n");
    for (int i = 0; i < 3; i++)
        peer.Receive().Send("$T NO no such message\r\n");
    Logout();
    ASSERT_TRUE(peer.Start());
    CapturingReporter reporter;
    auto folder = Folder("box");
    ASSERT_TRUE(folder->Scan());
    EXPECT_EQ(folder->MsgCount(), 3u);
    EXPECT_NE(reporter.AllText().find("refused the headers of messages 1 to 3 in mailbox box"),
              std::string::npos)
        << reporter.AllText();
    folder.reset();
    CloseImapServers();
    std::vector<std::string> commands = Commands();
    // CAPABILITY, SELECT, the range fetch, three single fetches and LOGOUT make seven, so no
    // request for message 4 went out.
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_EQ(commands[5], "FETCH 3 RFC822.HEADER");
    EXPECT_EQ(commands[6], "LOGOUT");
}
