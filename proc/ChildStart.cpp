/*
 * Turns a forked child into the requested command and reduces a wait status to a runner's result.
 * RunChild resets signals, group and session, puts the standard descriptors in place and marks the
 * others close-on-exec before it calls execvp. When a checked step fails, Fail sends the error
 * number through reportFd and ends the child with it.
 */
#include "proc/ChildStart.h"

#include "foundation/ProcessSwitches.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

const char* const secretCommandText = "(command not shown: it holds a secret)";

static void DefaultSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Ignored signals stay ignored across exec; handled ones would be reset
    // anyway.  Both are put back so the command starts as from a shell.
    for (int signal = 1; signal < NSIG; signal++) {
        // The system does not let these two be changed.
        if (signal != SIGKILL && signal != SIGSTOP)
            sigaction(signal, &action, nullptr);
    }
    // Unblocked only after the handlers are gone, so a signal held back until now meets its
    // default action and not the program's handler.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Spool locks, folder files, server sockets and the X connection stay
// with the program: a viewer that lives on must not hold them.
static void CloseOthersAtExec()
{
    // Marked and not closed at once, because reportFd must still carry the error of a failed exec.
    if (close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    struct rlimit limit;
    rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    if (last == RLIM_INFINITY || last > 65536)
        last = 65536;
    for (int fd = 3; fd < static_cast<int>(last); fd++)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

static void WriteAll(int fd, const void* data, size_t length)
{
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t n = write(fd, p, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        length -= static_cast<size_t>(n);
    }
}

static void SayWhyNot(const char* program, int error, const char* tracePrefix)
{
    if (tracePrefix && !Debug1())
        return;
    char line[256];
    int n = tracePrefix
                ? std::snprintf(line, sizeof line, "%s: execvp failed, errno = %d\n%s: %s\n",
                                tracePrefix, error, tracePrefix, std::strerror(error))
                : std::snprintf(line, sizeof line, "exec failed: %s: %s\n", program,
                                std::strerror(error));
    // snprintf returns the full length even when it cuts the text: for 300, the 255 bytes in the
    // buffer are written.
    if (n > 0)
        WriteAll(2, line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
}

[[noreturn]] static void Fail(int reportFd, int error)
{
    if (reportFd >= 0)
        WriteAll(reportFd, &error, sizeof error);
    // Unlike exit, _exit neither flushes stdio buffers copied from the parent nor runs its exit
    // handlers.
    _exit(error);
}

void RunChild(const char* const* args, const ChildSetupT& setup, const char* tracePrefix)
{
    DefaultSignals();
    if (setegid(getgid()) != 0)
        Fail(setup.reportFd, errno);
    // ForkItEndChildren relies on this: it signals the child's process group by the negated pid.
    setsid();
    const int targets[] = {0, 1, 2};
    const int sources[] = {setup.inputFd, setup.outputFd, setup.errorFd};
    for (int i = 0; i < 3; i++) {
        // The copies dup2 makes stay open across exec even when their sources are close-on-exec.
        if (sources[i] >= 0 && sources[i] != targets[i] && dup2(sources[i], targets[i]) < 0)
            Fail(setup.reportFd, errno);
    }
    CloseOthersAtExec();
    execvp(args[0], const_cast<char* const*>(args));
    // Saved first, since the calls in SayWhyNot can change errno.
    int error = errno;
    SayWhyNot(args[0], error, tracePrefix);
    Fail(setup.reportFd, error);
}

int ChildResult(int waitStatus)
{
    // Signal 11 with a core dump gives 139; exit code 3 arrives as 0x0300 and gives 3.
    if ((waitStatus & 0xff) != 0)
        return waitStatus & 0xff;
    return (waitStatus >> 8) & 0xff;
}
