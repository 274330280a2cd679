// A save killed (SIGKILL) at any instant: at each step of the file
// replacement and at random moments, on each way a save replaces the
// file: the in-box, rewritten in place from a synced copy under its
// locks; another folder, by a save file renamed over it; and another
// folder whose file system is full, through a copy in the home directory
// written back in place.  The lock the killed save left is broken by the
// next opening, and every message is whole in the folder file, or in the
// copy the save named, from which the next opening puts a torn folder back
// together.
#include "mailstore/InboxLockC.h"
#include "mailstore/MsgC.h"
#include "mailstore/CopyBack.h"
#include "mailstore/CopyPlaces.h"
#include "mailstore/ReplaceFile.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MailboxFiles.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/ReplaceSteps.h"
#include "tests/support/WithoutXattrs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mailbox;

namespace {

// The spool directory has no room; every other place has plenty.
std::string fullDirectory;
bool SpoolDiskFull(const char* path, unsigned long long* freeBytes)
{
    *freeBytes = std::string(path).rfind(fullDirectory, 0) == 0 ? 0 : 1ull << 40;
    return true;
}

void NoWait()
{
}

struct Way {
    const char* name;
    bool inBox;
    bool diskFull;
    int steps;  // of the replacement, each with its hook call
};

const Way ways[] = {
    {"the in-box, in place", true, false, 6},
    {"a folder, beside", false, false, 3},
    {"a folder on a full disk, through a copy", false, true, 6},
};

struct Outcome {
    bool killed = false;
    int exitCode = -1;
    std::string lastCopy;  // the complete copy the save last named
};

class FileFolderCrashTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        mkdir(Path("spool").c_str(), 0700);
        mkdir(Path("home").c_str(), 0700);
        host.home = Path("home");
        host.spool = Path("spool/inbox");
        fullDirectory = Path("spool");
        // A lock left behind must fail the checks at once, not after a minute.
        SetLockWaits(2, NoWait);
    }
    void TearDown() override
    {
        SetLockWaits(60, nullptr);
        StoreFiles::TearDown();
    }

    void Use(const Way& way) { folderPath = way.inBox ? host.spool : Path("spool/box"); }

    // count messages of about size bytes each; every deleteEvery-th one
    // (none with 0) is deleted by the save under test, every other one
    // marked read.
    void MakeFolder(int count, size_t size)
    {
        original.clear();
        saved.clear();
        for (int n = 1; n <= count; ++n) {
            std::string message = NumberedMessage("crash", n, size);
            original += message;
            if (Deleted(n))
                continue;
            // Read: the status line joins the header block.
            size_t blank = message.find("\n\n");
            saved += message.substr(0, blank + 1) + "Status: RO\n" + message.substr(blank + 1);
        }
        Restore();
    }

    // Every run starts from the same folder file and no index file.
    void Restore()
    {
        Write(folderPath.substr(dir.size() + 1), original);
        unlink(Path("spool/.inbox-idx").c_str());
        unlink(Path("spool/.box-idx").c_str());
        std::system(("rm -f " + Quoted(Path("home")) + "/save.*").c_str());
    }

    // In a child: opens the folder, marks and deletes, then saves, killed
    // at the killAt-th step of the replacement (never when 0).  Each step
    // is logged with the copy it names.  With ready, a byte is written
    // there just before the save starts.
    [[noreturn]] void SaveInChild(int killAt, bool diskFull, int ready)
    {
        static int stepsLeft;
        static int log;
        stepsLeft = killAt;
        log = open(Path("steps").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0600);
        SetReplaceStepHook([](const char* step, const StringC& copyName) {
            std::string line = std::string(step) + "\t" + (copyName.data ? copyName.data : "") +
                               "\n";
            if (write(log, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                _exit(20);
            if (--stepsLeft == 0)
                raise(SIGKILL);
        });
        if (diskFull)
            SetFreeSpaceQuery(SpoolDiskFull);
        UnixFolderC folder(folderPath.c_str(), false);
        if (!folder.opened || !folder.writable || !folder.Scan())
            _exit(21);
        for (unsigned i = 0; i < folder.MsgCount(); ++i) {
            MsgC* message = folder.MsgAt(i);
            if (Deleted(static_cast<int>(i + 1)))
                message->SetDeleted();
            else
                message->SetRead();
        }
        char c = 'r';
        if (ready >= 0 && write(ready, &c, 1) != 1)
            _exit(22);
        _exit(folder.Save() ? 0 : 1);
    }

    static Outcome Reap(pid_t pid)
    {
        Outcome outcome;
        int status = 0;
        waitpid(pid, &status, 0);
        outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    // The checks after a run: what the folder or the named copy holds, the
    // stale lock removed, and the folder usable again.
    void Check(Outcome outcome, const std::string& what)
    {
        SCOPED_TRACE(what);
        EXPECT_TRUE(outcome.killed || outcome.exitCode == 0) << "exit " << outcome.exitCode;
        std::string steps = Read(Path("steps"));
        for (size_t at = 0; at < steps.size();) {
            size_t tab = steps.find('\t', at), eol = steps.find('\n', at);
            if (eol > tab + 1)
                outcome.lastCopy = steps.substr(tab + 1, eol - tab - 1);
            at = eol + 1;
        }

        std::string folderNow = Read(folderPath);
        bool whole = folderNow == original || folderNow == saved;
        if (!whole) {
            ASSERT_FALSE(outcome.lastCopy.empty())
                << "the folder file is neither the old nor the new one, and no copy was named";
            EXPECT_EQ(Read(outcome.lastCopy), saved) << "the named copy " << outcome.lastCopy;
        }
        if (!outcome.killed) {
            EXPECT_EQ(folderNow, saved);
            EXPECT_NE(access(LockFile().c_str(), F_OK), 0) << "a finished save left its lock";
        }

        // The lock a killed save left records its process, which is gone:
        // the folder opens writable again by itself, a torn file is put
        // back together from the named copy, and every message of the file
        // is read.
        bool marked = !whole &&
                      CopyBackBegun(StringC(outcome.lastCopy.c_str()), StringC(folderPath.c_str()));
        ReadCopyPlacesAgain();
        CapturingReporter reports;
        UnixFolderC folder(folderPath.c_str(), false);
        ASSERT_TRUE(folder.opened);
        EXPECT_TRUE(folder.writable) << reports.AllText();
        std::string told = reports.AllText();
        std::string after = Read(folderPath);
        // Torn at any moment, it is mended.
        if (!whole) {
            EXPECT_TRUE(marked) << "a torn folder's copy is not marked";
            EXPECT_EQ(after, saved) << "the folder is still torn: " << told;
            EXPECT_NE(told.find("did not finish and left it torn.\nIt was put back together"),
                      std::string::npos)
                << told;
            EXPECT_NE(access(outcome.lastCopy.c_str(), F_OK), 0) << "the copy was not removed";
        } else {
            EXPECT_EQ(after, folderNow);
        }
        if (!outcome.killed) {
            EXPECT_EQ(told.find("did not finish"), std::string::npos) << told;
        }
        ASSERT_TRUE(folder.Scan());
        EXPECT_EQ(folder.MsgCount(), SeparatorLines(after));
    }

    // How many messages a reader finds in a folder file: one per separator
    // line, "From ", the sender, weekday, month, day and time, and a blank.
    // A copy back killed part-way can leave a separator cut short: cut
    // before its time ("From crash@ex", then the old file's text) it starts
    // no message; cut after it, it still does.
    static size_t SeparatorLines(const std::string& file)
    {
        static const std::regex separator(
            "From [^ \t]+[ \t]+[a-zA-Z]+[ \t]+[a-zA-Z]+[ \t]+[0-9]+[ \t]+"
            "[0-9][0-9]:[0-9][0-9]:?[0-9]?[0-9]?[ \t].*");
        size_t count = 0;
        for (const StoredMsg& stored : Split(file, false))
            count += std::regex_match(stored.separator, separator);
        return count;
    }

    std::string LockFile() const { return folderPath + ".lock"; }
    bool Deleted(int n) const { return deleteEvery > 0 && n % deleteEvery == 0; }

    RowHost host;
    std::string folderPath;
    std::string original, saved;
    int deleteEvery = 3;
};

TEST_F(FileFolderCrashTest, KilledAtEachStepOfTheReplacement)
{
    for (const Way& way : ways) {
        Use(way);
        MakeFolder(30, 2000);
        for (int killAt = 1;; ++killAt) {
            Restore();
            pid_t pid = fork();
            if (pid == 0)
                SaveInChild(killAt, way.diskFull, -1);
            Outcome outcome = Reap(pid);
            std::string what = std::string(way.name) + ", killed at step " + std::to_string(killAt);
            if (outcome.killed && way.inBox) {
                EXPECT_EQ(access(LockFile().c_str(), F_OK), 0) << what << ": the lock was not held";
            }
            Check(outcome, what);
            if (!outcome.killed) {
                EXPECT_EQ(killAt, way.steps + 1) << way.name << ": not every step was reached";
                break;
            }
            ASSERT_LT(killAt, 10) << "the save never finished";
        }
    }
}

// One case a way, so that a loaded machine spreads them and no one case
// holds every way's kills.
class FileFolderCrashAtRandom : public FileFolderCrashTest,
                                public ::testing::WithParamInterface<size_t> {};

TEST_P(FileFolderCrashAtRandom, KilledAtRandomMoments)
{
    std::mt19937 random(20261215 + static_cast<unsigned>(GetParam()));
    {
        const Way& way = ways[GetParam()];
        Use(way);
        MakeFolder(200, 4000);
        // How long an undisturbed save takes here, to spread the kills over
        // (the measure includes the child's exit, which the kills skip).
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        Restore();
        pid_t pid = fork();
        if (pid == 0)
            SaveInChild(0, way.diskFull, ready[1]);
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        auto start = std::chrono::steady_clock::now();
        Outcome outcome = Reap(pid);
        auto span = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
        close(ready[0]);
        Check(outcome, std::string(way.name) + ", undisturbed");
        std::uniform_int_distribution<long> delay(0, span * 3 / 4);

        for (int run = 0; run < 12; ++run) {
            ASSERT_EQ(pipe(ready), 0);
            Restore();
            pid = fork();
            if (pid == 0)
                SaveInChild(0, way.diskFull, ready[1]);
            close(ready[1]);
            ASSERT_EQ(read(ready[0], &c, 1), 1);
            long wait = delay(random);
            usleep(static_cast<useconds_t>(wait));
            kill(pid, SIGKILL);
            outcome = Reap(pid);
            close(ready[0]);
            Check(outcome, std::string(way.name) + ", killed after " + std::to_string(wait) +
                               " of " + std::to_string(span) + " us");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachWay, FileFolderCrashAtRandom,
                         ::testing::Range(size_t{0}, sizeof ways / sizeof ways[0]));

}  // namespace

namespace {

// A census line's id and the rest: how often, and each body's hash and
// line count.
std::map<std::string, std::string> CensusById(const std::string& census)
{
    std::map<std::string, std::string> byId;
    std::istringstream in(census);
    for (std::string line; std::getline(in, line);) {
        size_t blank = line.find(' ');
        byId[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return byId;
}

// Saves of the in-box killed at random moments while procmail delivers
// into it: after the next start (which breaks the dead save's lock and
// puts a torn in-box back together) and the deliveries, every message the
// save kept and every one delivered is in the in-box once, its body whole,
// as Python's mailbox module reads it; a message the save deleted is there
// once or not at all.
TEST_F(FileFolderCrashTest, KilledWhileProcmailDelivers)
{
    if (access("/usr/bin/procmail", X_OK) != 0)
        GTEST_SKIP() << "procmail is not installed";
    // The next start waits for procmail's lock as long as a delivery takes.
    SetLockWaits(6000, [] { usleep(10000); });
    Use(ways[0]);
    const int count = 100, runs = 6, deliveries = 3;
    MakeFolder(count, 4000);
    std::string rc = Write("procmailrc", "LOCKSLEEP=1\n:0:\n" + folderPath + "\n");
    std::string everything = original;
    for (int run = 0; run < runs; ++run) {
        for (int i = 1; i <= deliveries; ++i) {
            std::string message = NumberedMessage("run" + std::to_string(run), i, 3000);
            Write("run" + std::to_string(run) + "." + std::to_string(i), message);
            everything += message;
        }
    }
    Write("everything", everything);
    std::map<std::string, std::string> whole = CensusById(PythonCensus(Path("everything")));
    ASSERT_EQ(whole.size(), static_cast<size_t>(count + runs * deliveries));

    // How long an undisturbed save takes here, to spread the kills over.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0)
        SaveInChild(0, false, ready[1]);
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Reap(pid).exitCode, 0);
    long span = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - start)
                    .count();
    close(ready[0]);
    std::mt19937 random(20261217);
    std::uniform_int_distribution<long> delay(0, span);

    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Restore();
        std::string loop;
        for (int i = 1; i <= deliveries; ++i)
            loop += "procmail -m " + Quoted(rc) + " < " +
                    Quoted(Path("run" + std::to_string(run) + "." + std::to_string(i))) +
                    " || exit 1\n";
        ASSERT_EQ(pipe(ready), 0);
        pid = fork();
        if (pid == 0)
            SaveInChild(0, false, ready[1]);
        close(ready[1]);
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        pid_t agent = fork();
        if (agent == 0) {
            execl("/bin/sh", "sh", "-c", loop.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(pid, SIGKILL);
        Reap(pid);
        close(ready[0]);
        std::string told;
        ReadCopyPlacesAgain();
        {
            CapturingReporter reports;
            UnixFolderC next(folderPath.c_str(), false);
            EXPECT_TRUE(next.opened && next.writable) << reports.AllText();
            told = reports.AllText();
        }
        int status = 0;
        ASSERT_EQ(waitpid(agent, &status, 0), agent);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        std::map<std::string, std::string> found = CensusById(PythonCensus(folderPath));
        for (const auto& [id, bodies] : whole) {
            int n = std::atoi(id.c_str() + id.find('.') + 1);
            bool mayGo = id.rfind("<crash.", 0) == 0 && n % 3 == 0;
            bool delivered = id.rfind("<run" + std::to_string(run) + ".", 0) == 0;
            bool expected = id.rfind("<crash.", 0) == 0 || delivered;
            auto at = found.find(id);
            if (at == found.end()) {
                EXPECT_TRUE(mayGo || !expected) << id << " is missing";
                continue;
            }
            EXPECT_TRUE(expected) << id << " does not belong here";
            EXPECT_EQ(at->second, bodies) << id << " is not there once and whole";
        }
        for (const auto& entry : found)
            EXPECT_TRUE(whole.count(entry.first)) << "a message no one wrote: " << entry.first;
    }
}

}  // namespace

namespace {

// Killed in the moment between the in-box's cut to its copy's length and
// the copy's mark, and procmail delivering once the dead save's lock is
// gone: the next start tells from what the copy recorded that the in-box
// was cut, and puts it back together with the delivery after it, whether
// the copy is shorter than the old in-box (messages deleted) or longer
// (status lines added, nothing deleted).
class FileFolderCutCrashTest : public FileFolderCrashTest {
protected:
    // With diskFull the spool alone counts as full, so that the copy goes
    // to the home directory whatever its file system says of its room.
    void KillBetweenTheCutAndTheMark(bool diskFull)
    {
        Use(ways[0]);
        std::string rc = Write("procmailrc", ":0:\n" + folderPath + "\n");
        std::string late = NumberedMessage("late", 1, 3000);
        Write("late", late);
        const int cutStep = 3;  // after "copy open" and "copy written"
        for (int every : {3, 0}) {
            SCOPED_TRACE(every ? "a copy shorter than the in-box"
                               : "a copy longer than the in-box");
            deleteEvery = every;
            MakeFolder(40, 2000);
            pid_t pid = fork();
            if (pid == 0)
                SaveInChild(cutStep, diskFull, -1);
            ASSERT_TRUE(Reap(pid).killed);
            std::string steps = Read(Path("steps"));
            size_t last = steps.rfind('\n', steps.size() - 2) + 1;
            ASSERT_EQ(steps.substr(last, 4), "cut\t") << steps;
            std::string copy = steps.substr(last + 4, steps.size() - last - 5);
            EXPECT_EQ(copy.rfind(Path("home/"), 0), 0u) << copy;
            std::string torn = Read(folderPath);
            ASSERT_EQ(torn.size(), Read(copy).size());
            ASSERT_NE(torn, saved);

            unlink(LockFile().c_str());
            ASSERT_EQ(
                std::system(("procmail -m " + Quoted(rc) + " < " + Quoted(Path("late"))).c_str()),
                0);
            ReadCopyPlacesAgain();
            CapturingReporter reports;
            UnixFolderC next(folderPath.c_str(), false);
            EXPECT_TRUE(next.opened && next.writable) << reports.AllText();
            EXPECT_NE(reports.AllText().find("It was put back together"), std::string::npos)
                << reports.AllText();
            EXPECT_NE(access(copy.c_str(), F_OK), 0) << "the copy was not removed";
            EXPECT_EQ(CommandOutput("ls -A " + Quoted(Path("home"))), "")
                << "the save left files behind";
            Write("expected", saved + late);
            std::string expected = PythonCensus(Path("expected"));
            EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'),
                      40 - (every ? 13 : 0) + 1);
            EXPECT_EQ(PythonCensus(folderPath), expected);
        }
    }
};

TEST_F(FileFolderCutCrashTest, KilledBetweenTheCutAndTheMarkWhileProcmailDelivers)
{
    if (access("/usr/bin/procmail", X_OK) != 0)
        GTEST_SKIP() << "procmail is not installed";
    KillBetweenTheCutAndTheMark(false);
}

// The same where the home directory's file system keeps no extended
// attributes: what the copy records of the in-box before the cut is kept
// where any file system can hold it.
TEST_F(FileFolderCutCrashTest, KilledBetweenTheCutAndTheMarkWithoutExtendedAttributes)
{
    if (access("/usr/bin/procmail", X_OK) != 0)
        GTEST_SKIP() << "procmail is not installed";
    mkdir(Path("tmp").c_str(), 0700);
    setenv("TMPDIR", Path("tmp").c_str(), 1);
    std::string whyNot;
    if (!RunWithoutXattrs(
            Path("home"),
            [&] {
                // The mending start's copy goes to the home directory too.
                SetFreeSpaceQuery(SpoolDiskFull);
                KillBetweenTheCutAndTheMark(true);
            },
            whyNot))
        GTEST_SKIP() << whyNot;
}

}  // namespace
