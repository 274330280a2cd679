// The program meets an IMAP in-box whose server shows a self-signed
// certificate: the question that asks whether to trust it takes a Return
// typed without a thought as its safe answer, sends and keeps nothing, and
// is asked once.
#include <gtest/gtest.h>

#include "tests/mailstore/ImapPeers.h"
#include "tests/support/QuorvelProgramTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestCertificates.h"

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

class QuorvelCertificate : public QuorvelProgramTest {
protected:
    void SetUp() override
    {
        QuorvelProgramTest::SetUp();
        Append(Path("quorvelrc"), "Quorvel*usingImap:\tTrue\n");
        bool made = false;
        dovecot.port = 993;
        dovecot.tlsSettings = [&](const std::string& address) {
            TestCertificates certificates(dovecot.dir);
            made = certificates.MakeSelfSigned("server", "IP:" + address);
            return "ssl = required\n" + certificates.DovecotFiles("server");
        };
        ASSERT_TRUE(dovecot.Start({{"testuser", "secret"}}, Message("a@example.org", "Hi",
                                                                    nullptr, 1)) &&
                    made)
            << dovecot.Log();
    }

    // The program's environment with the in-box on the server.
    std::vector<std::string> ImapEnvironment() const
    {
        std::vector<std::string> env = Environment();
        for (std::string& entry : env) {
            if (entry.rfind("MAIL=", 0) == 0)
                entry = "MAIL={" + dovecot.address + ":993}INBOX";
        }
        return env;
    }

    bool Exists(const std::string& path) const
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    DovecotPeer dovecot;
};

TEST_F(QuorvelCertificate, ReturnRefusesTheCertificateAsksOnceAndSendsOrKeepsNothing)
{
    QuorvelProcess run(ImapEnvironment(), Path("stderr"));
    Window question = WaitForShell("certificateWin_popup", 60);
    ASSERT_NE(question, 0u) << Read(Path("stderr"));
    SaveScreenshot("certificate-question");
    Focus(question);
    Key("Return");
    // The refusal is reported; the in-box stays, without its server.
    Window report = WaitForShell("msgDialog_popup", 30);
    ASSERT_NE(report, 0u) << Read(Path("stderr"));
    Focus(report);
    Key("Return");
    // Start-up ends without asking again (the in-box's first scan came
    // before the main loop).
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    EXPECT_EQ(FindShell("certificateWin_popup"), 0u) << "asked a second time";
    EXPECT_EQ(FindShell("loginWin_popup"), 0u);
    EXPECT_FALSE(Exists(dir + "/.quorvel-certificates"));
    EXPECT_EQ(dovecot.Log().find("Login:"), std::string::npos) << dovecot.Log();
    int status = run.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
