// The server search behind the find dialogs against a scripted server: a
// literal the server refuses instead of asking for it, and a BAD, are
// errors shown to the user with nothing matched, the connection stays in
// step for the next search, 8-bit text goes with CHARSET UTF-8, and the
// answer goes stale once the folder's messages change.
#include "app/ImapMatchesC.h"

#include "mailstore/ImapFolderC.h"
#include "mailstore/MsgC.h"
#include "mailstore/LoginCache.h"
#include "tests/mailstore/ImapPeers.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string HeaderReply(int n, const std::string& subject)
{
    std::string header = "From: ann@example.org\r\nSubject: " + subject + "\r\n\r\n";
    return "* " + std::to_string(n) + " FETCH (FLAGS (\\Seen) RFC822.SIZE 100 RFC822.HEADER {" +
           std::to_string(header.size()) + "}\r\n" + header + " UID " + std::to_string(100 + n) +
           ")\r\n";
}

class ImapMatchesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        folder.reset();
        CloseImapServers();
        ForgetLogin(peer.address.c_str());
    }

    // The client gets in, scans "box" of two messages, then the steps.
    void Script()
    {
        peer.Send("* PREAUTH hi\r\n")
            .Receive()
            .Send("* CAPABILITY IMAP4rev1\r\n$T OK done\r\n")
            .Receive()
            .Send("* 2 EXISTS\r\n* 0 RECENT\r\n* OK [UIDVALIDITY 7] ok\r\n$T OK [READ-WRITE] "
                  "selected\r\n")
            .Receive()
            .Send(HeaderReply(1, "one") + HeaderReply(2, "two") + "$T OK fetched\r\n");
    }

    void Open()
    {
        ASSERT_TRUE(peer.Start());
        folder = std::make_unique<ImapFolderC>(("{" + peer.address + "}box").c_str(), false);
        ASSERT_TRUE(folder->Scan());
        ASSERT_EQ(folder->MsgCount(), 2u);
    }

    TestAsker asker;
    ScriptedPeer peer;
    CapturingReporter reporter;
    std::unique_ptr<ImapFolderC> folder;
    ImapMatchesC matches;
};

TEST_F(ImapMatchesTest, RefusalsAreErrorsAndTheConnectionStaysInStep)
{
    Script();
    // A literal refused before its bytes were asked for.
    peer.Receive().Send("$T NO [BADCHARSET] not here\r\n");
    // The next search is answered.
    peer.Receive().Send("+ go\r\n").ReceiveBytes(6).Send("* SEARCH 2\r\n$T OK done\r\n");
    // A BAD.
    peer.Receive().Send("$T BAD parse error\r\n");
    peer.Receive().Send("* BYE\r\n$T OK bye\r\n");
    Open();

    EXPECT_FALSE(matches.Search(folder.get(), "TEXT {3}\r\nann", false));
    EXPECT_EQ(matches.Count(), 0u);
    EXPECT_NE(reporter.AllText().find("refused the search:\nNO [BADCHARSET] not here"),
              std::string::npos)
        << reporter.AllText();
    reporter.Clear();

    ASSERT_TRUE(matches.Search(folder.get(), "BODY {4}\r\nbeta", false));
    EXPECT_TRUE(matches.Includes(2));
    EXPECT_FALSE(matches.Includes(1));
    EXPECT_EQ(reporter.AllText(), "");

    EXPECT_FALSE(matches.Search(folder.get(), "ALL", false));
    EXPECT_FALSE(matches.Includes(2));
    EXPECT_NE(reporter.AllText().find("BAD parse error"), std::string::npos);

    CloseImapServers();
    std::string sent = peer.Received();
    EXPECT_NE(sent.find(" SEARCH TEXT {3}\r\n"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("ann"), std::string::npos) << sent;
    EXPECT_NE(sent.find(" SEARCH BODY {4}\r\nbeta\r\n"), std::string::npos) << sent;
}

TEST_F(ImapMatchesTest, EightBitTextGoesWithItsCharsetAndAnswersGoStale)
{
    Script();
    peer.Receive()
        .Send("+ go\r\n")
        .ReceiveBytes(4)
        .Send("* SEARCH 1 2000000000 2\r\n$T OK done\r\n");
    peer.Receive().Send("* BYE\r\n$T OK bye\r\n");
    Open();

    EXPECT_TRUE(matches.Needed(folder.get()));
    ASSERT_TRUE(matches.Search(folder.get(), "BODY {2}\r\n\xc3\xbc", true));
    matches.Done();
    EXPECT_FALSE(matches.Needed(folder.get()));
    // The stray number beyond the folder's messages is dropped.
    EXPECT_EQ(matches.Count(), 2u);
    // Another folder, or this one renumbered, needs a new search.
    EXPECT_TRUE(matches.Needed(nullptr));
    folder->MsgAt(1)->SetNumber(5);
    EXPECT_TRUE(matches.Needed(folder.get()));

    CloseImapServers();
    EXPECT_NE(peer.Received().find(" SEARCH CHARSET UTF-8 BODY {2}\r\n"), std::string::npos);
}

}  // namespace
