// The connection against a private Dovecot that requires TLS: STARTTLS
// before the login, the server's certificate checked against a throwaway
// authority named by SSL_CERT_FILE, and every command over the TLS stream.
#include "mailstore/ImapServerC.h"

#include "ImapPeers.h"
#include "mailstore/LoginCache.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

std::string Status(const StringListC& replies)
{
    return replies.Size() ? Str(*replies[replies.Size() - 1]) : "";
}

const int inboxSize = 300;

std::string Header(int n)
{
    return "From: sender@example.org\nSubject: message " + std::to_string(n) + "\n";
}

std::string Inbox()
{
    std::string mbox;
    for (int n = 1; n <= inboxSize; n++)
        mbox += "From sender@example.org Mon Jan  1 00:00:00 2024\n" + Header(n) + "\nBody " +
                std::to_string(n) + "\n\n";
    return mbox;
}

// Starts a Dovecot that requires TLS, with the authorities "ca" and
// "other" in its directory and a certificate signed by "ca" for altName
// (its own address when empty).
bool StartTlsDovecot(DovecotPeer& peer, const std::string& altName = "")
{
    bool made = false;
    peer.tlsSettings = [&](const std::string& address) {
        TestCertificates certificates(peer.dir);
        made = certificates.MakeAuthority("ca") && certificates.MakeAuthority("other") &&
               certificates.MakeServer("server", altName.empty() ? "IP:" + address : altName,
                                       "ca");
        return "ssl = required\nssl_cert = <" + certificates.Pem("server") + "\nssl_key = <" +
               certificates.Key("server") + "\n";
    };
    return peer.Start({{"testuser", "secret"}}, Inbox()) && made;
}

class ImapDovecotTls : public ::testing::Test {
protected:
    static DovecotPeer* dovecot;

    static void SetUpTestSuite()
    {
        dovecot = new DovecotPeer;
        ASSERT_TRUE(StartTlsDovecot(*dovecot)) << dovecot->Log();
    }
    static void TearDownTestSuite()
    {
        delete dovecot;
        dovecot = nullptr;
    }
    void SetUp() override { Trust("ca"); }
    void TearDown() override
    {
        CloseImapServers();
        ForgetLogin(dovecot->address.c_str());
        unsetenv("SSL_CERT_FILE");
        unsetenv("SSL_CERT_DIR");
    }

    // The client trusts only the authority name of the suite's server.
    static void Trust(const std::string& name)
    {
        setenv("SSL_CERT_FILE", (dovecot->dir + "/" + name + ".pem").c_str(), 1);
        setenv("SSL_CERT_DIR", dovecot->dir.c_str(), 1);
    }

    TestAsker asker;
};

DovecotPeer* ImapDovecotTls::dovecot = nullptr;

TEST_F(ImapDovecotTls, LoginListFetchAndAppendOverTls)
{
    asker.logins = {{"testuser", "secret"}};
    ImapServerC* server = FindImapServer(dovecot->address.c_str());
    ASSERT_TRUE(server->connected) << dovecot->Log();
    std::string log = dovecot->Log();
    size_t login = log.find("Login: user=<testuser>, method=PLAIN");
    ASSERT_NE(login, std::string::npos) << log;
    EXPECT_NE(log.substr(login, log.find('\n', login) - login).find(", TLS,"), std::string::npos)
        << log;
    EXPECT_TRUE(server->IsRev1());
    EXPECT_FALSE(server->HasCapability("STARTTLS"));

    StringListC replies, names;
    ASSERT_TRUE(server->Create("saved", replies));
    replies.RemoveAll();
    ASSERT_TRUE(server->FindMailboxes("*", names, replies));
    names.Sort();
    ASSERT_EQ(names.Size(), 2u);
    EXPECT_EQ(Str(*names[0]), "INBOX");

    replies.RemoveAll();
    ASSERT_TRUE(server->Select("INBOX", replies));
    // The pipelined replies of every header span several TLS records.
    ImapFetchStateC state;
    state.last = inboxSize;
    std::vector<std::string> headers, expected;
    for (int n = 1; n <= inboxSize; n++) {
        int size = 0;
        StringC header, flags, status;
        if (!server->FetchHeaders(n, state, size, header, flags, status))
            break;
        headers.push_back(Str(header));
        expected.push_back(Header(n) + "\n");
    }
    EXPECT_EQ(headers, expected);
    EXPECT_TRUE(server->Drain(state.tag));
    StringC data, flags, status;
    ASSERT_TRUE(server->Fetch(2, "RFC822.TEXT", data, flags, status));
    EXPECT_EQ(Str(data), "Body 2\n");

    // Larger than many TLS records both ways.
    std::string text = "Subject: big\n\n";
    for (int i = 0; i < 20000; i++)
        text += "line " + std::to_string(i) + " of a long message\n";
    replies.RemoveAll();
    ASSERT_TRUE(server->Append("saved", text.c_str(), replies));
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");
    replies.RemoveAll();
    ASSERT_TRUE(server->Select("saved", replies));
    ASSERT_TRUE(server->Fetch(1, "RFC822", data, flags, status));
    EXPECT_EQ(Str(data), text);
}

TEST_F(ImapDovecotTls, LostConnectionReconnectsOverTlsWithTheCachedLogin)
{
    asker.logins = {{"testuser", "secret"}};
    asker.retryAnswers = {true};
    ImapServerC* server = FindImapServer(dovecot->address.c_str());
    ASSERT_TRUE(server->connected) << dovecot->Log();
    // The connection breaks under the TLS session.
    shutdown(server->socket, SHUT_RDWR);
    StringListC replies;
    EXPECT_FALSE(server->Noop(replies));
    EXPECT_EQ(asker.questions.size(), 1u);
    EXPECT_TRUE(server->connected);
    EXPECT_EQ(asker.rescans, 1);
    EXPECT_EQ(asker.loginHosts.size(), 1u);
    replies.RemoveAll();
    ASSERT_TRUE(server->Noop(replies));
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");
}

TEST_F(ImapDovecotTls, RefusedCertificateEndsTheConnectionBeforeAnyLogin)
{
    DovecotPeer misnamed;
    ASSERT_TRUE(StartTlsDovecot(misnamed, "IP:127.0.0.1")) << misnamed.Log();
    const struct {
        const char* what;
        const DovecotPeer* peer;
        const char* trusted;
        const char* reason;
    } cases[] = {
        {"another authority", dovecot, "other", "unable to get local issuer certificate"},
        {"another address", &misnamed, "ca", "IP address mismatch"},
    };
    for (const auto& c : cases) {
        // The suite's server has logged the earlier cases' logins.
        size_t logged = c.peer->Log().size();
        setenv("SSL_CERT_FILE", (c.peer->dir + "/" + c.trusted + ".pem").c_str(), 1);
        setenv("SSL_CERT_DIR", c.peer->dir.c_str(), 1);
        asker.logins = {{"testuser", "secret"}};
        CapturingReporter reporter;
        std::unique_ptr<ImapServerC> server(FindImapServer(c.peer->address.c_str()));
        EXPECT_FALSE(server->connected) << c.what;
        EXPECT_FALSE(server->IsRegistered()) << c.what;
        EXPECT_EQ(server->socket, -1) << c.what;
        EXPECT_TRUE(asker.loginHosts.empty()) << c.what;
        EXPECT_EQ(reporter.AllText(), "The IMAP server on host " + c.peer->address +
                                          "\ngave no secure (TLS) connection:\n\nThe server's "
                                          "certificate was refused: " + c.reason +
                                          ".\n\nNo login was sent.")
            << c.what;
        EXPECT_EQ(c.peer->Log().find("Login:", logged), std::string::npos) << c.peer->Log();
    }
}

}  // namespace
