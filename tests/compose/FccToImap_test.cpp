// The Fcc copy for a folder named as a mailbox on an IMAP server goes to
// that server (read back with imaplib); a copy the server refuses is kept
// in the dead letter.
#include "compose/RecipientsC.h"

#include "compose/SendSettingsC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/LoginCache.h"
#include "tests/mailstore/ImapPeers.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/ImapFaultProxy.h"
#include "tests/support/KnownFolders.h"
#include "tests/support/SpanText.h"
#include "tests/support/StoreHosts.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

namespace {

// Reports IMAP as in use, whatever the base class would answer.
class ImapInUse : public StoreHostsC {
public:
    bool UsingImap() override { return true; }
};

// Copies are written through a proxy that can refuse chosen commands, and read back from the
// server directly.
class FccToImap : public DovecotSuite<TempDirTest> {
protected:

    // The proxy needs the address of the running server, so the suite's own setup comes first.
    void SetUp() override
    {
        DovecotSuite::SetUp();
        settings.folderDirectory = Path("").c_str();
        settings.deadLetterFile = Path("dead.letter").c_str();
        Installed<SendSettingsC>::Set(&settings);
        ASSERT_TRUE(proxy.Start(dovecot->address));
        // Four equal answers, so that a repeated question for the login is answered too.
        asker.logins.assign(4, {"testuser", "secret"});
        headers.Append("From: ann@example.org\n");
        headers.Append("To: bob@example.org\n");
        headers.Append("Subject: kept copy\n");
        body = Write("body", "the text\nof the copy\n");
    }
    void TearDown() override
    {
        // Folders are closed before the server connections, and both before the base class tears
        // down. The login is filed under the proxy's address and forgotten, so no test inherits it
        // from another.
        CloseKnownFolders();
        CloseImapServers();
        ForgetLogin(proxy.address.c_str());
        Installed<SendSettingsC>::Set(nullptr);
        DovecotSuite::TearDown();
    }

    // Subject and body of every message of the server's mailbox.
    std::string OnServer(const std::string& mailbox)
    {
        // The read-only select and BODY.PEEK leave the messages' flags alone, and repr makes the
        // line ends visible.
        std::string script = Write("read.py",
                                   "import email, imaplib, sys\n"
                                   "c = imaplib.IMAP4(sys.argv[1])\n"
                                   "c.login('testuser', 'secret')\n"
                                   "c.select(sys.argv[2], readonly=True)\n"
                                   "typ, data = c.search(None, 'ALL')\n"
                                   "for n in data[0].split():\n"
                                   "    typ, got = c.fetch(n, '(BODY.PEEK[])')\n"
                                   "    m = email.message_from_bytes(got[0][1])\n"
                                   "    print(m['subject'], '|', repr(m.get_payload()))\n");
        return CommandOutput("/usr/bin/python3 " + ShellWord(script) + " " +
                             ShellWord(dovecot->address) + " " + ShellWord(mailbox) + " 2>&1");
    }

    ImapInUse store;
    TestAsker asker;
    ImapFaultProxy proxy;
    SendSettingsC settings;
    SendHostC host;
    CapturingReporter reports;
    StringListC headers;
    std::string body;
};

// The braces name the server and the rest the mailbox. The body is written with bare LF and comes
// back with CR LF, the line end IMAP messages use.
TEST_F(FccToImap, TheCopyGoesToTheServer)
{
    StringC why;
    std::string name = "{" + proxy.address + "}sent";
    ASSERT_TRUE(WriteFcc(headers, body.c_str(), name.c_str(), host, why))
        << Text(why) << reports.AllText();
    EXPECT_EQ(OnServer("sent"), "kept copy | 'the text\\r\\nof the copy\\r\\n'\n");
    EXPECT_EQ(reports.AllText(), "");
}

// The proxy is told to refuse APPEND before the copy is written. WriteFcc must then return false,
// although the copy was saved, and name the dead-letter file in its reason.
TEST_F(FccToImap, ACopyTheServerRefusesIsKeptInTheDeadLetter)
{
    proxy.Refuse("APPEND");
    StringC why;
    std::string name = "{" + proxy.address + "}refused";
    EXPECT_FALSE(WriteFcc(headers, body.c_str(), name.c_str(), host, why));
    EXPECT_EQ(Text(why), "the IMAP server did not take it; it was kept in the dead-letter file " +
                             Path("dead.letter"));
    // The dead letter is read as an mbox file; being local, it keeps the LF line ends of the body,
    // unlike the copy on the server.
    std::string script = Write("dead.py", "import mailbox, sys\n"
                                          "for m in mailbox.mbox(sys.argv[1]):\n"
                                          "    print(m['subject'], '|', repr(m.get_payload()))\n");
    EXPECT_EQ(CommandOutput("/usr/bin/python3 " + ShellWord(script) + " " +
                            ShellWord(Path("dead.letter")) + " 2>&1"),
              "kept copy | 'the text\\nof the copy\\n'\n");
}

}  // namespace
