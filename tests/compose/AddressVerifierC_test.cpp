// Address verification with a recording stand-in for the transport
// command: the words it gets, when its report is shown and when it stops
// the send, a cancelled check, and the late end of a cancelled check
// that must not be taken for the end of the next one.
#include "compose/AddressVerifierC.h"

#include "compose/SendSettingsC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/SignalLoop.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

namespace {

// The working box's user presses Cancel at once.
class CancellingHost : public SendHostC {
public:
    bool WaitWorking(const char*, bool (*)(void*), void*) override { return false; }
};

class AddressVerifier : public TempDirTest {
protected:
    AddressVerifier() : TempDirTest("verify") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        Installed<SendSettingsC>::Set(&settings);
        addresses.Append(StringC("ann@example.org"));
        addresses.Append(StringC("o'hara@example.org"));
    }
    void TearDown() override
    {
        Installed<SendSettingsC>::Set(nullptr);
        TempDirTest::TearDown();
    }
    // A transport command that records its words, says what it is told
    // and ends with the given code.
    void UseMailer(const std::string& report, int code, int sleepSeconds = 0)
    {
        std::string script = Write("mailer.sh",
                                   "for w; do echo \"[$w]\"; done > " + ShellWord(Path("words")) +
                                       "\nsleep " + std::to_string(sleepSeconds) + "\nprintf %s " +
                                       ShellWord(report) + "\nexit " + std::to_string(code) + "\n");
        settings.sendmailCmd = ("sh " + ShellWord(script)).c_str();
    }

    SendSettingsC settings;
    CapturingReporter reports;
    StringListC addresses;
    SendHostC host;
};

TEST_F(AddressVerifier, ReportsAndResults)
{
    struct CaseC {
        const char* name;
        std::string report;
        int code;
        bool alwaysReport;
        bool result;
        bool shown;
    };
    const CaseC cases[] = {
        {"checked on request, report shown", "ann@example.org... deliverable", 0, true, true, true},
        {"checked at send time, success kept quiet", "ann@example.org... deliverable", 0, false,
         true, false},
        {"a refusal stops the send", "o'hara@example.org... User unknown", 67, false, false, true},
        {"a failure without a report lets it go", "", 1, false, true, false},
    };
    for (const CaseC& c : cases) {
        UseMailer(c.report, c.code);
        reports.Clear();
        AddressVerifierC verifier;
        EXPECT_EQ(verifier.VerifyAddresses(addresses, c.alwaysReport, host), c.result) << c.name;
        EXPECT_EQ(reports.AllText(), c.shown ? c.report : "") << c.name;
        EXPECT_EQ(Read(Path("words")), "[-bv]\n[ann@example.org]\n[o'hara@example.org]\n")
            << c.name;
    }
    AddressVerifierC verifier;
    EXPECT_TRUE(verifier.VerifyAddresses(StringListC(), true, host)) << "no recipients, no check";
}

TEST_F(AddressVerifier, CancelledCheckIsKilledAndItsEndIgnored)
{
    UseMailer("slow... deliverable", 0, 20);
    CancellingHost cancelling;
    AddressVerifierC verifier;
    EXPECT_TRUE(verifier.VerifyAddresses(addresses, true, cancelling)) << "the send goes on";
    EXPECT_EQ(verifier.Pid(), 0);

    // The killed child's end arrives while the next check runs.
    UseMailer("quick... deliverable", 0);
    ASSERT_TRUE(verifier.Start(addresses));
    ASSERT_TRUE(DispatchUntil([&] { return verifier.Done(); }));
    EXPECT_EQ(verifier.Status(), 0) << "not the killed child's status";
    EXPECT_EQ(std::string(verifier.Output().data), "quick... deliverable");
    EXPECT_EQ(reports.AllText(), "");
}

TEST_F(AddressVerifier, AddressTakenForAnOptionIsRefused)
{
    settings.sendmailCmd = "true";
    StringListC option;
    option.Append(StringC("-oQ/tmp/x"));
    AddressVerifierC verifier;
    EXPECT_FALSE(verifier.VerifyAddresses(option, false, host));
    EXPECT_NE(reports.AllText().find("Message NOT sent."), std::string::npos) << reports.AllText();
}

}  // namespace
