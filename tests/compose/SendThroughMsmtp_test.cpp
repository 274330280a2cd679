// A composition through the whole headless send path: recipients, header
// block, body, delivery by msmtp to a loopback SMTP server, where it
// arrives byte for byte as it was written.
#include "compose/BodyWriterC.h"
#include "compose/HeaderLines.h"
#include "compose/RecipientsC.h"
#include "compose/SendHeaders.h"
#include "compose/SendSettingsC.h"
#include "compose/SplitSender.h"
#include "foundation/TempFile.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/PiecesBody.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SendThroughMsmtp : public TempDirTest {
protected:
    SendThroughMsmtp() : TempDirTest("sendmsmtp") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        if (access("/usr/bin/msmtp", X_OK) != 0)
            GTEST_SKIP() << "msmtp is not installed";
        setenv("TMPDIR", dir.c_str(), 1);
        sink = std::make_unique<SmtpSink>(dir);
        ASSERT_GT(sink->port(), 0);
        std::string config = Write("msmtprc", "account default\nhost 127.0.0.1\nport " +
                                                  std::to_string(sink->port()) +
                                                  "\nfrom tester@example.org\nauth off\ntls off\n");
        chmod(config.c_str(), 0600);
        settings.sendmailCmd = ("/usr/bin/msmtp -C " + ShellWord(config)).c_str();
        Installed<SendSettingsC>::Set(&settings);
    }
    void TearDown() override
    {
        Installed<SendSettingsC>::Set(nullptr);
        TempDirTest::TearDown();
    }

    SendSettingsC settings;
    std::unique_ptr<SmtpSink> sink;
    CapturingReporter reports;
};

TEST_F(SendThroughMsmtp, ArrivesAsWritten)
{
    CompositionC c;
    c.to = "Ann Example <ann@example.org>,\nbob@example.org";
    c.subject = "Through the sink";
    c.mime = true;
    c.other = "From: tester@example.org\nMessage-ID: <one@example.org>";
    c.otherShown = true;
    settings.charset = "iso-8859-1";
    PiecesBody body;
    body.AddText("Caf\xe9 au lait\n.a dot line\nFrom the start\n");
    SendHostC host;
    RecipientsC r;
    ASSERT_TRUE(r.ParseAddresses(c, host));
    StringListC headers, bodyHeaders;
    ASSERT_TRUE(BuildHeaders(c, r, host, headers, bodyHeaders));
    StringC bodyFile;
    close(MakeTempFile(bodyFile, "body."));
    BodyWriterC writer(c, body, host, r.recipients);
    MessageForm form;
    ASSERT_TRUE(writer.WriteBody(bodyFile.data, headers, bodyHeaders, form, false));
    for (unsigned i = 0; i < bodyHeaders.count; ++i)
        ASSERT_TRUE(AddHeaderLine(*bodyHeaders[i], headers, false));
    std::string expected;
    for (unsigned i = 0; i < headers.count; ++i)
        expected += Text(*headers[i]);
    expected += "\n" + Read(bodyFile.data);
    ASSERT_TRUE(SendFile(bodyFile.data, headers, form, r.recipients, host));
    EXPECT_EQ(sink->Message(1), expected);
    EXPECT_NE(access(bodyFile.data, F_OK), 0);
    std::string arrived = Write("arrived", sink->Message(1));
    EXPECT_EQ(
        MimeMismatches(
            dir, arrived,
            {{"addresses:To", "ann@example.org,bob@example.org"},
             {"param:charset", "iso-8859-1"},
             {"cte", "quoted-printable"},
             {"payload", "@" + Write("want", "Caf\xe9 au lait\n.a dot line\nFrom the start\n")}}),
        "");
    EXPECT_EQ(reports.AllText(), "");
}

}  // namespace
