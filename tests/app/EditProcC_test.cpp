// External edit processes with real editors: what counts as a change (a
// save within the same second and of the same size, a save by rename),
// unchanged files, failed runs and file names the shell must not read.
#include <gtest/gtest.h>

#include "proc/EditProcC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/SignalLoop.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDirTest.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace {

struct SeenC {
    std::string modified;
    std::string done;
    bool kept = false;
    int calls = 0;
};

void Modified(void* callData, void* clientData)
{
    SeenC* seen = static_cast<SeenC*>(clientData);
    seen->modified = static_cast<EditProcC*>(callData)->file.data;
    seen->calls++;
}

void Done(void* callData, void* clientData)
{
    SeenC* seen = static_cast<SeenC*>(clientData);
    EditProcC* process = static_cast<EditProcC*>(callData);
    seen->done = process->file.data;
    seen->kept = process->fileKept;
    seen->calls++;
}

class EditProcTest : public TempDirTest {
protected:
    EditProcTest() : TempDirTest("editproc") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        setenv("TMPDIR", dir.c_str(), 1);
    }
    // The file's time is set to a fixed second and a tenth, which the
    // commands below put back after their edit when they end in "touch".
    std::string Prepare(const std::string& name)
    {
        std::string file = Write(name, "old text\n");
        struct timespec times[2] = {{stamp, 100000000}, {stamp, 100000000}};
        EXPECT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        return file;
    }
    int Run(const std::string& command, const std::string& file, SeenC& seen)
    {
        CallbackEntryC modified(Modified, &seen), done(Done, &seen);
        int pid = StartEditProc(command.c_str(), file.c_str(), modified, done);
        if (pid > 0) {
            EXPECT_TRUE(DispatchUntil([&] { return !seen.done.empty(); }));
        }
        return pid;
    }
    const long stamp = 1700000000;
};

}  // namespace

TEST_F(EditProcTest, ChangesAreSeenWhateverTheirTimeAndSize)
{
    const std::string sameSecond = "touch -m -d @1700000000.5 \"$FILE\"";
    const std::string sameTime = "touch -m -d @1700000000.1 $FILE";
    struct Case {
        std::string command;
        bool modified;
        std::string text;
    } cases[] = {
        // Same size, same second, only the fraction differs.
        {"printf '1s/old/new/\\nw\\nq\\n' | ed -s $FILE && " + sameSecond, true, "new text\n"},
        // Saved by rename (sed writes a new file): same size, same time, a
        // new inode.
        {"sed -i 's/old/new/' \"$FILE\" && " + sameTime, true, "new text\n"},
        {"vim -u NONE -N -Es -c '%s/old/new/' -c wq '$FILE' && " + sameSecond, true, "new text\n"},
        {"ed -s $FILE < /dev/null", false, "old text\n"},
        {"true", false, "old text\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A name with blanks and a quote stands as one word in any quotes.
        std::string file = Prepare("it's file " + std::to_string(n++));
        SeenC seen;
        CapturingReporter reporter;
        ASSERT_GT(Run(c.command, file, seen), 0) << c.command;
        EXPECT_EQ(seen.modified, c.modified ? file : "") << c.command;
        EXPECT_EQ(seen.done, file);
        EXPECT_EQ(seen.calls, c.modified ? 2 : 1);
        EXPECT_EQ(Read(file), c.text) << c.command;
        EXPECT_TRUE(reporter.Entries().empty()) << reporter.AllText();
    }
}

TEST_F(EditProcTest, FailedRunIsShownAndOnlyDone)
{
    std::string file = Prepare("f");
    SeenC seen;
    CapturingReporter reporter;
    ASSERT_GT(Run("echo cannot edit $FILE; exit 3", file, seen), 0);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.done, file);
    EXPECT_FALSE(seen.kept);
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text,
              "The edit process reported the following:\necho cannot edit '" + file +
                  "'; exit 3\ncannot edit " + file + "\n");

    // A failure after a change keeps the file, and says so.
    std::string changed = Prepare("g");
    SeenC after;
    ASSERT_GT(Run("echo more >> $FILE; exit 1", changed, after), 0);
    EXPECT_EQ(after.calls, 1);
    EXPECT_TRUE(after.kept);
    ASSERT_EQ(reporter.Entries().size(), 2u);
    EXPECT_NE(reporter.Entries()[1].text.find("exited with status: 1\nThe changes were not taken "
                                              "into the text; the edited file is kept in " +
                                              changed + "."),
              std::string::npos)
        << reporter.Entries()[1].text;
}

// Ended on request: no report, the file left to the caller, done still
// called once.
TEST_F(EditProcTest, EndedOnRequestIsNotReported)
{
    std::string file = Prepare("h");
    SeenC seen;
    CapturingReporter reporter;
    CallbackEntryC modified(Modified, &seen), done(Done, &seen);
    // The edit shows that the trap is set: the TERM below meets it.
    int pid = StartEditProc("trap '' TERM; echo x >> $FILE; sleep 30", file.c_str(), modified,
                            done);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(StepUntil([&] { return Read(file) == "old text\nx\n"; }, [] { usleep(10000); }));
    EndEditProcs({pid}, 300);
    EXPECT_TRUE(DispatchUntil([&] { return !seen.done.empty(); }));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(seen.kept);
    EXPECT_TRUE(reporter.Entries().empty()) << reporter.AllText();
}

TEST_F(EditProcTest, NamesTheShellCannotTakeStartNothing)
{
    SeenC seen;
    CallbackEntryC modified(Modified, &seen), done(Done, &seen);
    std::string file = Path("a\nb");
    EXPECT_EQ(StartEditProc("ed $FILE", file.c_str(), modified, done), -EINVAL);
    // Escaped, "$FILE" is the command's own text.
    std::string plain = Prepare("plain");
    EXPECT_GT(Run("test \"\\$FILE\" != '$FILE'", plain, seen), 0);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.done, plain);
}
