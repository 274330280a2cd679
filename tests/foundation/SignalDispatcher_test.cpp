// Signals reach callbacks only outside the handler, with the right records;
// every ended child is delivered exactly once, also when many end at once.
#include <gtest/gtest.h>

#include "foundation/SignalDispatcher.h"

#include <cerrno>
#include <csignal>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

static std::vector<SignalRecordT> received;

static void Record(void* callData, void*)
{
    received.push_back(*static_cast<SignalRecordT*>(callData));
}

// Dispatches until count records arrived or nothing comes for 10 s.
static void DispatchUntil(size_t count)
{
    while (received.size() < count) {
        pollfd fd = {SignalWakeupFd(), POLLIN, 0};
        int ready = poll(&fd, 1, 10000);
        if (ready == 0 || (ready < 0 && errno != EINTR))
            break;
        DispatchPendingSignals();
    }
}

// Children that block on a pipe and exit with their own code once it closes,
// so that they all end together.
static std::map<pid_t, int> StartChildren(int n, int* releaseFd)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::map<pid_t, int> codes;
    for (int i = 0; i < n; i++) {
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[1]);
            char c;
            while (read(fds[0], &c, 1) > 0) {}
            _exit(i % 100);
        }
        codes[pid] = i % 100;
    }
    close(fds[0]);
    *releaseFd = fds[1];
    return codes;
}

static void CheckEachChildOnce(const std::map<pid_t, int>& codes)
{
    std::map<pid_t, int> seen;
    for (const SignalRecordT& r : received) {
        ASSERT_EQ(r.signal, SIGCHLD);
        seen[r.pid]++;
        auto it = codes.find(r.pid);
        ASSERT_NE(it, codes.end()) << "unknown pid " << r.pid;
        EXPECT_TRUE(WIFEXITED(r.status));
        EXPECT_EQ(WEXITSTATUS(r.status), it->second);
    }
    EXPECT_EQ(seen.size(), codes.size());
    for (const auto& entry : seen)
        EXPECT_EQ(entry.second, 1) << "pid " << entry.first;
}

TEST(SignalDispatcher, ChildrenEndingTogetherAreEachDeliveredOnce)
{
    // More children than the handler's table holds: the rest wait as zombies
    // until a dispatch makes room.
    for (int n : {8, 200}) {
        SCOPED_TRACE(n);
        received.clear();
        AddSignalCallback(SIGCHLD, Record, nullptr);
        int release;
        std::map<pid_t, int> codes = StartChildren(n, &release);
        close(release);
        DispatchUntil(codes.size());
        DispatchPendingSignals();
        CheckEachChildOnce(codes);
        RemoveSignalCallback(SIGCHLD, Record, nullptr);
    }
}

TEST(SignalDispatcher, SignalRunsCallbacksOnlyWhenDispatched)
{
    received.clear();
    AddSignalCallback(SIGUSR1, Record, &received);
    raise(SIGUSR1);
    raise(SIGUSR1);
    EXPECT_TRUE(received.empty()) << "a callback ran inside the handler";
    EXPECT_EQ(DispatchPendingSignals(), 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].signal, SIGUSR1);
    EXPECT_EQ(received[0].pid, 0);
    EXPECT_EQ(received[0].status, 0);
    EXPECT_EQ(DispatchPendingSignals(), 0);
    RemoveSignalCallback(SIGUSR1, Record, &received);
}

static int previousHandlerCalls = 0;
static void PreviousHandler(int)
{
    previousHandlerCalls++;
}
static void Other(void*, void*)
{
}

static sighandler_t CurrentHandler(int signal)
{
    struct sigaction now;
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

TEST(SignalDispatcher, LastRemovalRestoresThePreviousDisposition)
{
    std::signal(SIGUSR2, PreviousHandler);
    AddSignalCallback(SIGUSR2, Record, nullptr);
    AddSignalCallback(SIGUSR2, Other, nullptr);
    raise(SIGUSR2);
    DispatchPendingSignals();
    RemoveSignalCallback(SIGUSR2, Other, nullptr);
    EXPECT_EQ(CurrentHandler(SIGUSR2), HandleSignal);
    RemoveSignalCallback(SIGUSR2, Record, nullptr);
    EXPECT_EQ(CurrentHandler(SIGUSR2), PreviousHandler);

    // The entry stays, with no callbacks: the old handler takes the signal.
    previousHandlerCalls = 0;
    received.clear();
    raise(SIGUSR2);
    DispatchPendingSignals();
    EXPECT_EQ(previousHandlerCalls, 1);
    EXPECT_TRUE(received.empty());

    // Removing what was never registered changes nothing.
    RemoveSignalCallback(SIGWINCH, Record, nullptr);
    RemoveSignalCallback(SIGUSR2, Record, nullptr);
    EXPECT_EQ(CurrentHandler(SIGUSR2), PreviousHandler);
    std::signal(SIGUSR2, SIG_DFL);
}

TEST(SignalDispatcher, WaitForChildTakesItsOwnChildWhileOthersEnd)
{
    received.clear();
    AddSignalCallback(SIGCHLD, Record, nullptr);
    int release;
    std::map<pid_t, int> others = StartChildren(5, &release);
    pid_t own = fork();
    if (own == 0) {
        usleep(50000);
        _exit(42);
    }
    close(release);  // the others end while we wait
    int status = 0;
    ASSERT_TRUE(WaitForChild(own, &status));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);

    DispatchUntil(others.size());
    DispatchPendingSignals();
    CheckEachChildOnce(others);  // never the waited-for child
    RemoveSignalCallback(SIGCHLD, Record, nullptr);

    errno = 0;
    EXPECT_FALSE(WaitForChild(own, &status));
    EXPECT_EQ(errno, ECHILD);
    EXPECT_FALSE(WaitForChild(getpid(), &status));
}

TEST(SignalDispatcher, WaitForChildWorksWithoutCallbacksAndRestoresDefault)
{
    pid_t child = fork();
    if (child == 0)
        _exit(7);
    // It has ended, unreaped, before anything handles SIGCHLD.
    siginfo_t ended = {};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT), 0);
    int status = 0;
    ASSERT_TRUE(WaitForChild(child, &status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(CurrentHandler(SIGCHLD), SIG_DFL);
}

TEST(SignalDispatcher, BrokenPipeIsAWriteErrorAndTheProgramGoesOn)
{
    received.clear();
    AddSignalCallback(SIGPIPE, Record, nullptr);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    errno = 0;
    EXPECT_EQ(write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(fds[1]);
    DispatchPendingSignals();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].signal, SIGPIPE);
    RemoveSignalCallback(SIGPIPE, Record, nullptr);
}
