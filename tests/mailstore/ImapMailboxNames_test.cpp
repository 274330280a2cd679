// Mailbox names in modified UTF-7: the two directions by a table, and the
// names another client (Python's imaplib) makes and reads on a private
// Dovecot.
#include "mailstore/ImapMailboxNames.h"

#include "ImapPeers.h"
#include "mailstore/ImapFolderC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/LoginCache.h"
#include "tests/support/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

static std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

TEST(ImapMailboxNames, EncodeAndDecode)
{
    const struct {
        const char* shown;
        const char* wire;
    } cases[] = {
        {"INBOX", "INBOX"},
        {"Entw\xc3\xbcrfe", "Entw&APw-rfe"},
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "Gr&APYA3w-e"},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "&ZeVnLIqe-"},
        {"AT&T", "AT&-T"},
        // RFC 3501, 5.1.3.
        {"~peter/mail/\xe5\x8f\xb0\xe5\x8c\x97/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
         "~peter/mail/&U,BTFw-/&ZeVnLIqe-"},
        // Beyond the 16-bit plane: a surrogate pair.
        {"a\xf0\x9f\x98\x80"
         "b",
         "a&2D3eAA-b"},
        {"tab\there", "tab&AAk-here"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str(EncodeModifiedUtf7(c.shown)), c.wire) << c.shown;
        StringC decoded;
        EXPECT_TRUE(DecodeModifiedUtf7(c.wire, decoded)) << c.wire;
        EXPECT_EQ(Str(decoded), c.shown) << c.wire;
        EXPECT_EQ(Str(ImapShownMailbox(c.wire)), c.shown) << c.wire;
        // A name kept in either form goes out in the wire form.
        EXPECT_EQ(Str(ImapWireMailbox(c.shown)), c.wire) << c.shown;
        EXPECT_EQ(Str(ImapWireMailbox(c.wire)), c.wire) << c.wire;
    }
    // Not modified UTF-7: shown as the server sent them.
    for (const char* wire :
         {"&Jjo!", "&U,BTFw", "A&AGE-", "&2D0-", "&3gA-", "8bit\xc3\xbc", "&-&"}) {
        StringC decoded;
        EXPECT_FALSE(DecodeModifiedUtf7(wire, decoded)) << wire;
        EXPECT_EQ(Str(ImapShownMailbox(wire)), wire);
    }
}

namespace {

//   make HOST BOX   makes BOX (in its wire form) with one message
//   list HOST       every mailbox name as listed, one a line
const char otherClient[] = R"(
import imaplib, sys
verb, host = sys.argv[1:3]
server = imaplib.IMAP4(host)
server.login('testuser', 'secret')
if verb == 'make':
    box = sys.argv[3]
    assert server.create(box)[0] == 'OK'
    server.append(box, None, None, b'From: ann@example.org\r\nSubject: draft\r\n\r\nText\r\n')
else:
    names = [line.decode().split(' "/" ', 1)[1].strip('"') for line in server.list()[1]]
    print('\n'.join(sorted(names)))
server.logout()
)";

}  // namespace

TEST(ImapMailboxNames, OtherClientsNamesAndOurs)
{
    DovecotPeer dovecot;
    ASSERT_TRUE(dovecot.Start({{"testuser", "secret"}}, "")) << dovecot.Log();
    TestAsker asker;
    asker.logins = {{"testuser", "secret"}};
    auto other = [&](const std::vector<std::string>& words) {
        std::vector<std::string> all = words;
        all.insert(all.begin() + 1, dovecot.address);
        return PythonScriptOutput(dovecot.dir + "/other.py", otherClient, all);
    };
    ASSERT_EQ(other({"make", "Entw&APw-rfe"}), "");
    std::string host = "{" + dovecot.address + "}";

    ImapServerC* server = FindImapServer(dovecot.address.c_str());
    ASSERT_TRUE(server->connected);
    StringListC names, replies;
    ASSERT_TRUE(server->FindMailboxes("*", names, replies));
    std::vector<std::string> listed;
    for (unsigned i = 0; i < names.Size(); i++)
        listed.push_back(Str(*names[i]));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Entw\xc3\xbcrfe", "INBOX"}));
    // By the name the user reads, and by the wire form a preference may
    // hold from before.
    for (std::string name : {"Entw\xc3\xbcrfe", "Entw&APw-rfe"}) {
        ImapFolderC folder((host + name).c_str(), true);
        ASSERT_TRUE(folder.opened) << name;
        ASSERT_TRUE(folder.Scan()) << name;
        EXPECT_EQ(folder.MsgCount(), 1u) << name;
    }

    for (std::string name : {"Gr\xc3\xb6\xc3\x9f"
                             "e",
                             "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "AT&T"}) {
        ImapFolderC folder((host + name).c_str(), true);
        EXPECT_TRUE(folder.opened) << name;
    }
    EXPECT_EQ(other({"list"}), "&ZeVnLIqe-\nAT&-T\nEntw&APw-rfe\nGr&APYA3w-e\nINBOX\n");
    CloseImapServers();
    ForgetLogin(dovecot.address.c_str());
}
