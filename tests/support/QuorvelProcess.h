// One run of the program quorvel as a child process, for end-to-end tests:
// started with the environment it is given, "-D 1" and the arguments it is
// given, its standard output on a pipe the test reads lines from, its error
// output appended to a file.
// The destructor kills a run that is still going.
#ifndef QRV_TESTS_SUPPORT_QUORVELPROCESS_H
#define QRV_TESTS_SUPPORT_QUORVELPROCESS_H

#include <csignal>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Polls ready() every 20 ms until it holds; false when it still does not
// after the deadline.  Tests wait on what they expect, never a fixed time.
bool WaitUntil(const std::function<bool()>& ready, int seconds);

class QuorvelProcess {
public:
    // The program's path, fixed when the tests are built.
    static const char* Binary();

    // args follow "-D 1"; binary is the program to run.
    QuorvelProcess(const std::vector<std::string>& env, const std::string& errFile,
                   const std::vector<std::string>& args = {},
                   const std::string& binary = Binary());
    ~QuorvelProcess();
    QuorvelProcess(const QuorvelProcess&) = delete;
    QuorvelProcess& operator=(const QuorvelProcess&) = delete;

    // Reads the output until a line equal to text arrives; false after the
    // deadline or when the program ended first.
    bool WaitForLine(const std::string& text, int seconds);

    // Sends the signal (none for 0) and waits for the end; the raw wait
    // status.
    int Terminate(int signal = SIGTERM);

    // Waits for the program to end by itself; the raw wait status, or -1
    // when it still runs after the deadline.
    int WaitForExit(int seconds);

    pid_t pid = -1;
    // Everything read from the standard output so far.
    std::string output;

private:
    int fd = -1;
    bool reaped = false;
};

#endif
