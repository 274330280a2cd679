#include "mailstore/InboxLockC.h"

#include "proc/SafeSystem.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/FileUtils.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const int heldSignals[5] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP};

static void SleepOneSecond()
{
    sleep(1);
}

static int lockWaits = 60;
static void (*lockWait)() = SleepOneSecond;

void SetLockWaits(int waits, void (*wait)())
{
    lockWaits = waits;
    lockWait = wait ? wait : SleepOneSecond;
}

// The helper's exit status when the lock file is held by another program
// (it was told to try once).
static const int helperLockBusy = 4;

// Runs the helper with its input closed; its exit code, or -1 when it could
// not be run or its status is not known.
static int RunHelper(const char* const* args)
{
    int input = -1;
    pid_t pid = StartProgramOnPipe(args, &input);
    if (pid < 0)
        return -1;
    close(input);
    return WaitForProgram(pid);
}

StringC LockErrorText(int error)
{
    if (error == EAGAIN || error == EEXIST)
        return StringC("Another program holds its lock.");
    return SystemErrorText(error);
}

InboxLockC::InboxLockC(const StringC& spool) : spoolName(spool), lockFileName(spool)
{
    lockFileName += ".lock";
}

InboxLockC::~InboxLockC()
{
    if (count > 0) {
        count = 1;
        Lock(false);
    }
}

static bool Exists(const StringC& name)
{
    struct stat status;
    return lstat(name.data, &status) == 0;
}

// A lock file without a process id is taken as left behind only after the
// delivery agent's own timeout (its LOCKTIMEOUT), and only when nothing
// shows its holder alive: a slow delivery keeps writing the folder, or
// holds an fcntl lock on it, long after it made its lock file.
static const time_t staleLockAge = 1024;

// The process id the lock file records, as the lock helper writes it
// (ASCII digits and a newline); 0 when it records none.
static pid_t RecordedHolder(const StringC& name)
{
    int fd = open(name.data, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[24] = {};
    ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    char* end = nullptr;
    long pid = got > 0 ? std::strtol(text, &end, 10) : 0;
    if (pid <= 0 || end == text || (*end != '\n' && *end != '\0'))
        return 0;
    return static_cast<pid_t>(pid);
}

static bool OlderThanTimeout(const struct stat& status)
{
    return time(nullptr) - status.st_mtime >= staleLockAge;
}

// Whether a process other than this lock's holds an fcntl lock on any part
// of the spool.  The own lock (held through spoolFd) does not count.
bool InboxLockC::SpoolLockedByOthers()
{
    int fd = spoolFd >= 0 ? spoolFd : OpenRegularFile(spoolName.data, O_RDONLY);
    if (fd < 0)
        return false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    bool locked = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (fd != spoolFd)
        close(fd);
    return locked;
}

// A lock file whose recorded process is gone from this host, or that
// records none and outlasted the timeout with the spool as unchanged and
// unlocked, was left by a program that died holding it.
bool InboxLockC::LockFileStale(const StringC& name)
{
    struct stat status;
    if (lstat(name.data, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (pid_t holder = RecordedHolder(name))
        return kill(holder, 0) != 0 && errno == ESRCH;
    if (!OlderThanTimeout(status))
        return false;
    struct stat spool;
    if (stat(spoolName.data, &spool) == 0 && !OlderThanTimeout(spool))
        return false;
    return !SpoolLockedByOthers();
}

bool InboxLockC::BreakStaleLockFile(const StringC& name)
{
    if (!LockFileStale(name))
        return false;
    Trace(1, "Removing stale lock file %s", name.data);
    return unlink(name.data) == 0;
}

bool InboxLockC::Lock(bool lock)
{
    if (!lock) {
        if (count <= 0)
            return true;
        if (--count > 0)
            return true;
        // Reverse order of taking: the lock file, then the fcntl lock.
        bool removed = RemoveLockFile();
        UnlockSpool();
        for (int i = 0; i < 5; ++i)
            sigaction(heldSignals[i], &savedHandlers[i], nullptr);
        return removed;
    }

    ++count;
    if (count > 1 && Exists(lockFileName))
        return true;
    if (count == 1) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (int i = 0; i < 5; ++i)
            sigaction(heldSignals[i], &ignore, &savedHandlers[i]);
    }
    if (TakeLocks())
        return true;
    int error = errno;
    if (--count == 0) {
        UnlockSpool();
        for (int i = 0; i < 5; ++i)
            sigaction(heldSignals[i], &savedHandlers[i], nullptr);
    }
    errno = error;
    return false;
}

// A delivery agent takes the lock file first and the fcntl lock second,
// the reverse of this order: holding the fcntl lock while waiting for its
// lock file would leave each waiting for the other.  So the fcntl lock is
// let go for every wait and taken again after it.
bool InboxLockC::TakeLocks()
{
    return WaitForLockFile(lockFileName, count == 1);
}

// With withSpool the fcntl lock is taken before each attempt and let go
// before each wait.
bool InboxLockC::WaitForLockFile(const StringC& name, bool withSpool)
{
    for (int waits = 0;; ++waits) {
        if (withSpool && !LockSpool())
            return false;
        if (TryLockFile(name))
            return true;
        if (errno != EEXIST || waits >= lockWaits)
            return false;
        if (withSpool)
            UnlockSpool();
        if (Debug1()) {
            std::printf("Waiting for lock file %s\n", name.data);
            std::fflush(stdout);
        }
        lockWait();
    }
}

bool InboxLockC::LockSpool()
{
    spoolFd = OpenRegularFile(spoolName.data, O_RDWR);
    if (spoolFd < 0) {
        // A spool that does not exist has nothing to lock yet; the lock
        // file alone keeps others out while it is made again.
        return errno == ENOENT;
    }
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    for (int waits = 0;; ++waits) {
        if (fcntl(spoolFd, F_OFD_SETLK, &whole) == 0)
            return true;
        int error = errno;
        if ((error != EAGAIN && error != EACCES) || waits >= lockWaits) {
            UnlockSpool();
            errno = error == EACCES ? EAGAIN : error;
            return false;
        }
        if (Debug1()) {
            std::printf("Waiting for the fcntl lock of %s\n", spoolName.data);
            std::fflush(stdout);
        }
        lockWait();
    }
}

void InboxLockC::UnlockSpool()
{
    if (spoolFd < 0)
        return;
    // Closing the only descriptor of the description drops its lock.
    close(spoolFd);
    spoolFd = -1;
}

bool InboxLockC::CreateLockFile(const StringC& name)
{
    return WaitForLockFile(name, false);
}

// Makes the lock file whole before it appears, as the lock helper does:
// this process's id goes into a file of a unique name beside it, which is
// then linked to the lock file's name, so that no one finds it empty or
// without its id.  False with errno EEXIST while another holder's exists.
static bool MakeLockFile(const StringC& name)
{
    StringC made;
    int fd = MakeTempFile(made, ".lk", StringC(DirName(name)).data);
    if (fd < 0)
        return false;
    std::string pid = std::to_string(getpid()) + "\n";
    bool written = write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size()) &&
                   fchmod(fd, 0644) == 0;
    bool linked = written && link(made.data, name.data) == 0;
    int error = errno ? errno : EIO;
    struct stat status;
    // Over NFS the link may be made while its reply is lost.
    if (written && !linked && error != EEXIST && fstat(fd, &status) == 0 && status.st_nlink == 2)
        linked = true;
    close(fd);
    unlink(made.data);
    errno = linked ? 0 : error;
    return linked;
}

bool InboxLockC::TryLockFile(const StringC& name)
{
    StringC directory(DirName(name));
    bool useHelper = access(directory.data, W_OK) != 0;
    StringC helper = StoreSettings().DotlockProgram();
    if (useHelper && access(helper.data, X_OK) != 0)
        return false;
    if (useHelper) {
        const char* args[] = {helper.data, "-l", "-r", "0", "-p", "-q", name.data, nullptr};
        int status = RunHelper(args);
        if (status == 0) {
            helperMade = true;
            return true;
        }
        errno = status == helperLockBusy ? EEXIST : EACCES;
        return false;
    }
    for (bool broken = false;;) {
        if (MakeLockFile(name)) {
            helperMade = false;
            return true;
        }
        if (errno != EEXIST)
            return false;
        if (broken || !BreakStaleLockFile(name)) {
            errno = EEXIST;
            return false;
        }
        broken = true;
    }
}

bool InboxLockC::RemoveLockFile()
{
    int error = 0;
    if (helperMade) {
        StringC helper = StoreSettings().DotlockProgram();
        const char* args[] = {helper.data, "-u", "-q", lockFileName.data, nullptr};
        if (RunHelper(args) != 0)
            error = Exists(lockFileName) ? EACCES : 0;
    } else if (unlink(lockFileName.data) != 0 && errno != ENOENT) {
        error = errno;
    }
    if (error == 0)
        return true;
    StringC text("Could not remove lock file: \"");
    text += lockFileName;
    text += "\".\n";
    text += SystemErrorText(error);
    ReportMessage(text.data, ERROR_MESSAGE);
    errno = error;
    return false;
}
