/*
 * Starts child processes and turns their wait status into one number. SafeSystem runs a command
 * line through the user's shell, waits for it, and can collect its output through a temporary
 * file. StartProgramOnPipe starts a program without a shell and returns at once with the writing
 * end of a pipe to its input; the caller closes that end and collects the child with
 * WaitForProgram. Both fork and continue in RunChild, which never returns.
 */
#include "foundation/proc/SafeSystem.h"

#include "foundation/ProcessSwitches.h"
#include "foundation/SignalDispatcher.h"
#include "foundation/TempFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

static bool EndsWith(const char* text, const char* tail)
{
    size_t length = std::strlen(text);
    size_t tailLength = std::strlen(tail);
    return length >= tailLength && std::strcmp(text + length - tailLength, tail) == 0;
}

// Runs in the child: everything is prepared before the fork, so only
// async-signal-safe calls remain between fork and exec.
struct ShellCommandT {
    // The longest form, for bash, is shell, "-norc", "-c", command and the closing null that
    // execvp needs: exactly five.
    const char* args[5];
};

static ShellCommandT SafeSystemBuildArgs(const char* shell, const char* command)
{
    ShellCommandT built = {{shell, nullptr, nullptr, nullptr, nullptr}};
    int n = 1;
    if (EndsWith(shell, "bash")) {
        built.args[n++] = "-norc";
        built.args[n++] = "-c";
    } else if (EndsWith(shell, "csh")) {
        // This also matches tcsh; the "c" must stay last in the group, as the command follows it.
        built.args[n++] = "-fbc";
    } else {
        built.args[n++] = "-c";
    }
    // The whole command line is one argument, left for the shell to split; the slots after it are
    // still null.
    built.args[n] = command;
    return built;
}

// Runs in the child: args[0] is the program, found on PATH when it has no
// "/".  inputFd and outputFd (-1: kept) become its standard input and output.
// A program started directly always says why it could not run ("exec
// failed"); the shell of SafeSystem only at debug level 1.
[[noreturn]] static void RunChild(const char* const* args, int inputFd, int outputFd, bool direct)
{
    // The child starts with default signal handling and nothing blocked,
    // whatever the program was doing when it forked.
    static const int reset[] = {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGCHLD};
    for (int signal : reset) std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    // Gives up an effective group that differs from the real one before any other program runs.
    if (setegid(getgid()) != 0) _exit(errno);
    // In a session of its own the child has no controlling terminal, so an interrupt typed there
    // does not reach it.
    setsid();
    // The descriptors passed in are close-on-exec, but a copy made by dup2 is not, so the copy
    // stays open in the new program.
    if (inputFd >= 0 && dup2(inputFd, 0) < 0) _exit(errno);
    if (outputFd >= 0 && dup2(outputFd, 1) < 0) _exit(errno);
    execvp(args[0], const_cast<char* const*>(args));
    // execvp returns only on failure; its errno is saved before the calls below can change it.
    int error = errno;
    if (direct || Debug1()) {
        char line[160];
        int n = direct ? std::snprintf(line, sizeof line, "exec failed: %s: %s\n", args[0], std::strerror(error))
                       : std::snprintf(line, sizeof line,
                                       "SafeSystem(child): execvp failed, errno = %d\nSafeSystem(child): %s\n",
                                       error, std::strerror(error));
        if (n > 0) {
            // snprintf returns the length the full text would have had, so a cut-off line is
            // written as the 159 characters that fit.
            ssize_t written = write(2, line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
            (void)written;
        }
    }
    // The errno becomes the exit status: a program not found ends with ENOENT, which the parent
    // cannot tell from a program that exits with that number itself.
    _exit(error);
}

int SafeSystem(const char* command, StringC* output, bool secret)
{
    if (Debug2()) {
        std::printf("SafeSystem: cmd = %s\n", secret ? "(secret, not shown)" : command);
        std::fflush(stdout);
    }

    StringC outputPath;
    int outputFd = -1;
    if (output) {
        outputFd = MakeTempFile(outputPath, "safe.");
        if (outputFd < 0) return errno;
    }

    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    ShellCommandT built = SafeSystemBuildArgs(shell, command ? command : "");

    // Text still buffered is written now, so that it comes out ahead of anything the child prints.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        if (Debug1()) std::printf("SafeSystem: fork error = %s\n", std::strerror(error));
        if (outputFd >= 0) {
            close(outputFd);
            unlink(outputPath.data);
        }
        return error;
    }
    if (pid == 0) RunChild(built.args, -1, outputFd, false);

    if (Debug2()) {
        std::printf("SafeSystem: pid = %d\n", static_cast<int>(pid));
        std::fflush(stdout);
    }
    int status = 0;
    int result;
    if (!WaitForChild(pid, &status))
        result = errno;
    else if ((status & 0xff) != 0)
        result = status & 0xff;
    else
        result = (status >> 8) & 0xff;

    if (output) {
        FILE* file = fdopen(outputFd, "r");
        *output = "";
        // The child wrote through a copy of this descriptor, which shares its file position;
        // without the rewind reading would start at the end.
        bool read = file && (std::rewind(file), output->ReadFile(file));
        if (file)
            std::fclose(file);
        else
            close(outputFd);
        unlink(outputPath.data);
        // When output is asked for, this replaces the child's status: 0 if the output was read, 1
        // if not.
        result = read ? 0 : 1;
    }

    if (Debug2()) {
        std::printf("SafeSystem: status = %d\n", result);
        std::fflush(stdout);
    }
    return result;
}

pid_t StartProgramOnPipe(const char* const* args, int* inputFd)
{
    int pipeFds[2];
    // Close-on-exec keeps the writing end out of the started program, which would otherwise hold
    // its own input open and never see its end.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    if (Debug2()) {
        std::printf("StartProgramOnPipe: %s\n", args[0]);
        std::fflush(stdout);
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        errno = error;
        return -1;
    }
    if (pid == 0) RunChild(args, pipeFds[0], -1, true);
    // With only the child holding the reading end, writing fails once the child is gone instead of
    // filling the pipe.
    close(pipeFds[0]);
    *inputFd = pipeFds[1];
    return pid;
}

int WaitForProgram(pid_t pid)
{
    int status = 0;
    if (!WaitForChild(pid, &status)) return errno == ECHILD ? -1 : errno;
    // The low byte is set when a signal ended the child: 9 for SIGKILL, with 128 added if core was
    // dumped. Otherwise the exit code is in the next byte, so 0x0300 gives 3.
    if ((status & 0xff) != 0) return status & 0xff;
    return (status >> 8) & 0xff;
}
