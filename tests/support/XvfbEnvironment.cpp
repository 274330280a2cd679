#include "tests/support/XvfbEnvironment.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

static std::string displayName;
static pid_t serverPid = -1;

const std::string& XvfbEnvironment::DisplayName()
{
    return displayName;
}
pid_t XvfbEnvironment::ServerPid()
{
    return serverPid;
}

void XvfbEnvironment::SetUp()
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0) << std::strerror(errno);
    pid_t parent = getpid();
    serverPid = fork();
    ASSERT_GE(serverPid, 0) << std::strerror(errno);
    if (serverPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        std::string fd = std::to_string(fds[1]);
        // No key repeat ("-r"): a key a loaded test holds down between its
        // press and its release must not type twice.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", "-r", (char*)nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    ssize_t n;
    while ((n = read(fds[0], &c, 1)) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start (is it installed?)";
    displayName = ":" + number;
    setenv("DISPLAY", displayName.c_str(), 1);
}

void XvfbEnvironment::TearDown()
{
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        // The code under test may already have reaped it.
        while (waitpid(serverPid, nullptr, 0) < 0 && errno == EINTR) {}
        serverPid = -1;
    }
}
