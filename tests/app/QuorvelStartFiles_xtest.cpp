// The program started over files that are not what they should be: a
// resource file that is a FIFO, a directory or a device, an in-box that is
// a link to a device, and no resource file at all (the first-start
// questions).  Each start shows its question or its report and stops for
// nothing; SIGTERM ends it while the dialog is up.  An in-box that does not
// exist yet starts as an empty in-box, without a word.
#include <gtest/gtest.h>

#include "tests/support/QuorvelProgramTest.h"
#include "tests/support/Screenshot.h"

#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class QuorvelStartFiles : public QuorvelProgramTest {};

struct StartCase {
    const char* title;
    // Makes the files over the resource file's and the spool's names.
    std::function<void(const std::string& rc, const std::string& spool)> prepare;
    const char* dialog;  // the shell instance of what the start shows
};

}  // namespace

TEST_F(QuorvelStartFiles, SigtermEndsAStartThatShowsADialog)
{
    const StartCase cases[] = {
        {"no resource file: the first-start questions",
         [](const std::string& rc, const std::string&) { unlink(rc.c_str()); },
         "queryImapWin_popup"},
        {"a FIFO as the resource file",
         [](const std::string& rc, const std::string&) {
             unlink(rc.c_str());
             mkfifo(rc.c_str(), 0600);
         },
         "msgDialog_popup"},
        {"a directory as the resource file",
         [](const std::string& rc, const std::string&) {
             unlink(rc.c_str());
             mkdir(rc.c_str(), 0700);
         },
         "msgDialog_popup"},
        {"an in-box linked to /dev/zero",
         [](const std::string&, const std::string& spool) {
             unlink(spool.c_str());
             (void)!symlink("/dev/zero", spool.c_str());
         },
         "msgDialog_popup"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.title);
        TearDown();
        SetUp();
        c.prepare(Path("quorvelrc"), spool);
        struct stat before = {}, after = {};
        lstat(Path("quorvelrc").c_str(), &before);
        QuorvelProcess run(Environment(), Path("stderr"));
        ASSERT_NE(WaitForShell(c.dialog, 30), 0u) << run.output << Read(Path("stderr"));
        SaveScreenshot(
            (std::string("start-") + c.dialog + "-" + std::to_string(&c - cases)).c_str());
        kill(run.pid, SIGTERM);
        int status = run.WaitForExit(10);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << run.output;
        lstat(Path("quorvelrc").c_str(), &after);
        if (before.st_mode && !S_ISREG(before.st_mode)) {
            EXPECT_EQ(after.st_mode, before.st_mode) << "the special file is left as it was";
        }
    }
}

TEST_F(QuorvelStartFiles, AbsentInBoxStartsEmptyWithoutAWord)
{
    unlink(spool.c_str());
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = MainShell();
    ASSERT_NE(shell, 0u);
    EXPECT_EQ(FindShell("msgDialog_popup"), 0u) << "no message at the start";
    Append(spool, Message("bob@example.org", "first mail", nullptr, 1));
    const std::string expected = "Quorvel: In-Box (1 message, 1 new/unread)";
    EXPECT_EQ(WaitForIconName(shell, expected, 15), expected);
    int status = run.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
