// The print window and its print jobs in the running application, with a
// recorder as the print command: the serial file with its banners, one run
// per message in parallel, which command runs, the files' mode and removal,
// and the refusal and failure reports.
#include "tests/support/RecorderAppTest.h"

#include "app/PrintWinC.h"
#include "content/MsgPartC.h"
#include "foundation/proc/ForkIt.h"
#include "windows/FetchProcC.h"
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

// At the exit a going dialog ends the fetches still running, and only when
// the program is leaving.
TEST_F(PrintWinTest, AtTheExitRunningFetchesAreTerminated)
{
    Start(1);
    MsgPartC part;
    auto* record = new FetchProcC;
    record->part = &part;
    record->command = "sleep 30";
    ASSERT_GT(StartFetch(record), 0);
    auto* other = new PrintWinC(app->MainWin()->Shell());
    delete other;
    usleep(200000);
    Settle();
    EXPECT_EQ(PendingFetches().size(), 1u);
    app->SetExiting(true);
    delete win;
    win = nullptr;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!PendingFetches().empty() && std::chrono::steady_clock::now() < end) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(PendingFetches().empty());
    app->SetExiting(false);
}

}  // namespace

namespace {

// A MIME message with an enriched alternative, a plain part holding markup,
// a GIF attachment and a part whose name is hostile.
const char* const mimeMessage =
    "From sender@example.org Mon Dec 14 11:00:00 2026\n"
    "From: m@example.org\nSubject: Mixed <b>bold</b>\nMIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=bb\n\n"
    "--bb\nContent-Type: multipart/alternative; boundary=aa\n\n"
    "--aa\nContent-Type: text/plain\n\nplain version\n"
    "--aa\nContent-Type: text/enriched\n\n<bold>rich</bold> version\n"
    "--aa--\n"
    "--bb\nContent-Type: text/plain\n\na <b> tag\n\nand a gap\n"
    "--bb\nContent-Type: text/html\n\n<p>html</p>\n"
    "--bb\nContent-Type: image/gif; name=\"$(touch P)'`touch P`;\\\"x.gif\"\n"
    "Content-Transfer-Encoding: base64\n\nR0lGODlhAQABAA==\n"
    "--bb--\n\n";

// The MIME message becomes one enriched document whose plain and html text
// is escaped, with a centred line for the picture; the picture then prints
// through its mailcap print command, which gets the name only as data.
TEST_F(PrintWinTest, MimeMessagePrintsAsOneEnrichedDocumentAndItsPicture)
{
    extraSpool = mimeMessage;
    Start(1);
    Write("mailcap", "text/plain; cat %s; copiousoutput\n"
                     "image/gif; xv %s; print=" +
                         Path("recorder") + " %s '%{name}' \"%{name}\" %{name}\n");
    Select({2});
    Choose("hdrNoneTB");
    Print();
    // The picture's data file stays with its part, so only the records
    // tell that both runs ended.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    auto written = [this] {
        std::vector<std::string> texts = Records();
        return texts.size() == 2 && !texts[0].empty() && !texts[1].empty();
    };
    while (!written() && std::chrono::steady_clock::now() < end) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    usleep(200000);
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], std::string("GIF89a\x01\x00\x01\x00", 10));
    EXPECT_EQ(records[0], "<bold>rich</bold> version"
                          "a <<b> tag\n\n\nand a gap\n"
                          "<<p>html<</p>"
                          "\n\n<center>(Included GIF Image: "
                          "$(touch P)'`touch P`;\\\"x.gif)\n\n(Printed separately)</center>\n\n");
    EXPECT_FALSE(access(Path("P").c_str(), F_OK) == 0);
    EXPECT_FALSE(access("P", F_OK) == 0);
    EXPECT_TRUE(Has(2, MSG_PRINTED));
}

}  // namespace
