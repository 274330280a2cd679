// Commands started without waiting: completions, reports, output files,
// many children at once, the descriptors and signals a child starts with,
// and secret commands.
#include <gtest/gtest.h>

#include "foundation/ProcessSwitches.h"
#include "proc/ForkIt.h"
#include "proc/SafeSystem.h"
#include "tests/support/SignalLoop.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDirTest.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a completion saw, taken while it ran (the output file goes after).
struct EndC {
    std::string command;
    int calls = 0;
    int status = -1;
    int pid = 0;
    std::string output;
    std::string report;
    int nested = -1;  // SafeSystem's result inside the completion
    const char* nestedCommand = nullptr;
    bool secret = false;
};

void Ended(void* callData, void* clientData)
{
    EndC* end = static_cast<EndC*>(clientData);
    end->calls++;
    end->status = *static_cast<int*>(callData);
    end->output = ForkItOutputFile(end->pid).data;
    end->report = ForkItReport(end->command.c_str(), end->status, end->pid, end->secret).data;
    if (end->nestedCommand)
        end->nested = SafeSystem(end->nestedCommand, nullptr);
}

class ForkItTest : public TempDirTest {
protected:
    ForkItTest() : TempDirTest("forkit") {}
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        oldTmp = tmp ? tmp : "";
        TempDirTest::SetUp();
        setenv("TMPDIR", dir.c_str(), 1);
    }
    void TearDown() override
    {
        SetDebugLevel(0);
        TempDirTest::TearDown();
        // The next test's directory goes where this one's did.
        if (oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp.c_str(), 1);
    }
    std::string oldTmp;
    // Starts the command and runs the loop until its completion ran.
    bool Run(EndC& end)
    {
        CallbackEntryC completion(Ended, &end);
        end.pid = ForkIt(end.command.c_str(), &completion, end.secret);
        return end.pid > 0 && DispatchUntil([&] { return end.calls > 0; });
    }
    int FilesLeft() const
    {
        return SafeSystem(("ls -A " + dir + " | grep -q .").c_str(), nullptr) == 0;
    }
};

}  // namespace

TEST_F(ForkItTest, CompletionsAndReports)
{
    struct Case {
        const char* command;
        int status;
        const char* report;  // after the command and its line feed
    } cases[] = {
        {"exit 0", 0, "completed successfully."},
        {"exit 3", 3 << 8, "exited with status: 3"},
        {"kill -KILL $$", SIGKILL, "exited with status: 9"},
        {"echo said this; exit 2", 2 << 8, "said this\n"},
        {"no-such-command-here", 127 << 8, nullptr},  // the shell's complaint
    };
    for (const Case& c : cases) {
        EndC end;
        end.command = c.command;
        ASSERT_TRUE(Run(end)) << c.command;
        EXPECT_EQ(end.calls, 1);
        EXPECT_EQ(end.status, c.status) << c.command;
        std::string expected = std::string(c.command) + "\n";
        if (c.report) {
            EXPECT_EQ(end.report, expected + c.report);
        } else {
            EXPECT_EQ(end.report.rfind(expected, 0), 0u) << end.report;
            EXPECT_NE(end.report.find("not found"), std::string::npos) << end.report;
        }
    }
    EXPECT_EQ(std::string(ForkItReport("cmd", -ENOENT, 0).data),
              "cmd\n" + std::string(strerror(ENOENT)));
    EXPECT_FALSE(FilesLeft());
}

// A command the shell cannot be given (one argument above the system's
// limit): the exec fails, ForkIt says why and no completion ever runs.
TEST_F(ForkItTest, FailedExecReturnsTheErrorAndNeverCompletes)
{
    EndC end;
    end.command = "true " + std::string(200000, 'x');
    CallbackEntryC completion(Ended, &end);
    EXPECT_EQ(ForkIt(end.command.c_str(), &completion), -E2BIG);
    DispatchUntil([] { return false; }, 300);
    EXPECT_EQ(end.calls, 0);
    EXPECT_FALSE(FilesLeft());
}

TEST_F(ForkItTest, FiftyChildrenEachCompleteOnce)
{
    std::vector<EndC> ends(50);
    for (size_t i = 0; i < ends.size(); i++) {
        ends[i].command = "sleep 0." + std::to_string(i % 7) + "; echo " + std::to_string(i) +
                          "; exit " + std::to_string(i % 5);
        // Some completions wait for a child of their own meanwhile.
        if (i % 10 == 0)
            ends[i].nestedCommand = "sleep 0.1; exit 6";
        CallbackEntryC completion(Ended, &ends[i]);
        ends[i].pid = ForkIt(ends[i].command.c_str(), &completion);
        ASSERT_GT(ends[i].pid, 0);
    }
    EXPECT_TRUE(DispatchUntil(
        [&] {
            for (const EndC& end : ends)
                if (end.calls == 0)
                    return false;
            return true;
        },
        60000));
    DispatchUntil([] { return false; }, 300);
    for (size_t i = 0; i < ends.size(); i++) {
        EXPECT_EQ(ends[i].calls, 1) << i;
        EXPECT_EQ(ends[i].status, static_cast<int>(i % 5) << 8) << i;
        EXPECT_EQ(ends[i].output, std::to_string(i) + "\n") << i;
        EXPECT_EQ(ends[i].nested, ends[i].nestedCommand ? 6 : -1) << i;
    }
    EXPECT_FALSE(FilesLeft());
}

// A descriptor the program holds without close-on-exec (as a lock or the
// X connection may be) stays out of the child; the child starts with no
// signal ignored or blocked, whatever the program does.
TEST_F(ForkItTest, ChildGetsOnlyItsOwnDescriptorsAndDefaultSignals)
{
    int held = open(Write("held-by-the-program", "").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_GE(dup2(held, 200), 0);
    signal(SIGINT, SIG_IGN);
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    sigprocmask(SIG_BLOCK, &block, nullptr);

    EndC end;
    // The shell reads its own status with a builtin: while it forks a
    // command, it blocks every signal for a moment.
    end.command = "ls -l /proc/$$/fd; "
                  "while read -r line; do case $line in Sig[BI]*) echo \"$line\";; esac; "
                  "done < /proc/$$/status; stat -L -c 'mode %a' /dev/stdout";
    ASSERT_TRUE(Run(end));
    signal(SIGINT, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &block, nullptr);
    close(200);
    close(held);

    std::istringstream lines(end.output);
    std::map<std::string, std::string> fds;
    std::string line;
    while (std::getline(lines, line)) {
        // "... <fd> -> <target>"
        size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        size_t number = line.rfind(' ', arrow - 1) + 1;
        fds[line.substr(number, arrow - number)] = line.substr(arrow + 4);
    }
    EXPECT_NE(fds["1"].find(dir + "/out."), std::string::npos) << end.output;
    EXPECT_EQ(fds["2"], fds["1"]);
    for (const auto& fd : fds) {
        // The shell's own copies of its standard input are all it may add.
        EXPECT_TRUE(fd.first == "1" || fd.first == "2" || fd.second == fds["0"])
            << fd.first << " -> " << fd.second;
    }
    EXPECT_NE(end.output.find("SigBlk:\t0000000000000000"), std::string::npos) << end.output;
    EXPECT_NE(end.output.find("SigIgn:\t0000000000000000"), std::string::npos) << end.output;
    EXPECT_NE(end.output.find("mode 600"), std::string::npos) << end.output;
}

// Links planted at the names a child's output file once had ("<pid>.out")
// are never written through.
TEST_F(ForkItTest, PlantedLinksAtPredictableNamesAreNotFollowed)
{
    std::string victim = Write("victim", "");
    pid_t probe = fork();
    if (probe == 0)
        _exit(0);
    int status = 0;
    ASSERT_TRUE(WaitForChild(probe, &status));
    for (int k = 1; k <= 64; k++)
        ASSERT_EQ(symlink(victim.c_str(), Path(std::to_string(probe + k) + ".out").c_str()), 0);
    EndC end;
    end.command = "echo written";
    ASSERT_TRUE(Run(end));
    EXPECT_EQ(end.output, "written\n");
    EXPECT_EQ(Read(victim), "");
}

TEST_F(ForkItTest, SecretCommandsAreNeverShown)
{
    SetDebugLevel(2);
    testing::internal::CaptureStdout();
    EndC end;
    end.command = "echo x > /dev/null; exit 4 # hunter2";
    end.secret = true;
    bool ran = Run(end);
    std::string trace = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ran);
    EXPECT_EQ(trace.find("hunter2"), std::string::npos) << trace;
    EXPECT_NE(trace.find("ForkIt: cmdline = "), std::string::npos) << trace;
    EXPECT_NE(trace.find("Status code is 1024"), std::string::npos) << trace;
    EXPECT_EQ(end.report.find("hunter2"), std::string::npos) << end.report;
    EXPECT_NE(end.report.find("exited with status: 4"), std::string::npos) << end.report;
}

// Ending children at exit: SIGTERM ends a plain one, one that ignores it
// gets SIGKILL after the grace time, and one already collected is left
// alone.
TEST_F(ForkItTest, EndingChildrenTermsFirstAndSkipsCollectedOnes)
{
    EndC plain, stubborn, done;
    plain.command = "sleep 30";
    // It says when its trap is set, so the TERM below meets the trap.
    stubborn.command = "trap '' TERM; : > '" + Path("trapped") + "'; while :; do sleep 0.1; done";
    done.command = "exit 0";
    ASSERT_TRUE(Run(done));
    for (EndC* end : {&plain, &stubborn}) {
        CallbackEntryC completion(Ended, end);
        end->pid = ForkIt(end->command.c_str(), &completion);
        ASSERT_GT(end->pid, 0);
    }
    ASSERT_TRUE(StepUntil([this] { return access(Path("trapped").c_str(), F_OK) == 0; },
                          [] { usleep(10000); }));
    ForkItEndChildren({plain.pid, stubborn.pid, done.pid}, 300);
    ASSERT_TRUE(DispatchUntil([&] { return plain.calls > 0 && stubborn.calls > 0; }));
    EXPECT_EQ(plain.status, SIGTERM);
    EXPECT_EQ(stubborn.status, SIGKILL);
    EXPECT_EQ(done.calls, 1);
}
