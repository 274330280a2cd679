// The filter window in the running application, with a recorder as the
// filter command: what each run receives, how many runs there are, the
// temporary files' mode and removal, and the refusals and failure reports.
#include "tests/support/RecorderAppTest.h"

#include "app/PipeWinC.h"
#include "tests/support/Screenshot.h"

#include <Xm/ToggleB.h>

namespace {

// Drives the filter window end to end: the fixture starts the application with a spool of numbered
// messages, opens a PipeWinC on the main window, and each test selects messages, sets toggles and
// runs a command through Pipe. The command is normally the recorder script, whose output under rec
// is then compared with what the window should have passed on. Runs are awaited with WaitForRuns
// before their records are read. Start must come first, since Part, Choose and Pipe all go through
// win.
class PipeWinTest : public RecorderAppTest {
protected:
    void Start(int count)
    {
        RecorderAppTest::Start(count);
        win = new PipeWinC(app->MainWin()->Shell());
    }

    void Pipe(const std::string& command)
    {
        XmTextFieldSetString(Part("cmdTF"), const_cast<char*>(command.c_str()));
        win->Show();
        win->DoPipe();
    }

    Widget Part(const char* name) const
    {
        return XtNameToWidget(win->Shell(), (std::string("*") + name).c_str());
    }

    // The last True makes Motif call the toggle's value-changed callbacks, as a user's click
    // would.
    void Choose(const char* toggle) { XmToggleButtonSetState(Part(toggle), True, True); }

    PipeWinC* win = nullptr;
};

TEST(FilterCommandText, BlanksAndLeadingBarsGo)
{
    // Only bars in front go, however many and with blanks between them; the one inside "sort |
    // uniq" stays, since it belongs to the command.
    const struct {
        const char* typed;
        const char* command;
    } cases[] = {
        {"  | lpr -h ", "lpr -h"},
        {"||\t| wc -l\n", "wc -l"},
        {" | | ", ""},
        {"sort | uniq", "sort | uniq"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FilterCommandText(c.typed).data, c.command) << c.typed;
}

TEST_F(PipeWinTest, OneMessageByNameWithTheDisplayedHeadersAndAStatusLine)
{
    Start(3);
    // Links where a guessable name would lie must stay untouched.
    Write("victim", "keep");
    // The window runs inside this process, so getpid() here gives the very number a name built
    // from the process id would carry.
    std::vector<std::string> planted = {"tmp/pipe.", "tmp/pipe." + std::to_string(getpid())};
    for (const std::string& name : planted)
        symlink(Path("victim").c_str(), Path(name).c_str());
    Select({2});
    Pipe(" | " + Path("recorder") + " %s");
    for (const std::string& name : planted)
        unlink(Path(name).c_str());
    ASSERT_TRUE(WaitForRuns(1)) << ::testing::PrintToString(reports);
    ASSERT_EQ(Records().size(), 1u);
    std::string got = Records()[0];
    EXPECT_NE(got.find("Subject: Number 2\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Status: RO"), std::string::npos) << got;
    EXPECT_EQ(got.find("X-Hidden"), std::string::npos) << got;
    // The expected ending is nine characters long, so the record must stop right after the body's
    // own newline.
    EXPECT_EQ(got.substr(got.size() - 9), "\nBody 2.\n") << got;
    EXPECT_EQ(Read(Path("rec/modes")), "600 regular file\n");
    EXPECT_EQ(Read(Path("victim")), "keep");
    EXPECT_TRUE(Has(2, MSG_FILTERED));
    EXPECT_FALSE(Has(1, MSG_FILTERED));
    EXPECT_EQ(InfoLine(), "Message passed to filter.");
    EXPECT_FALSE(win->IsShown());
    EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
}

TEST_F(PipeWinTest, SerialIsOneRunOnItsInputParallelOneRunPerMessage)
{
    Start(3);
    // Message 3 is selected before 1, and the serial record below keeps that order.
    Select({3, 1});
    Choose("ordSerialTB");
    Choose("hdrNoneTB");
    Pipe(Path("recorder"));
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_EQ(Records(), std::vector<std::string>{"Body 3.\n\nBody 1.\n\n"});
    EXPECT_EQ(InfoLine(), "Messages passed to filter.");

    Select({1, 2});
    Choose("ordParallelTB");
    Choose("hdrAllTB");
    Pipe(Path("recorder") + " %s");
    // The count includes the serial run above: 1 + 2 = 3.
    ASSERT_TRUE(WaitForRuns(3));
    std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 3u);
    // Two lines for three runs: the serial run read its input and was given no file name to note.
    EXPECT_EQ(Read(Path("rec/modes")), "600 regular file\n600 regular file\n");
    // Sorted, the serial run's record comes first.
    EXPECT_NE(records[1].find("X-Hidden: h1"), std::string::npos) << records[1];
    EXPECT_NE(records[2].find("X-Hidden: h2"), std::string::npos) << records[2];
    EXPECT_TRUE(Has(1, MSG_FILTERED) && Has(2, MSG_FILTERED) && Has(3, MSG_FILTERED));
    EXPECT_TRUE(reports.empty()) << ::testing::PrintToString(reports);
}

TEST_F(PipeWinTest, RefusalsLeaveTheDialogShownAndNoFile)
{
    Start(2);
    win->ShowOrderFrame();
    win->Show();
    Settle();
    SaveScreenshot("pipe-window");
    Select({1});
    // This text reduces to an empty command, so it is refused although a message is selected.
    Pipe(" | |\t");
    Select({});
    Pipe(Path("recorder"));
    EXPECT_EQ(reports, (std::vector<std::string>{"Please enter a filter command.",
                                                 "Please select the messages to filter."}));
    EXPECT_TRUE(win->IsShown());
    // Neither refusal may get as far as a temporary file or a recorder run.
    EXPECT_TRUE(Entries("tmp", "").empty());
    EXPECT_TRUE(Entries("rec", "").empty());
    EXPECT_FALSE(Has(1, MSG_FILTERED));
}

TEST_F(PipeWinTest, AFailedRunIsReportedWithItsOutputAndTheMessageStaysFiltered)
{
    Start(2);
    setenv("FAIL", "1", 1);
    Select({1});
    // The popup's message takes precedence over the selection: message 1 is selected, yet 2 is the
    // one filtered and marked.
    app->MainWin()->popupMsg = M(2);
    app->MainWin()->popupOnSelection = false;
    Pipe(Path("recorder"));
    ASSERT_TRUE(WaitForRuns(1));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Message 2 not filtered.\n", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("refused by recorder"), std::string::npos) << reports[0];
    EXPECT_TRUE(Has(2, MSG_FILTERED));
    EXPECT_FALSE(Has(1, MSG_FILTERED));
    unsetenv("FAIL");
}

}  // namespace
