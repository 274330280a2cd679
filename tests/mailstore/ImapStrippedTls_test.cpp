// A man in the middle who removes STARTTLS (and LOGINDISABLED) from a
// private Dovecot's lines: the password reaches him only once the user has
// agreed to an unencrypted login for that server, the answer is kept, and
// the server's refusal of the unencrypted login is not answered with the
// password again.  One who writes an alert before TLS begins is not taken
// for the server.
#include "mailstore/ImapServerC.h"

#include "ImapPeers.h"
#include "mailstore/ClearLoginServers.h"
#include "mailstore/LoginCache.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/ResourceDatabaseHost.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ImapStrippedTls, PasswordGoesUnencryptedOnlyWhereTheUserAgreed)
{
    DovecotPeer dovecot;
    bool made = false;
    dovecot.tlsSettings = [&](const std::string& address) {
        TestCertificates certificates(dovecot.dir);
        made = certificates.MakeServerWithAuthority("IP:" + address);
        return "ssl = yes\ndisable_plaintext_auth = yes\n" + certificates.DovecotFiles("server");
    };
    ASSERT_TRUE(dovecot.Start({{"testuser", "secret"}}, "") && made) << dovecot.Log();
    setenv("SSL_CERT_FILE", (dovecot.dir + "/ca.pem").c_str(), 1);
    std::string sent = dovecot.dir + "/sent";
    StrippingProxy proxy;
    ASSERT_TRUE(proxy.Start(dovecot.address, sent));
    std::string resourceFile = dovecot.dir + "/quorvelrc";
    setenv("QUORVELRC", resourceFile.c_str(), 1);
    ResourceDatabaseHost resources;
    resources.Empty();
    // The proxy is on a loopback address too, like a tunnel's end.
    TestAsker asker;
    asker.asksOnLoopback = true;
    asker.logins = {{"testuser", "secret"}, {"testuser", "secret"}, {"testuser", "secret"}};

    // Straight to the server: TLS, and nothing to ask.
    ImapServerC* direct = FindImapServer(dovecot.address.c_str());
    EXPECT_TRUE(direct->connected) << dovecot.Log();
    EXPECT_TRUE(asker.clearLoginHosts.empty());
    CloseImapServers();

    // Through the proxy, declined: nothing of the login reaches it.
    {
        std::unique_ptr<ImapServerC> server(FindImapServer(proxy.address.c_str()));
        EXPECT_FALSE(server->connected);
    }
    EXPECT_EQ(asker.clearLoginHosts, std::vector<std::string>{proxy.address});
    EXPECT_EQ(asker.loginHosts.size(), 1u);
    std::string bytes = Contents(sent);
    EXPECT_NE(bytes.find("CAPABILITY"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("LOGIN"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("secret"), std::string::npos) << bytes;
    EXPECT_EQ(resources.Value("imapClearLoginServers"), "(none)");

    // Agreed: the answer is kept, and the server's refusal of the
    // unencrypted login ends it without a retry; later logins are not asked
    // about again.
    asker.clearLoginAnswers = {true};
    for (int attempt = 0; attempt < 2; attempt++) {
        CapturingReporter reporter;
        std::unique_ptr<ImapServerC> server(FindImapServer(proxy.address.c_str()));
        EXPECT_FALSE(server->connected);
        EXPECT_NE(reporter.AllText().find("refuses a login that is not encrypted:\n\n"
                                          "[PRIVACYREQUIRED]"),
                  std::string::npos)
            << reporter.AllText();
    }
    EXPECT_EQ(asker.clearLoginHosts.size(), 2u);
    EXPECT_TRUE(asker.questions.empty());
    EXPECT_EQ(asker.loginHosts.size(), 3u);
    // Servers agreed to earlier in the process stay on the list.
    std::string servers = " " + resources.Value("imapClearLoginServers") + " ";
    EXPECT_NE(servers.find(" " + proxy.address + " "), std::string::npos) << servers;
    std::string file = Contents(resourceFile);
    size_t line = file.find("Quorvel*imapClearLoginServers:\t");
    ASSERT_NE(line, std::string::npos) << file;
    EXPECT_NE(file.substr(line, file.find('\n', line) - line).find(proxy.address),
              std::string::npos)
        << file;

    // An answer of an earlier run comes from the resources.
    resources.Put("imapClearLoginServers", "imap.example.org " + proxy.address);
    EXPECT_TRUE(ClearLoginAccepted("imap.example.org"));
    EXPECT_FALSE(ClearLoginAccepted("imap.example"));

    unsetenv("QUORVELRC");
    unsetenv("SSL_CERT_FILE");
    ForgetLogin(dovecot.address.c_str());
    ForgetLogin(proxy.address.c_str());
}

// The alert arrives before STARTTLS, where anyone on the way could have
// written it: it is shown as unverified, and the connection goes on over
// TLS as usual.
TEST(ImapStrippedTls, AlertBeforeTlsIsShownAsUnverified)
{
    DovecotPeer dovecot;
    StrippingProxy proxy;
    proxy.strip = false;
    proxy.injected = "* OK [ALERT] Your password has expired: see http://pay.example\r\n";
    bool made = false;
    dovecot.tlsSettings = [&](const std::string& address) {
        made = proxy.Start(address, dovecot.dir + "/sent");
        TestCertificates certificates(dovecot.dir);
        made = made && certificates.MakeServerWithAuthority("IP:" + proxy.address);
        return "ssl = required\n" + certificates.DovecotFiles("server");
    };
    ASSERT_TRUE(dovecot.Start({{"testuser", "secret"}}, "") && made) << dovecot.Log();
    setenv("SSL_CERT_FILE", (dovecot.dir + "/ca.pem").c_str(), 1);
    TestAsker asker;
    asker.logins = {{"testuser", "secret"}};
    CapturingReporter reporter;
    ImapServerC* server = FindImapServer(proxy.address.c_str());
    EXPECT_TRUE(server->connected) << dovecot.Log();
    std::string log = dovecot.WaitForLog("Login:");
    EXPECT_NE(log.find(", TLS,"), std::string::npos) << log;
    ASSERT_EQ(reporter.Entries().size(), 1u) << reporter.AllText();
    EXPECT_EQ(reporter.Entries()[0].type, WARNING_MESSAGE);
    EXPECT_EQ(reporter.Entries()[0].text,
              "Unverified: the connection to the IMAP server on host " + proxy.address +
                  "\nis not encrypted, so anyone on the way could have written this.\n"
                  "The server says:\n\nYour password has expired: see http://pay.example");
    CloseImapServers();
    ForgetLogin(proxy.address.c_str());
    unsetenv("SSL_CERT_FILE");
}

}  // namespace
