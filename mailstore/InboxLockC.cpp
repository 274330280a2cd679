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
#include <cstring>
#include <ctime>
#include <random>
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

// A lock file that cannot be judged by its holder's process is taken as
// left behind only after the delivery agent's own timeout (its
// LOCKTIMEOUT), and only when nothing shows its holder alive: a slow
// delivery keeps writing the folder, or holds an fcntl lock on it, long
// after it made its lock file.
static const time_t staleLockAge = 1024;

// This host's name as lock files record it; empty when it is not known.
static std::string OwnHost()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

// What a lock file records of its holder, and the file as it was read.
struct LockHolderC {
    pid_t pid = 0;     // 0: it records none
    std::string host;  // empty: it records none (a plain id lock)
    struct stat file = {};
};

// The process id on the first line (ASCII digits and a newline, as the lock
// helper writes it) and the host name on the second.
static void ParseHolder(const char* text, LockHolderC& holder)
{
    char* end = nullptr;
    long pid = std::strtol(text, &end, 10);
    if (pid <= 0 || end == text || (*end != '\n' && *end != '\0'))
        return;
    holder.pid = static_cast<pid_t>(pid);
    if (*end == '\n')
        holder.host.assign(end + 1, std::strcspn(end + 1, "\n"));
}

// False when the name is not a regular file that can be read, with errno
// ENOENT when there is no file of the name.
static bool ReadHolder(const StringC& name, LockHolderC& holder)
{
    int fd = open(name.data, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[128] = {};
    bool regular = fstat(fd, &holder.file) == 0 && S_ISREG(holder.file.st_mode);
    if (regular && read(fd, text, sizeof text - 1) > 0)
        ParseHolder(text, holder);
    close(fd);
    errno = regular ? 0 : EINVAL;
    return regular;
}

static bool OlderThanTimeout(const struct stat& status)
{
    return time(nullptr) - status.st_mtime >= staleLockAge;
}

// The same lock file, unchanged.  A file system may give a new file the
// number of one just removed, and the same time when both fall in one
// clock tick: what the file records tells them apart.
static bool SameLockFile(const LockHolderC& a, const LockHolderC& b)
{
    return a.file.st_dev == b.file.st_dev && a.file.st_ino == b.file.st_ino &&
           a.file.st_size == b.file.st_size && a.file.st_mtim.tv_sec == b.file.st_mtim.tv_sec &&
           a.file.st_mtim.tv_nsec == b.file.st_mtim.tv_nsec && a.pid == b.pid && a.host == b.host;
}

// Between a tenth and half a second, different in every waiter: the time
// other waiters that judged the same lock file stale have to replace it in
// turn before the lock is taken as this process's.
static void PauseAfterBreak()
{
    std::random_device source;
    usleep(100000 + source() % 400000);
}

// Writes this process's id and host into a new file of a unique name beside
// the lock file, as the lock helper does, so that no one ever finds the
// lock file empty or without its id.  Its open descriptor, or -1 with
// errno set.
static int WriteHolderFile(const StringC& name, StringC& made)
{
    int fd = MakeTempFile(made, ".lk", StringC(DirName(name)).data);
    if (fd < 0)
        return -1;
    std::string holder = std::to_string(getpid()) + "\n";
    std::string host = OwnHost();
    if (!host.empty())
        holder += host + "\n";
    if (write(fd, holder.data(), holder.size()) == static_cast<ssize_t>(holder.size()) &&
        fchmod(fd, 0644) == 0)
        return fd;
    int error = errno ? errno : EIO;
    close(fd);
    unlink(made.data);
    errno = error;
    return -1;
}

// Links the holder file to the lock file's name.  False with errno EEXIST
// while another holder's exists.
static bool MakeLockFile(const StringC& name)
{
    StringC made;
    int fd = WriteHolderFile(name, made);
    if (fd < 0)
        return false;
    bool linked = link(made.data, name.data) == 0;
    int error = errno;
    struct stat status;
    // Over NFS the link may be made while its reply is lost.
    if (!linked && error != EEXIST && fstat(fd, &status) == 0 && status.st_nlink == 2)
        linked = true;
    close(fd);
    unlink(made.data);
    errno = linked ? 0 : error;
    return linked;
}

// Puts the holder file in place of the lock file judged stale in one step,
// so that the name is never free for a taker that did not judge it, and
// only while the lock file is still the one judged.  Another waiter that
// judged it too may replace it in turn: the lock is this process's when,
// after a pause, the file is still its own.
static bool ReplaceLockFile(const StringC& name, const LockHolderC& judged)
{
    StringC made;
    int fd = WriteHolderFile(name, made);
    if (fd < 0)
        return false;
    close(fd);
    LockHolderC mine, now;
    bool replaced = ReadHolder(made, mine) && ReadHolder(name, now) && SameLockFile(now, judged) &&
                    rename(made.data, name.data) == 0;
    if (!replaced) {
        unlink(made.data);
        return false;
    }
    PauseAfterBreak();
    return ReadHolder(name, now) && SameLockFile(now, mine);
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

// A process id means something only on the host that recorded it: a lock
// of this host (or of no host named, as the lock helper writes it) is left
// behind when its process is gone.  Any other lock is when it outlasted
// the timeout with the spool as unchanged and unlocked.
bool InboxLockC::LockFileStale(const LockHolderC& holder)
{
    if (holder.pid > 0 && (holder.host.empty() || holder.host == OwnHost()))
        return kill(holder.pid, 0) != 0 && errno == ESRCH;
    if (!OlderThanTimeout(holder.file))
        return false;
    struct stat spool;
    if (stat(spoolName.data, &spool) == 0 && !OlderThanTimeout(spool))
        return false;
    return !SpoolLockedByOthers();
}

InboxLockC::StaleLock InboxLockC::TakeStaleLockFile(const StringC& name)
{
    LockHolderC holder;
    if (!ReadHolder(name, holder))
        return errno == ENOENT ? StaleLock::Gone : StaleLock::Kept;
    if (!LockFileStale(holder))
        return StaleLock::Kept;
    Trace(1, "Breaking stale lock file %s", name.data);
    return ReplaceLockFile(name, holder) ? StaleLock::Taken : StaleLock::Kept;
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
    // A nested take holds only while the lock file is still the one this
    // lock made: another taker's file in its place is waited for.
    if (count > 1 && StillMadeLockFile())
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
            NoteMadeLockFile(name);
            return true;
        }
        errno = status == helperLockBusy ? EEXIST : EACCES;
        return false;
    }
    if (!MakeOwnLockFile(name))
        return false;
    helperMade = false;
    NoteMadeLockFile(name);
    return true;
}

void InboxLockC::NoteMadeLockFile(const StringC& name)
{
    made = std::make_unique<LockHolderC>();
    if (!ReadHolder(name, *made))
        made.reset();
}

// A lock file that could not be read when made is removed as before:
// nothing tells it from another.
bool InboxLockC::StillMadeLockFile() const
{
    LockHolderC now;
    return !made || (ReadHolder(lockFileName, now) && SameLockFile(now, *made));
}

bool InboxLockC::MakeOwnLockFile(const StringC& name)
{
    // A lock file gone by the time it was read is tried once more.
    for (int tries = 0; tries < 2; ++tries) {
        if (MakeLockFile(name))
            return true;
        if (errno != EEXIST)
            return false;
        StaleLock found = TakeStaleLockFile(name);
        if (found == StaleLock::Taken)
            return true;
        if (found == StaleLock::Kept)
            break;
    }
    errno = EEXIST;
    return false;
}

bool InboxLockC::RemoveLockFile()
{
    // Gone, or another taker's now: nothing of this lock is left to remove.
    if (!StillMadeLockFile()) {
        Trace(1, "Lock file %s is no longer ours; left as it stands", lockFileName.data);
        return true;
    }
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
