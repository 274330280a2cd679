// The reading window of the running program, used as a user uses it: a
// double click on a row of the main window opens "readWin" with that
// message, Next (its accelerator) moves on, Delete (its File menu) marks
// the message and moves on, and the hang-up's save leaves the folder
// without it; enriched and multipart messages show their text as text.
// What the window shows is read back through the PRIMARY selection of its
// body pane.
#include <gtest/gtest.h>

#include "tests/support/QuorvelProgramTest.h"
#include "tests/support/Screenshot.h"

#include <sys/wait.h>

namespace {

class QuorvelReadWin : public QuorvelProgramTest {
protected:
    // The whole text of the reading window's body.
    std::string BodyText(Window readWin)
    {
        Focus(readWin);
        return SelectAll(Center(PlaceOf(LargestPane(readWin))));
    }

    // Polls the body until it holds the text; the last body read otherwise.
    std::string WaitForBody(Window readWin, const std::string& text, int seconds)
    {
        std::string body;
        WaitUntil([&] { return (body = BodyText(readWin)).find(text) != std::string::npos; },
                  seconds);
        return body;
    }
};

// The File menu of a top-level reading window, in the order it is made.
enum FileItem { FileNext, FilePrev, FileSave, FilePrint, FileFilter, FileUndelete, FileDelete };

TEST_F(QuorvelReadWin, DoubleClickOpensTheRowNextMovesOnDeleteMarksTheMessage)
{
    Write("spool", Message("ann@example.org", "First", nullptr, 1) +
                       Message("bob@example.org", "Second", nullptr, 2) +
                       Message("cy@example.org", "Third", nullptr, 3));
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = MainShell();
    ASSERT_NE(shell, 0u);
    const std::string unread = "Quorvel: In-Box (3 messages, 3 new/unread)";
    ASSERT_EQ(WaitForIconName(shell, unread, 20), unread);

    Window read = OpenRow(shell, 1);
    ASSERT_NE(read, 0u) << Read(Path("stderr"));
    EXPECT_EQ(WindowName(read), "Quorvel: Message");
    EXPECT_EQ(WaitForBody(read, "message 1.", 20), "Line one of message 1.\nLine two.\n");

    Focus(read);
    Key("Control_L+n");
    EXPECT_EQ(WaitForBody(read, "message 2.", 20), "Line one of message 2.\nLine two.\n");

    ASSERT_TRUE(ChooseFromMenu(read, 0, {FileDelete}));
    // The window moves on to the following message.
    EXPECT_EQ(WaitForBody(read, "message 3.", 20), "Line one of message 3.\nLine two.\n");
    const std::string marked = "Quorvel: In-Box (3 messages, 1 marked for deletion)";
    EXPECT_EQ(WaitForIconName(shell, marked, 20), marked);
    SaveScreenshot("quorvel-readwin-after-delete");

    int status = run.Terminate(SIGHUP);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string kept = Read(spool);
    EXPECT_NE(kept.find("Subject: First"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("Subject: Second"), std::string::npos) << kept;
    EXPECT_NE(kept.find("Subject: Third"), std::string::npos) << kept;
}

TEST_F(QuorvelReadWin, EnrichedAndMultipartMessagesShowTheirText)
{
    Write("spool", Message("ann@example.org", "Plain", "RO", 1) +
                       "From bob@example.org Mon Dec 14 10:02:00 2026\n"
                       "From: Bob <bob@example.org>\nSubject: Rich\nMIME-Version: 1.0\n"
                       "Content-Type: text/enriched\n\n"
                       "This has <bold>bold words</bold> and <italic>slanted ones</italic>.\n\n"
                       "<center>A centred line</center>\n\n"
                       "From dave@example.org Mon Dec 14 10:03:00 2026\n"
                       "From: Dave <dave@example.org>\nSubject: Parts\nMIME-Version: 1.0\n"
                       "Content-Type: multipart/mixed; boundary=\"XX\"\n\n"
                       "--XX\nContent-Type: text/plain\n\nThe text part.\n\n"
                       "--XX\nContent-Type: application/octet-stream; name=\"data.bin\"\n"
                       "Content-Transfer-Encoding: base64\n\nAAECAwQFBgc=\n--XX--\n\n");
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u);

    Window read = OpenRow(shell, 2);
    ASSERT_NE(read, 0u) << Read(Path("stderr"));
    std::string rich = WaitForBody(read, "bold words", 20);
    EXPECT_NE(rich.find("This has bold words and slanted ones."), std::string::npos) << rich;
    EXPECT_NE(rich.find("A centred line"), std::string::npos) << rich;
    EXPECT_EQ(rich.find('<'), std::string::npos) << rich;
    SaveScreenshot("quorvel-readwin-enriched");

    Focus(read);
    Key("Control_L+n");
    std::string parts = WaitForBody(read, "The text part.", 20);
    EXPECT_EQ(parts.find("AAEC"), std::string::npos) << parts;
    EXPECT_EQ(parts.find("--XX"), std::string::npos) << parts;
    SaveScreenshot("quorvel-readwin-multipart");
}

}  // namespace
