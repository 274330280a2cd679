// The system calls this process makes while an operation runs, counted by
// strace attached to the test process for that time.  Attaching and
// detaching cost calls of their own: compare two runs of one operation (n
// and 2n times) and take the difference, which holds the operation's
// calls alone.
#ifndef QRV_TESTS_SUPPORT_SYSTEMCALLCOUNT_H
#define QRV_TESTS_SUPPORT_SYSTEMCALLCOUNT_H

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Whether a tracer is attached to this process.
inline bool Traced()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

// The calls the main thread made while operation ran, or -1 when strace
// could not be attached or gave no summary.  summaryFile is a scratch file.
inline long SystemCallsOf(const std::function<void()>& operation, const std::string& summaryFile)
{
    std::string self = std::to_string(getpid());
    pid_t tracer = fork();
    if (tracer == 0) {
        execl("/usr/bin/strace", "strace", "-qq", "-c", "-o", summaryFile.c_str(), "-p",
              self.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (tracer < 0)
        return -1;
    for (int wait = 0; wait < 1000 && !Traced(); ++wait)
        usleep(5000);
    if (!Traced()) {
        kill(tracer, SIGKILL);
        waitpid(tracer, nullptr, 0);
        return -1;
    }
    operation();
    kill(tracer, SIGINT);
    waitpid(tracer, nullptr, 0);
    // The summary's last line: "100.00 seconds usecs calls [errors] total".
    std::ifstream summary(summaryFile);
    std::string line, last;
    while (std::getline(summary, line)) {
        if (line.find("total") != std::string::npos)
            last = line;
    }
    std::istringstream fields(last);
    std::string percent, seconds, perCall;
    long calls = -1;
    fields >> percent >> seconds >> perCall >> calls;
    return calls;
}

#endif
