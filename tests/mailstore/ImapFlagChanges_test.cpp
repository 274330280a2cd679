// The marks the user changes on an IMAP folder's messages, against a
// private Dovecot with another client (Python's imaplib) at work on the same
// mailbox: only what the user changed is stored, every other flag and
// keyword stays, and a store the server did not take is not forgotten.
// The folder reaches the server through a relay that records every byte it
// sends, so the STORE commands can be counted.
#include "mailstore/ImapFolderC.h"

#include "ImapPeers.h"
#include "mailstore/ImapMsgC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/LoginCache.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sys/socket.h>

namespace {

// The other client:
//   seed HOST BOX N      makes BOX with N messages, "Subject: mN"
//   mark HOST BOX N FLAGS...  adds the flags to message N
//   flags HOST BOX       one line per message: its subject and sorted flags
const char otherClient[] = R"(
import imaplib, sys
verb, host, box = sys.argv[1:4]
server = imaplib.IMAP4(host)
server.login('testuser', 'secret')
if verb == 'seed':
    server.create(box)
    for n in range(1, int(sys.argv[4]) + 1):
        text = 'From: ann@example.org\r\nSubject: m%d\r\n\r\nBody %d\r\n' % (n, n)
        server.append(box, None, None, text.encode())
elif verb == 'mark':
    server.select(box)
    typ, _ = server.store(sys.argv[4], '+FLAGS', '(%s)' % ' '.join(sys.argv[5:]))
    assert typ == 'OK'
else:
    server.select(box, readonly=True)
    typ, data = server.fetch('1:*', '(FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT)])')
    for item in data:
        if not isinstance(item, tuple):
            continue
        flags = imaplib.ParseFlags(item[0])
        words = sorted(f.decode() for f in flags if f.lower() != b'\\recent')
        subject = item[1].decode().strip().split(' ', 1)[1]
        print(subject, ' '.join(words))
server.logout()
)";

}  // namespace

class ImapFlagChangesTest : public DovecotSuite<> {
protected:
    void SetUp() override
    {
        box = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        sentFile = dovecot->dir + "/sent-" + box;
        proxy.strip = false;
        ASSERT_TRUE(proxy.Start(dovecot->address, sentFile));
        asker.logins = {{"testuser", "secret"}, {"testuser", "secret"}};
    }
    void TearDown() override
    {
        CloseImapServers();
        ForgetLogin(proxy.address.c_str());
    }

    std::string Other(const std::vector<std::string>& words)
    {
        std::vector<std::string> all = words;
        all.insert(all.begin() + 1, {dovecot->address, box});
        return PythonScriptOutput(dovecot->dir + "/other.py", otherClient, all);
    }

    std::unique_ptr<ImapFolderC> Open()
    {
        std::string name = "{" + proxy.address + "}" + box;
        auto folder = std::make_unique<ImapFolderC>(name.c_str(), false);
        EXPECT_TRUE(folder->opened);
        EXPECT_TRUE(folder->Scan());
        return folder;
    }

    // The folder's STORE commands, as sent.
    std::vector<std::string> Stores()
    {
        std::ifstream in(sentFile, std::ios::binary);
        std::string sent((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> stores;
        std::regex store("QRV[0-9]+ (STORE [^\r]*)\r\n");
        for (std::sregex_iterator at(sent.begin(), sent.end(), store), end; at != end; ++at)
            stores.push_back((*at)[1]);
        return stores;
    }

    std::string box;
    std::string sentFile;
    StrippingProxy proxy;
    TestAsker asker;
};


TEST_F(ImapFlagChangesTest, OnlyTheUsersChangesReachTheServer)
{
    ASSERT_EQ(Other({"seed", "6"}), "");
    std::unique_ptr<ImapFolderC> folder = Open();
    ASSERT_EQ(folder->MsgCount(), 6u);
    // The other client marks messages while the folder is open.
    const std::vector<std::vector<std::string>> marks = {
        {"1", "\\Flagged"},           {"2", "\\Answered"},           {"3", "Label1", "Label2"},
        {"4", "\\Flagged", "Label1"}, {"5", "\\Answered", "\\Seen"},
    };
    for (const auto& mark : marks) {
        std::vector<std::string> words = {"mark"};
        words.insert(words.end(), mark.begin(), mark.end());
        ASSERT_EQ(Other(words), "");
    }

    folder->MsgAt(1)->SetStatus(MSG_VIEWED);  // read
    folder->MsgAt(2)->SetStatus(MSG_FLAGGED);
    folder->MsgAt(3)->SetStatus(MSG_DELETED);
    CapturingReporter reporter;
    EXPECT_TRUE(folder->Save()) << reporter.AllText();

    EXPECT_EQ(Other({"flags"}), "m1 \\Flagged\n"
                                "m2 \\Answered \\Seen\n"
                                "m3 Label1 Label2 \\Flagged\n"
                                "m5 \\Answered \\Seen\n"
                                "m6 \n");
    EXPECT_EQ(Stores(),
              (std::vector<std::string>{"STORE 2 +FLAGS (\\Seen)", "STORE 4 +FLAGS (\\Deleted)",
                                        "STORE 3 +FLAGS (\\Flagged)"}));
    // What the server answered is what the folder shows.
    EXPECT_TRUE(folder->MsgAt(1)->IsReplied());
    EXPECT_TRUE(folder->MsgAt(0)->IsSet(MSG_FLAGGED));
}

TEST_F(ImapFlagChangesTest, ClearingAMarkRemovesOnlyThatFlag)
{
    ASSERT_EQ(Other({"seed", "1"}), "");
    ASSERT_EQ(Other({"mark", "1", "\\Seen", "\\Answered", "Label1"}), "");
    std::unique_ptr<ImapFolderC> folder = Open();
    ASSERT_TRUE(folder->MsgAt(0)->IsRead());
    ASSERT_EQ(Other({"mark", "1", "\\Flagged"}), "");

    folder->MsgAt(0)->ClearStatus(MSG_READ);
    EXPECT_EQ(Other({"flags"}), "m1 Label1 \\Answered \\Flagged\n");
    EXPECT_EQ(Stores(), std::vector<std::string>{"STORE 1 -FLAGS (\\Seen)"});
    EXPECT_TRUE(folder->MsgAt(0)->IsSet(MSG_FLAGGED));
}

TEST_F(ImapFlagChangesTest, AStoreTheServerDidNotTakeGoesWithTheSave)
{
    ASSERT_EQ(Other({"seed", "3"}), "");
    std::unique_ptr<ImapFolderC> folder = Open();
    ASSERT_EQ(folder->MsgCount(), 3u);
    // The link goes as the deletion's STORE goes out; the user answers the
    // question with No.
    shutdown(folder->connection->socket, SHUT_RDWR);
    CapturingReporter reporter;
    folder->MsgAt(1)->SetStatus(MSG_DELETED);
    EXPECT_TRUE(folder->MsgAt(1)->IsDeleted());

    // A later operation's question is answered Yes: the connection is back,
    // and the save must carry the deletion or say that it is not done.
    ASSERT_TRUE(folder->connection->Reconnect());
    bool saved = folder->Save();
    std::string held = Other({"flags"});
    std::string asked;
    for (const std::string& question : asker.questions)
        asked += question + "\n";
    EXPECT_TRUE(saved ? held == "m1 \nm3 \n" : held == "m1 \nm2 \nm3 \n")
        << "saved " << saved << "\nheld:\n"
        << held << "asked:\n"
        << asked << reporter.AllText();
}
