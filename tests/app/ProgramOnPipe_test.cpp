// Programs started directly on a pipe: what they read, their exit codes,
// a program that cannot be run, and a child the signal dispatcher
// collected before the caller waited for it.
#include <gtest/gtest.h>

#include "proc/SafeSystem.h"
#include "foundation/SignalDispatcher.h"
#include "tests/support/SignalLoop.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Starts real programs on a pipe and checks what WaitForProgram returns for them. RunFed starts
// the program, writes the input, closes the descriptor and only then waits: a reader such as cat
// ends at end of file, so waiting before the close would block both sides. The dispatcher test
// lets the SIGCHLD callback see the child first.
int RunFed(const char* const* args, const std::string& input)
{
    int fd = -1;
    pid_t pid = StartProgramOnPipe(args, &fd);
    EXPECT_GT(pid, 0);
    EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
    return WaitForProgram(pid);
}

TEST(ProgramOnPipe, InputAndExitCodes)
{
    char dir[] = "/tmp/onpipe.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string out = std::string(dir) + "/out";
    std::string script = "cat > " + out + "; exit 4";
    const char* shell[] = {"sh", "-c", script.c_str(), nullptr};
    EXPECT_EQ(RunFed(shell, "fed\n"), 4);
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "fed\n");

    const char* missing[] = {"/nonexistent/program", nullptr};
    // A program that cannot be run still yields a positive pid, and its errno arrives as the exit
    // code.
    EXPECT_EQ(RunFed(missing, ""), ENOENT);
    EXPECT_EQ(system((std::string("rm -rf ") + dir).c_str()), 0);
}

void Collected(void* callData, void* clientData)
{
    *static_cast<int*>(clientData) = static_cast<SignalRecordT*>(callData)->pid;
}

TEST(ProgramOnPipe, ChildCollectedByTheDispatcherFirst)
{
    int seen = 0;
    // Registered before the start, since the program can exit at once.
    AddSignalCallback(SIGCHLD, Collected, &seen);
    const char* args[] = {"true", nullptr};
    int fd = -1;
    pid_t pid = StartProgramOnPipe(args, &fd);
    ASSERT_GT(pid, 0);
    close(fd);
    EXPECT_TRUE(DispatchUntil([&] { return seen == pid; }));
    EXPECT_EQ(seen, pid);
    EXPECT_EQ(WaitForProgram(pid), -1);
    RemoveSignalCallback(SIGCHLD, Collected, &seen);
}

}  // namespace
