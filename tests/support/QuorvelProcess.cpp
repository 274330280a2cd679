/*
 * Runs a program as a child with its standard output on a pipe, and lets a test wait on its lines
 * or its end by polling. The constructor forks and keeps the read end; WaitForLine gathers what
 * arrives in output, and Terminate, WaitForExit and the destructor share the reaped flag so that
 * the child is collected once.
 */
#include "tests/support/QuorvelProcess.h"

#include <chrono>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

bool WaitUntil(const std::function<bool()>& ready, int seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

const char* QuorvelProcess::Binary()
{
    return QUORVEL_BINARY;
}

QuorvelProcess::QuorvelProcess(const std::vector<std::string>& env, const std::string& errFile,
                               const std::vector<std::string>& args, const std::string& binary)
{
    int out[2];
    if (pipe(out) != 0)
        return;
    pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(err, 2);
        close(out[0]);
        close(out[1]);
        // The pointers refer to the strings of env, args and binary, which stay in place until
        // execve copies them. Both arrays must end in a null pointer.
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("-D"),
                                   const_cast<char*>("1")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // While this process held a write end too, read would never return 0 and the child's end would
    // go unseen.
    close(out[1]);
    fd = out[0];
    // With nothing to read, read now returns -1 at once, so the polling can reach its deadline.
    fcntl(fd, F_SETFL, O_NONBLOCK);
}

QuorvelProcess::~QuorvelProcess()
{
    if (pid > 0 && !reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (fd >= 0)
        close(fd);
}

bool QuorvelProcess::WaitForLine(const std::string& text, int seconds)
{
    bool ended = false;
    auto arrived = [&] {
        char block[4096];
        ssize_t n = read(fd, block, sizeof block);
        if (n > 0)
            output.append(block, static_cast<size_t>(n));
        // The text must fill a whole line, either after a newline or at the very start of the
        // output. Earlier output counts too, so a line already read matches again.
        if (output.find("\n" + text + "\n") != std::string::npos ||
            output.rfind(text + "\n", 0) == 0)
            return true;
        ended = n == 0;
        return ended;
    };
    return WaitUntil(arrived, seconds) && !ended;
}

int QuorvelProcess::Terminate(int signal)
{
    if (signal)
        kill(pid, signal);
    int status = -1;
    if (!reaped)
        waitpid(pid, &status, 0);
    reaped = true;
    return status;
}

int QuorvelProcess::WaitForExit(int seconds)
{
    int status = -1;
    if (reaped)
        return status;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds))
        return -1;
    reaped = true;
    return status;
}
