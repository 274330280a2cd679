/*
 * Runs programs in child processes and collects their results without the event loop. SafeSystem
 * does it in one call: it puts in helper paths, builds the shell's arguments, forks, waits, and
 * reads back the captured output from a temporary file. StartProgramOnPipe and WaitForProgram
 * split the work in two and use no shell: the caller writes to the pipe, closes it so that the
 * child sees the end of its input, and then waits.
 */
#include "proc/SafeSystem.h"

#include "proc/ChildStart.h"
#include "proc/OwnHelpers.h"
#include "foundation/ShellQuote.h"
#include "foundation/SignalDispatcher.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
    // The longest list is the one for bash: shell, two options, command and the closing null. The
    // pointers are borrowed, so the strings must live until the exec.
    const char* args[5];
};

// The user's shell, as SafeSystem runs it.
static const char* UserShell()
{
    const char* shell = std::getenv("SHELL");
    return shell && *shell ? shell : "/bin/sh";
}

static bool IsCShell(const char* shell)
{
    return EndsWith(shell, "csh");
}

static ShellCommandT SafeSystemBuildArgs(const char* shell, const char* command)
{
    ShellCommandT built = {{shell, nullptr, nullptr, nullptr, nullptr}};
    int n = 1;
    if (EndsWith(shell, "bash")) {
        built.args[n++] = "-norc";
        built.args[n++] = "-c";
    } else if (IsCShell(shell)) {
        built.args[n++] = "-fbc";
    } else {
        built.args[n++] = "-c";
    }
    built.args[n] = command;
    return built;
}

bool AppendOutputAndErrorTo(StringC& command, const char* file)
{
    // SHELL is read here and again in SafeSystem, so it must not change in between, or the
    // redirection would be in the wrong syntax.
    const bool cShell = IsCShell(UserShell());
    StringC tail(cShell ? " >& " : " > ");
    if (!ShellQuote(CharSpanC(file), tail))
        return false;
    // This has to follow the file redirection: the error stream is made a copy of where standard
    // output points at that moment.
    if (!cShell)
        tail += " 2>&1";
    command += tail;
    return true;
}

int SafeSystem(const char* given, StringC* output, bool secret)
{
    RunnableCommandC runnable(given, secret);
    const char* command = runnable.Text();
    Trace(2, "SafeSystem: cmd = %s", secret ? secretCommandText : command);

    StringC outputPath;
    int outputFd = -1;
    if (output) {
        outputFd = MakeTempFile(outputPath, "safe.");
        if (outputFd < 0)
            return errno;
    }

    ShellCommandT built = SafeSystemBuildArgs(UserShell(), command);

    // Text still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        // Saved first, because tracing, close and unlink may change errno.
        int error = errno;
        Trace(1, "SafeSystem: fork error = %s", std::strerror(error));
        if (outputFd >= 0) {
            close(outputFd);
            unlink(outputPath.data);
        }
        return error;
    }
    if (pid == 0) {
        ChildSetupT setup;
        setup.outputFd = outputFd;
        RunChild(built.args, setup, "SafeSystem(child)");
    }

    Trace(2, "SafeSystem: pid = %d", static_cast<int>(pid));
    // The dispatcher's wait: the child's end is taken from its table, so
    // it never depends on a callback that only the event loop would run.
    int status = 0;
    int result = WaitForChild(pid, &status) ? ChildResult(status) : errno;

    if (output) {
        // The child inherited this descriptor and shares its file offset, which its writing moved,
        // hence the rewind before reading. Once fdopen succeeds, fclose also closes the
        // descriptor; otherwise it is closed directly.
        FILE* file = fdopen(outputFd, "r");
        *output = "";
        bool read = file && (std::rewind(file), output->ReadFile(file));
        if (file)
            std::fclose(file);
        else
            close(outputFd);
        unlink(outputPath.data);
        result = read ? 0 : 1;
    }

    Trace(2, "SafeSystem: status = %d", result);
    return result;
}

pid_t StartProgramOnPipe(const char* const* args, int* inputFd)
{
    int pipeFds[2];
    // Close-on-exec keeps the write end out of the started program, which would otherwise hold its
    // own input open and never see its end.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    Trace(2, "StartProgramOnPipe: %s", args[0]);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        errno = error;
        return -1;
    }
    if (pid == 0) {
        ChildSetupT setup;
        setup.inputFd = pipeFds[0];
        RunChild(args, setup, nullptr);
    }
    // With the parent's read end closed, writing after the child has gone fails instead of
    // blocking on a full pipe.
    close(pipeFds[0]);
    *inputFd = pipeFds[1];
    return pid;
}

int WaitForProgram(pid_t pid)
{
    int status = 0;
    if (!WaitForChild(pid, &status))
        return errno == ECHILD ? -1 : errno;
    return ChildResult(status);
}
