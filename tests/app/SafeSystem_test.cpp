// Commands run through the user's shell: exit codes, signals, captured
// output, the shell's options, secret commands and inherited descriptors.
#include <gtest/gtest.h>

#include "proc/SafeSystem.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/SignalDispatcher.h"
#include "tests/support/SignalLoop.h"
#include "foundation/TempFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class SafeSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the X's, so this must be a writable array and dir is
        // copied only afterwards.
        char pattern[] = "/tmp/safesystem.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("TMPDIR", dir.c_str(), 1);
        // Set again for each test, since the shell options test leaves SHELL naming a missing
        // file.
        setenv("SHELL", "/bin/sh", 1);
    }
    void TearDown() override
    {
        std::string command = "rm -rf " + dir;
        EXPECT_EQ(system(command.c_str()), 0);
        // The level outlives the test object, so it is put back or later tests would print traces.
        SetDebugLevel(0);
    }
    // A stand-in shell that prints its arguments before the command.
    std::string FakeShell(const std::string& name)
    {
        std::string path = dir + "/" + name;
        // The unnamed stream closes the file at the end of this statement; a script still open for
        // writing could not be executed.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    // Gives 1 or 0, not a count: the pipeline's status is grep's, which is 0 once a single name
    // starts with "safe.".
    int TempFilesLeft()
    {
        std::string command = "ls " + dir + " | grep -c '^safe\\.' > /dev/null";
        return system(command.c_str()) == 0;
    }
    std::string dir;
};

TEST_F(SafeSystemTest, ResultsOfExitCodesAndSignals)
{
    // A death by signal comes back as the bare signal number, 15 for SIGTERM, not as a shell's 128
    // + 15 = 143. $$ makes the shell kill itself, and 127 is the shell's own status for an unknown
    // command.
    struct Case {
        const char* command;
        int result;
    } cases[] = {
        {"true", 0},
        {"exit 3", 3},
        {"exit 255", 255},
        {"kill -TERM $$", SIGTERM},
        {"kill -KILL $$", SIGKILL},
        {"no-such-command-here 2>/dev/null", 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeSystem(c.command, nullptr), c.result) << c.command;
}

TEST_F(SafeSystemTest, OutputIsCapturedAndTheFileRemoved)
{
    struct Case {
        const char* command;
        const char* output;
    } cases[] = {
        {"printf 'one\\ntwo\\n'", "one\ntwo\n"},
        {"true", ""},
        {"printf 'a\\0b'", nullptr},  // NUL bytes kept: checked by length below
    };
    for (const Case& c : cases) {
        // The old text must go even when the command prints nothing, as "true" does.
        StringC output("stale");
        EXPECT_EQ(SafeSystem(c.command, &output), 0) << c.command;
        if (c.output)
            EXPECT_STREQ(output.data, c.output) << c.command;
        else
            EXPECT_EQ(output.length, 3u);
    }
    EXPECT_FALSE(TempFilesLeft());
}

TEST_F(SafeSystemTest, ShellOptionsFollowTheShellsName)
{
    struct Case {
        const char* shell;
        const char* arguments;
    } cases[] = {
        {"bash", "[-norc][-c][cmd]"},
        {"tcsh", "[-fbc][cmd]"},
        {"zsh", "[-c][cmd]"},
    };
    for (const Case& c : cases) {
        setenv("SHELL", FakeShell(c.shell).c_str(), 1);
        StringC output;
        EXPECT_EQ(SafeSystem("cmd", &output), 0);
        EXPECT_STREQ(output.data, c.arguments) << c.shell;
    }
    // With no shell to execute, the result is the error number ENOENT, not a shell's 127.
    setenv("SHELL", (dir + "/missing-shell").c_str(), 1);
    EXPECT_EQ(SafeSystem("true", nullptr), ENOENT);
}

TEST_F(SafeSystemTest, SecretCommandsAreTracedWithoutTheirText)
{
    SetDebugLevel(2);
    testing::internal::CaptureStdout();
    // The redirection keeps the command's own output out of the captured text, so a "hunter2"
    // found there could only come from the trace.
    EXPECT_EQ(SafeSystem("echo hunter2 > /dev/null", nullptr, true), 0);
    EXPECT_EQ(SafeSystem("exit 4", nullptr), 4);
    std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace.find("hunter2"), std::string::npos) << trace;
    // The open command's trace also proves that tracing was on, without which the missing secret
    // would show nothing.
    EXPECT_NE(trace.find("SafeSystem: cmd = exit 4\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("SafeSystem: status = 4\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("SafeSystem: pid = "), std::string::npos) << trace;
}

TEST_F(SafeSystemTest, ChildrenDoNotInheritTheProgramsFiles)
{
    StringC path;
    int fd = MakeTempFile(path, "own.");
    ASSERT_GE(fd, 0);
    std::string command = "test -e /proc/self/fd/" + std::to_string(fd);
    EXPECT_EQ(SafeSystem(command.c_str(), nullptr), 1);
    // One opened without close-on-exec, as a lock or a socket may be.
    ASSERT_EQ(dup2(fd, 200), 200);
    // dup2 leaves close-on-exec off on the copy, so status 1 here means descriptor 200 was closed
    // for the command explicitly.
    EXPECT_EQ(SafeSystem("test -e /proc/self/fd/200", nullptr), 1);
    close(200);
    close(fd);
    unlink(path.data);
}

static std::set<int> otherEnds;
static void NoteEnd(void* callData, void*)
{
    otherEnds.insert(static_cast<SignalRecordT*>(callData)->pid);
}

TEST_F(SafeSystemTest, OtherChildrenEndingMeanwhileStillReachTheirCallbacks)
{
    // Registered before the first fork, so that no child can end unnoticed.
    AddSignalCallback(SIGCHLD, NoteEnd, nullptr);
    std::set<int> others;
    for (int i = 0; i < 4; i++) {
        pid_t pid = fork();
        if (pid == 0) {
            // The children end after about 20, 40, 60 and 80 ms, all within the 200 ms sleep of
            // the command below.
            usleep(20000 * (i + 1));
            // _exit leaves the test program's exit handlers and unflushed output to the parent.
            _exit(0);
        }
        others.insert(pid);
    }
    StringC output;
    EXPECT_EQ(SafeSystem("sleep 0.2; echo done", &output), 0);
    EXPECT_STREQ(output.data, "done\n");
    // Status 9, like the 0 before it, must be the command's own and not that of one of the forked
    // children.
    EXPECT_EQ(SafeSystem("exit 9", nullptr), 9);
    // A loaded machine may let a child end only after the calls.
    DispatchUntil([&] { return otherEnds == others; });
    EXPECT_EQ(otherEnds, others);
    RemoveSignalCallback(SIGCHLD, NoteEnd, nullptr);
}
