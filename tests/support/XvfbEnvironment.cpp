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

// Starts Xvfb with a screen of size and the extra arguments; its display
// name, or empty when it did not start.
static std::string StartServer(const std::string& size, const std::vector<std::string>& extra,
                               pid_t& pid)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::string();
    pid_t parent = getpid();
    pid = fork();
    if (pid < 0)
        return std::string();
    if (pid == 0) {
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
        std::vector<std::string> args = {"Xvfb",       "-displayfd", fd,    "-screen",  "0",
                                         size + "x24", "-nolisten",  "tcp", "-noreset", "-r"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    ssize_t n;
    while ((n = read(fds[0], &c, 1)) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

static void StopServer(pid_t& pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        // The code under test may already have reaped it.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        pid = -1;
    }
}

void XvfbEnvironment::SetUp()
{
    displayName = StartServer("1280x1024", {}, serverPid);
    ASSERT_FALSE(displayName.empty()) << "Xvfb did not start (is it installed?)";
    setenv("DISPLAY", displayName.c_str(), 1);
}

void XvfbEnvironment::TearDown()
{
    StopServer(serverPid);
}

XvfbAtDpiC::XvfbAtDpiC(int dpi, const std::string& size)
    : name(StartServer(size, {"-dpi", std::to_string(dpi)}, pid))
{
}

XvfbAtDpiC::~XvfbAtDpiC()
{
    StopServer(pid);
}
