// The print window and its print jobs in the running application, with a
// recorder as the print command: the serial file with its banners, one run
// per message in parallel, which command runs, the files' mode and removal,
// and the refusal and failure reports.
#include "tests/support/RecorderAppTest.h"

#include "app/PrintWinC.h"
#include "foundation/proc/ForkIt.h"
#include "tests/support/Screenshot.h"

#include <Xm/ToggleB.h>

#include <csignal>

namespace {

class PrintWinTest : public RecorderAppTest {
protected:
    void Start(int count, const std::string& rcLines = "")
    {
        RecorderAppTest::Start(count,
                               "Quorvel*printCommand:\t" + Path("recorder") + "\n" + rcLines);
        win = new PrintWinC(app->MainWin()->Shell());
    }

    void Print()
    {
        win->Show();
        win->DoPrint();
    }

    Widget Part(const char* name) const
    {
        return XtNameToWidget(win->Shell(), (std::string("*") + name).c_str());
    }

    void Choose(const char* toggle) { XmToggleButtonSetState(Part(toggle), True, True); }

    PrintWinC* win = nullptr;
};

TEST_F(PrintWinTest, SerialIsOneFileWithTheBannerBeforeEachMessage)
{
    Start(3, "Quorvel*printWin.messageBanner:\t== %fromaddr ==\\n\n");
    win->ShowOrderFrame();
    win->Show();
    Settle();
    SaveScreenshot("print-window");
    Select({3, 1});
    Choose("ordSerialTB");
    Choose("hdrNoneTB");
    Print();
    ASSERT_TRUE(WaitForRuns(1)) << ::testing::PrintToString(reports);
    EXPECT_EQ(Records(), std::vector<std::string>{
                             "== s3@example.org ==\nBody 3.\n\n== s1@example.org ==\nBody 1.\n\n"});
    EXPECT_TRUE(Has(1, MSG_PRINTED) && Has(3, MSG_PRINTED));
    EXPECT_FALSE(Has(2, MSG_PRINTED));
    EXPECT_EQ(InfoLine(), "Messages sent to printer");
    EXPECT_FALSE(win->IsShown());
    EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
}

TEST_F(PrintWinTest, ParallelIsOneFileAndRunPerMessageWithoutAStatusLine)
{
    Start(3);
    Select({1, 2});
    Choose("hdrAllTB");
    Print();
    ASSERT_TRUE(WaitForRuns(2));
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].find("X-Hidden: h1"), std::string::npos) << records[0];
    EXPECT_EQ(records[0].find("Status:"), std::string::npos) << records[0];
    EXPECT_NE(records[1].find("Subject: Number 2"), std::string::npos) << records[1];
    EXPECT_TRUE(Has(1, MSG_PRINTED) && Has(2, MSG_PRINTED));
}

// Which command prints: the field once the user changed it to something,
// else the mailcap entry's print command for text/plain, else printCommand.
TEST_F(PrintWinTest, TheEditedFieldThenTheMailcapEntryThenThePreference)
{
    Start(1);
    Write("viaMailcap", "#!/bin/sh\nexec " + Path("recorder") + " \"$@\" mailcap\n");
    chmod(Path("viaMailcap").c_str(), 0755);
    Write("mailcap", "text/plain; cat %s; print=" + Path("viaMailcap") + " %s\n");
    EXPECT_EQ(std::string(win->PrintCommandFor(PrintOutput::Plain).data),
              Path("viaMailcap") + " %s");
    Write("mailcap", "text/plain; cat %s\n");
    EXPECT_EQ(std::string(win->PrintCommandFor(PrintOutput::Plain).data), Path("recorder"));

    Select({1});
    std::string typed = "  " + Path("recorder") + " %s ";
    XmTextFieldSetString(Part("cmdTF"), const_cast<char*>(typed.c_str()));
    Print();
    ASSERT_TRUE(WaitForRuns(1)) << ::testing::PrintToString(reports);
    EXPECT_EQ(Read(Path("rec/modes")), "600 regular file\n");
    EXPECT_EQ(InfoLine(), "Message sent to printer");
    XmTextFieldSetString(Part("cmdTF"), const_cast<char*>(" "));
    EXPECT_EQ(std::string(win->PrintCommandFor(PrintOutput::Plain).data), Path("recorder"));
}

TEST_F(PrintWinTest, AFailedRunIsReportedAndTheMessageStaysPrinted)
{
    Start(4);
    Select({});
    Print();
    EXPECT_EQ(reports, std::vector<std::string>{"Please select the messages to print."});
    EXPECT_TRUE(win->IsShown());
    reports.clear();

    setenv("FAIL", "1", 1);
    Select({4});
    Print();
    ASSERT_TRUE(WaitForRuns(1));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Message 4 not printed.\n", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("refused by recorder"), std::string::npos) << reports[0];
    EXPECT_TRUE(Has(4, MSG_PRINTED));
    unsetenv("FAIL");
}

}  // namespace

namespace {

void Ended(void* callData, void* clientData)
{
    *static_cast<int*>(clientData) = *static_cast<int*>(callData);
}

// At the exit a going dialog ends the fetches still running, and only when
// the program is leaving.
TEST_F(PrintWinTest, AtTheExitRunningFetchesAreTerminated)
{
    Start(1);
    int status = -1;
    CallbackEntryC completion(Ended, &status);
    int pid = ForkIt("sleep 30", &completion);
    ASSERT_GT(pid, 0);
    PrintWinC::FetchPids().push_back(pid);
    auto* other = new PrintWinC(app->MainWin()->Shell());
    delete other;
    usleep(200000);
    Settle();
    EXPECT_EQ(status, -1);
    app->SetExiting(true);
    delete win;
    win = nullptr;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (status == -1 && std::chrono::steady_clock::now() < end) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(status, SIGTERM);
    PrintWinC::FetchPids().clear();
    app->SetExiting(false);
}

}  // namespace
