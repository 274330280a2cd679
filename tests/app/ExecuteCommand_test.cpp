// The waiting command runner: exit codes and ending signals, the silence
// of password commands, and that SIGCHLD handling, and the report of an
// asynchronous child that ends meanwhile, survive the call.
#include <gtest/gtest.h>

#include "foundation/ProcessSwitches.h"
#include "foundation/SignalDispatcher.h"
#include "proc/ExecuteCommand.h"
#include "tests/support/SignalLoop.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs short shell lines through ExecuteCommand and checks the number it returns, what it traces
// on stdout and what becomes of SIGCHLD. The fixture fixes SHELL before each test and puts the
// debug level back to 0 after it, so tracing switched on by one test doesn't reach the next. The
// last test shares the global list of ended children with RecordChild, which is filled from the
// signal loop that DispatchUntil runs.
class ExecuteCommandTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SHELL", "/bin/sh", 1); }
    void TearDown() override { SetDebugLevel(0); }
};

TEST_F(ExecuteCommandTest, ExitCodesAndSignals)
{
    EXPECT_EQ(ExecuteCommand("exit 0"), 0);
    EXPECT_EQ(ExecuteCommand("exit 3"), 3);
    EXPECT_EQ(ExecuteCommand("kill -9 $$"), 9);
}

TEST_F(ExecuteCommandTest, PasswordCommandsAreNeverTraced)
{
    SetDebugLevel(2);
    testing::internal::CaptureStdout();
    ExecuteCommand("true s3cretPass", true);
    std::string secret = testing::internal::GetCapturedStdout();
    EXPECT_EQ(secret.find("s3cretPass"), std::string::npos) << secret;
    testing::internal::CaptureStdout();
    ExecuteCommand("true plainWord");
    std::string plain = testing::internal::GetCapturedStdout();
    EXPECT_NE(plain.find("Executing [true plainWord]"), std::string::npos) << plain;
    EXPECT_NE(plain.find("status is 0"), std::string::npos) << plain;
}

std::vector<SignalRecordT> ended;

void RecordChild(void* data, void*)
{
    ended.push_back(*static_cast<SignalRecordT*>(data));
}

TEST_F(ExecuteCommandTest, AsynchronousChildEndingDuringTheCallIsReported)
{
    // Registered before the handler is read, so the comparison after the call is made with a
    // callback in place.
    AddSignalCallback(SIGCHLD, RecordChild, nullptr);
    struct sigaction before = {};
    sigaction(SIGCHLD, nullptr, &before);
    ended.clear();
    pid_t async = fork();
    if (async == 0) {
        // Ends after 0.1 s while the command below runs for 0.3 s, so its SIGCHLD falls inside the
        // call.
        usleep(100000);
        _exit(7);
    }
    EXPECT_EQ(ExecuteCommand("sleep 0.3; exit 4"), 4);
    struct sigaction after = {};
    sigaction(SIGCHLD, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    DispatchUntil([] { return !ended.empty(); });
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].pid, async);
    EXPECT_TRUE(WIFEXITED(ended[0].status));
    EXPECT_EQ(WEXITSTATUS(ended[0].status), 7);
    RemoveSignalCallback(SIGCHLD, RecordChild, nullptr);
}

}  // namespace
