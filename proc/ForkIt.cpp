#include "proc/ForkIt.h"

#include "foundation/SignalDispatcher.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "proc/ChildStart.h"
#include "proc/OwnHelpers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One running child, from ForkIt until its completion has run.
struct ForkItChildC {
    pid_t pid = 0;
    CallbackEntryC completion;
    int status = 0;
    StringC outputFile;
};

// The children whose completion is still to run, for ForkItOutputFile.
std::vector<ForkItChildC*> running;

struct ShellArgsT {
    const char* args[4];
};

ShellArgsT ForkItBuildArgs(const char* command)
{
    return {{"/bin/sh", "-c", command, nullptr}};
}

// The output file, made before the fork so that its name is unique and
// nobody else's; -1 (the output stays the program's) when neither the
// temporary nor the home directory takes it.
int MakeOutputFile(StringC& name)
{
    int fd = MakeTempFile(name, "out.");
    const char* home = std::getenv("HOME");
    if (fd < 0 && home && *home)
        fd = MakeTempFile(name, "out.", home);
    return fd;
}

void Release(ForkItChildC* child)
{
    running.erase(std::remove(running.begin(), running.end(), child), running.end());
    if (child->outputFile.length > 0)
        unlink(child->outputFile.data);
    delete child;
}

void ForkItFinish(ForkItChildC* child)
{
    child->completion.Call(&child->status);
    Release(child);
}

void ForkItChildDone(void* callData, void* clientData)
{
    const SignalRecordT* record = static_cast<const SignalRecordT*>(callData);
    ForkItChildC* child = static_cast<ForkItChildC*>(clientData);
    if (record->signal != SIGCHLD || record->pid != child->pid)
        return;
    RemoveSignalCallback(SIGCHLD, ForkItChildDone, child);
    child->status = record->status;
    // The dispatcher runs this from the event loop already, so the
    // completion needs no further deferral.
    ForkItFinish(child);
}

// The error number a failed exec sent, or 0 when the pipe closed at a
// successful exec.
int ReadExecError(int fd)
{
    int error = 0;
    size_t got = 0;
    while (got < sizeof error) {
        ssize_t n = read(fd, reinterpret_cast<char*>(&error) + got, sizeof error - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got == sizeof error ? (error > 0 ? error : ENOEXEC) : 0;
}

void TraceStart(const char* command, bool secret)
{
    const char* shown = secret ? secretCommandText : command;
    Trace(1, "ForkIt: cmdline = %s", shown);
    Trace(1, "ForkIt: Effective gid in child is %d", static_cast<int>(getgid()));
    ShellArgsT built = ForkItBuildArgs(shown);
    TracePiece(1, "ForkIt: arguments are: ");
    for (int i = 0; built.args[i]; i++)
        TracePiece(1, "\t%s", built.args[i]);
    TracePiece(1, "\n");
}

int Abandon(ForkItChildC* child, int outputFd, int error)
{
    if (outputFd >= 0)
        close(outputFd);
    RemoveSignalCallback(SIGCHLD, ForkItChildDone, child);
    Release(child);
    return -error;
}

}  // namespace

// A pipe that holds text, its write end closed: the child's standard
// input.  -1, with errno set, when it cannot be made or the text does not
// fit.
static int InputPipe(const StringC& text)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    // Within PIPE_BUF the write is whole and cannot block.
    bool written = text.length <= PIPE_BUF &&
                   (text.length == 0 ||
                    write(ends[1], text.data, text.length) == static_cast<ssize_t>(text.length));
    int error = written ? 0 : text.length > PIPE_BUF ? E2BIG : errno;
    close(ends[1]);
    if (!written) {
        close(ends[0]);
        errno = error;
        return -1;
    }
    return ends[0];
}

int ForkIt(const char* given, const CallbackEntryC* completion, bool secret, const StringC* input)
{
    RunnableCommandC runnable(given, secret);
    const char* command = runnable.Text();
    TraceStart(command, secret);
    int inputFd = input ? InputPipe(*input) : -1;
    if (input && inputFd < 0)
        return -errno;
    int reportPipe[2];
    if (pipe2(reportPipe, O_CLOEXEC) != 0) {
        int error = errno;
        if (inputFd >= 0)
            close(inputFd);
        return -error;
    }
    ForkItChildC* child = new ForkItChildC;
    if (completion)
        child->completion = *completion;
    running.push_back(child);
    int outputFd = MakeOutputFile(child->outputFile);
    ShellArgsT built = ForkItBuildArgs(command);
    AddSignalCallback(SIGCHLD, ForkItChildDone, child);

    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        Trace(1, "ForkIt: error = %s", std::strerror(error));
        close(reportPipe[0]);
        close(reportPipe[1]);
        if (inputFd >= 0)
            close(inputFd);
        return Abandon(child, outputFd, error);
    }
    if (pid == 0) {
        ChildSetupT setup;
        setup.inputFd = inputFd;
        setup.outputFd = setup.errorFd = outputFd;
        setup.reportFd = reportPipe[1];
        RunChild(built.args, setup, "ForkIt(child)");
    }
    child->pid = pid;
    Trace(1, "ForkIt: pid = %d", static_cast<int>(pid));
    if (inputFd >= 0)
        close(inputFd);
    close(reportPipe[1]);
    int error = ReadExecError(reportPipe[0]);
    close(reportPipe[0]);
    if (error == 0) {
        if (outputFd >= 0)
            close(outputFd);
        return pid;
    }
    // The child ends at once; collect it here, since its completion is
    // never called.
    int status = 0;
    WaitForChild(pid, &status);
    return Abandon(child, outputFd, error);
}

// Whether pid is a child of ForkIt that has neither ended nor been
// collected; the check leaves an ended child for the dispatcher.
static bool StillRunning(int pid)
{
    bool ours = std::any_of(running.begin(), running.end(),
                            [pid](const ForkItChildC* child) { return child->pid == pid; });
    siginfo_t info = {};
    if (!ours || waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

// Each child leads a session, and so a process group, of its own.
static std::vector<int> SignalRunning(const std::vector<int>& pids, int signal)
{
    std::vector<int> signalled;
    for (int pid : pids) {
        if (pid > 0 && StillRunning(pid) && kill(-pid, signal) == 0)
            signalled.push_back(pid);
    }
    return signalled;
}

void ForkItEndChildren(const std::vector<int>& pids, int graceMs)
{
    std::vector<int> left = SignalRunning(pids, SIGTERM);
    for (int waited = 0; !left.empty() && waited < graceMs; waited += 20) {
        usleep(20000);
        left.erase(
            std::remove_if(left.begin(), left.end(), [](int pid) { return !StillRunning(pid); }),
            left.end());
    }
    SignalRunning(left, SIGKILL);
}

StringC ForkItOutputFile(int pid)
{
    for (const ForkItChildC* child : running) {
        if (child->pid == pid && child->outputFile.length > 0) {
            StringC text;
            return text.ReadFile(child->outputFile.data) ? text : StringC("");
        }
    }
    return StringC("");
}

StringC ForkItReport(const char* command, int status, int pid, bool secret)
{
    const char* shown = secret ? secretCommandText : command ? command : "";
    Trace(1, "Status code is %d for command %s", status, shown);
    StringC report(shown);
    report += "\n";
    if (status < 0) {
        report += std::strerror(-status);
    } else if (status == 0) {
        report += "completed successfully.";
    } else {
        StringC output = ForkItOutputFile(pid);
        if (output.length > 0) {
            report += output;
            return report;
        }
        int code = static_cast<signed char>((status >> 8) & 0xff);
        report += "exited with status: ";
        report += (status & 0xff) != 0 ? status : code;
    }
    return report;
}
