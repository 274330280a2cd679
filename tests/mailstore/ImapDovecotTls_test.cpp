// The connection against a private Dovecot that requires TLS: STARTTLS
// before the login, or TLS from the first byte on port 993, the server's
// certificate checked against a throwaway authority named by SSL_CERT_FILE,
// and every command over the TLS stream; a self-signed certificate that the
// user trusts by its fingerprint.
#include "mailstore/ImapServerC.h"

#include "ImapPeers.h"
#include "mailstore/LoginCache.h"
#include "mailstore/TrustedCertificates.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

// The last reply is the one that carries a command's outcome; without any replies the result is
// empty, and a comparison with "OK" simply fails.
std::string Status(const StringListC& replies)
{
    return replies.Size() ? Str(*replies[replies.Size() - 1]) : "";
}

const int inboxSize = 300;

std::string Header(int n)
{
    return "From: sender@example.org\nSubject: message " + std::to_string(n) + "\n";
}

// The mbox text the server starts with. The "From " line separates messages and isn't part of any,
// and the blank line before the next one isn't either: message 2 has the body "Body 2\n".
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
    // The certificate can be made only once the peer knows its address, so this happens in a
    // callback that Start runs. It writes to this local by reference and therefore serves only the
    // Start call below; "made" is read after that call, in the right operand of &&.
    bool made = false;
    peer.tlsSettings = [&](const std::string& address) {
        TestCertificates certificates(peer.dir);
        // Both authorities are made, but only "ca" signs. "other" exists so that a test can trust
        // an authority that has nothing to do with the server's certificate.
        made = certificates.MakeAuthority("ca") && certificates.MakeAuthority("other") &&
               certificates.MakeServer("server", altName.empty() ? "IP:" + address : altName, "ca");
        return "ssl = required\n" + certificates.DovecotFiles("server");
    };
    return peer.Start({{"testuser", "secret"}}, Inbox()) && made;
}

// Starts a Dovecot on port 993, TLS from the first byte, with the
// certificate "server" that make leaves in its directory for its address.
bool StartImplicitTlsDovecot(
    DovecotPeer& peer,
    const std::function<bool(const TestCertificates&, const std::string& address)>& make)
{
    // Works like the STARTTLS variant, with the result of make read only after Start has run the
    // callback. The port has to be set before Start.
    bool made = false;
    peer.port = 993;
    peer.tlsSettings = [&](const std::string& address) {
        TestCertificates certificates(peer.dir);
        made = make(certificates, address);
        return "ssl = required\n" + certificates.DovecotFiles("server");
    };
    return peer.Start({{"testuser", "secret"}}, Inbox()) && made;
}

// A file that can't be opened reads as empty, so a comparison with expected contents fails without
// a separate check.
std::string Contents(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log's lines from offset on that record a login.
std::string LoginsSince(const DovecotPeer& peer, size_t offset)
{
    // offset is an earlier size of the same log and must not exceed its present size, or substr
    // throws. A last line still without its line end is taken up to the end of the log.
    std::string log = peer.Log().substr(offset);
    std::string logins;
    for (size_t at = log.find("Login:"); at != std::string::npos; at = log.find("Login:", at + 1))
        logins += log.substr(at, log.find('\n', at) - at) + "\n";
    return logins;
}

// One server is started for the whole suite, while trust, connections and the cached login are set
// up and taken down around each test, so no test can profit from the login of another.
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
    // The environment is process-wide, so both variables are removed for the tests outside this
    // fixture as well.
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
        // Both variables are set so that the system's own authorities stay out of it. Naming the
        // directory doesn't trust every file in it: the test with "other" is still refused
        // although ca.pem lies in the same place.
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
    std::string log = dovecot->WaitForLog("Login: user=<testuser>, method=PLAIN");
    size_t login = log.find("Login: user=<testuser>, method=PLAIN");
    // The position is used for substr below, which would throw on npos, so the test stops here if
    // the login never reached the log.
    ASSERT_NE(login, std::string::npos) << log;
    // Only the rest of this one log line is searched, so that a TLS mark on some other line can't
    // satisfy the check.
    EXPECT_NE(log.substr(login, log.find('\n', login) - login).find(", TLS,"), std::string::npos)
        << log;
    EXPECT_TRUE(server->IsRev1());
    // The server offers STARTTLS only before encryption, so its absence shows that the
    // capabilities held now are those announced after the switch to TLS.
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
    // Tells FetchHeaders how far the run of messages goes. The state is kept across the calls of
    // the loop, which take the pipelined replies one message at a time.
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
    // The tag kept in the state is that of the pipelined fetch; what is left of its replies is
    // read off before the next command uses the connection.
    EXPECT_TRUE(server->Drain(state.tag));
    StringC data, flags, status;
    ASSERT_TRUE(server->Fetch(2, "RFC822.TEXT", data, flags, status));
    EXPECT_EQ(Str(data), "Body 2\n");

    // Larger than many TLS records both ways.
    std::string text = "Subject: big\n\n";
    // The lines add up to 568890 bytes and the header to 14 more. A TLS record holds at most 16384
    // bytes of text, so the message needs at least 35 records in each direction.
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
    // The yes to the question whether to connect again; the single question counted below is this
    // one.
    asker.retryAnswers = {true};
    ImapServerC* server = FindImapServer(dovecot->address.c_str());
    ASSERT_TRUE(server->connected) << dovecot->Log();
    // The connection breaks under the TLS session.
    shutdown(server->socket, SHUT_RDWR);
    StringListC replies;
    // The command that meets the broken connection still reports failure although a new connection
    // stands by the time it returns. It isn't repeated, so the caller has to send it again, as the
    // second Noop does.
    EXPECT_FALSE(server->Noop(replies));
    EXPECT_EQ(asker.questions.size(), 1u);
    EXPECT_TRUE(server->connected);
    EXPECT_EQ(asker.rescans, 1);
    // Still one: the login was asked for at the first connect only, and the second one took it
    // from the cache.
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
        // A login is on offer in every case, so an empty loginHosts means that the client never
        // asked for it, not that the test had none to give.
        asker.logins = {{"testuser", "secret"}};
        CapturingReporter reporter;
        // A refused server isn't registered, so CloseImapServers wouldn't find it and the test has
        // to own and delete it.
        std::unique_ptr<ImapServerC> server(FindImapServer(c.peer->address.c_str()));
        EXPECT_FALSE(server->connected) << c.what;
        EXPECT_FALSE(server->IsRegistered()) << c.what;
        EXPECT_EQ(server->socket, -1) << c.what;
        EXPECT_TRUE(asker.loginHosts.empty()) << c.what;
        EXPECT_EQ(reporter.AllText(), "The IMAP server on host " + c.peer->address +
                                          "\ngave no secure (TLS) connection:\n\nThe server's "
                                          "certificate was refused: " +
                                          c.reason + ".\n\nNo login was sent.")
            << c.what;
        // Searched from the size noted before the connect, since the suite's server may have
        // logged real logins from other tests.
        EXPECT_EQ(c.peer->Log().find("Login:", logged), std::string::npos) << c.peer->Log();
    }
}

TEST(ImapImplicitTls, Port993SpeaksTlsFromTheFirstByte)
{
    DovecotPeer peer;
    ASSERT_TRUE(StartImplicitTlsDovecot(peer, [](const TestCertificates& made,
                                                 const std::string& address) {
        return made.MakeServerWithAuthority("IP:" + address);
    })) << peer.Log();
    setenv("SSL_CERT_FILE", (peer.dir + "/ca.pem").c_str(), 1);
    TestAsker asker;
    asker.logins = {{"testuser", "secret"}};
    // The port is part of the host name from here on: the login is asked for, cached and forgotten
    // under "address:993", not under the bare address.
    std::string host = peer.address + ":993";
    ImapServerC* server = FindImapServer(host.c_str());
    EXPECT_TRUE(server->connected) << peer.Log();
    // Nobody was asked about sending a login in the clear, which fits a connection encrypted
    // before the first protocol line.
    EXPECT_TRUE(asker.clearLoginHosts.empty());
    EXPECT_EQ(asker.loginHosts, std::vector<std::string>{host});
    // The server writes its log in its own time, so the line has to be awaited before the log is
    // cut into logins.
    peer.WaitForLog("Login:");
    std::string logins = LoginsSince(peer, 0);
    EXPECT_NE(logins.find("user=<testuser>"), std::string::npos) << peer.Log();
    EXPECT_NE(logins.find(", TLS,"), std::string::npos) << logins;
    StringListC replies;
    ASSERT_TRUE(server->Select("INBOX", replies));
    EXPECT_EQ(Status(replies).substr(0, 2), "OK");
    CloseImapServers();
    ForgetLogin(host.c_str());
    unsetenv("SSL_CERT_FILE");
}

TEST(ImapImplicitTls, SelfSignedCertificateIsTrustedOnlyOnceTheUserAgrees)
{
    DovecotPeer peer;
    ASSERT_TRUE(StartImplicitTlsDovecot(peer, [](const TestCertificates& made,
                                                 const std::string& address) {
        return made.MakeSelfSigned("server", "IP:" + address);
    })) << peer.Log();
    // The file of trusted certificates lies beside the file named here, so this keeps the test
    // away from the user's own trust file.
    setenv("QUORVELRC", (peer.dir + "/quorvelrc").c_str(), 1);
    std::string trustFile = Str(TrustedCertificatesFileName());
    EXPECT_EQ(trustFile, peer.dir + "/.quorvel-certificates");
    std::string fingerprint = TestCertificates(peer.dir).Fingerprint("server");
    // A SHA-256 value has 32 bytes: 64 hex digits and 31 colons between the pairs make 95
    // characters.
    ASSERT_EQ(fingerprint.size(), 95u);
    std::string host = peer.address + ":993";
    std::string refused = "The IMAP server on host " + host +
                          "\ngave no secure (TLS) connection:\n\nThe server's certificate "
                          "was refused: self-signed certificate.";
    // Lives through all the steps below, so its list of certificates grows: 1 after the refusal, 2
    // after the consent, and still 2 wherever no question may be asked.
    TestAsker asker;

    // Declined: refused as before, and nothing was sent.
    {
        CapturingReporter reporter;
        asker.logins = {{"testuser", "secret"}};
        std::unique_ptr<ImapServerC> server(FindImapServer(host.c_str()));
        EXPECT_FALSE(server->connected);
        EXPECT_EQ(reporter.AllText(), refused + "\n\nNo login was sent.");
        // The user was asked once, and with no answer prepared in trustAnswers this counts as a
        // refusal.
        ASSERT_EQ(asker.certificates.size(), 1u);
        const ServerCertificateC& shown = asker.certificates[0];
        EXPECT_EQ(Str(shown.fingerprint), fingerprint);
        // Subject and issuer are the same, as expected of a certificate that signed itself.
        EXPECT_EQ(Str(shown.subject), "CN=server");
        EXPECT_EQ(Str(shown.issuer), "CN=server");
        EXPECT_NE(Str(shown.validUntil).find(" GMT"), std::string::npos);
        EXPECT_TRUE(asker.loginHosts.empty());
        EXPECT_EQ(LoginsSince(peer, 0), "");
        // Declining must not leave even an empty trust file behind.
        EXPECT_NE(access(trustFile.c_str(), F_OK), 0);
    }

    // Trusted: kept in a file of the user's own, and no longer asked.
    asker.trustAnswers = {true};
    ImapServerC* server = FindImapServer(host.c_str());
    EXPECT_TRUE(server->connected) << peer.Log();
    EXPECT_EQ(asker.certificates.size(), 2u);
    peer.WaitForLog("Login:");
    EXPECT_NE(LoginsSince(peer, 0).find(", TLS,"), std::string::npos) << peer.Log();
    EXPECT_EQ(Contents(trustFile), host + " " + fingerprint + "\n");
    struct stat status;
    ASSERT_EQ(stat(trustFile.c_str(), &status), 0);
    // Readable and writable by the owner only. The mode matters for later connects, because a file
    // that others can write is refused as a whole, as the last step shows.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    CloseImapServers();
    // The first connection is closed, so this one has to find its trust in the file; the unchanged
    // count of 2 shows that it did.
    server = FindImapServer(host.c_str());
    EXPECT_TRUE(server->connected);
    EXPECT_EQ(asker.certificates.size(), 2u);
    CloseImapServers();

    // Another certificate than the trusted one is refused, unasked.
    std::string other(fingerprint.size(), '0');
    // Puts colons at 2, 5, 8 and so on up to 92, giving a well-formed fingerprint of 95 characters
    // that differs from the real one.
    for (size_t colon = 2; colon < other.size(); colon += 3)
        other[colon] = ':';
    // The entry for this host now names the made-up fingerprint, so the server's unchanged
    // certificate looks like a replaced one.
    ASSERT_TRUE(TrustCertificate(host.c_str(), other.c_str()));
    // Everything logged up to here includes the successful logins above; the checks below look
    // only at what comes after.
    size_t logged = peer.Log().size();
    CapturingReporter reporter;
    std::unique_ptr<ImapServerC> changed(FindImapServer(host.c_str()));
    EXPECT_FALSE(changed->connected);
    EXPECT_EQ(asker.certificates.size(), 2u);
    // A mismatch names the file and both fingerprints, so that the user can compare them; it
    // doesn't offer to replace the trusted one.
    EXPECT_EQ(reporter.AllText(),
              refused + "\nIt is not the certificate trusted for this server in\n" + trustFile +
                  ":\ntrusted SHA-256 " + other + "\noffered SHA-256 " + fingerprint +
                  "\n\nNo login was sent.");
    EXPECT_EQ(LoginsSince(peer, logged), "");

    // The right one in a file that everyone may write is no more trusted,
    // and the user is not asked to trust one into that file.
    std::ofstream(trustFile) << host << " " << fingerprint << "\n";
    // The stream above is a temporary, closed at the end of its statement, so the contents are
    // complete by now. The mode is set explicitly because creating or rewriting a file wouldn't
    // give 0666 reliably.
    ASSERT_EQ(chmod(trustFile.c_str(), 0666), 0);
    CapturingReporter writable;
    std::unique_ptr<ImapServerC> refusedFile(FindImapServer(host.c_str()));
    EXPECT_FALSE(refusedFile->connected);
    EXPECT_EQ(asker.certificates.size(), 2u);
    // Two messages in this order: first why the file is ignored, then the ordinary refusal. The
    // second has no lines about another trusted certificate, because nothing was taken from the
    // file.
    EXPECT_EQ(writable.AllText(),
              "The file of trusted server certificates\n\"" + trustFile +
                  "\"\nis not used: everyone can write it (mode 0666).\nNo certificate it names "
                  "is trusted, and nothing is written to it.\nMake it a file of your own that "
                  "only you can write.\n" +
                  refused + "\n\nNo login was sent.");
    EXPECT_EQ(LoginsSince(peer, logged), "");
    ForgetLogin(host.c_str());
    unsetenv("QUORVELRC");
}

}  // namespace
