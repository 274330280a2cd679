#include "mailstore/InboxLockC.h"

#include "foundation/ProcessSwitches.h"
#include "mailstore/ReplaceFile.h"
#include "proc/SafeSystem.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/StepUntil.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The waits the lock made, and what happens at the n-th one.
int waitsMade = 0;
int releaseAtWait = -1;
void (*atRelease)() = nullptr;

void CountingWait()
{
    if (++waitsMade == releaseAtWait && atRelease)
        atRelease();
}

bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// A classic fcntl lock attempt from another process, as a delivery agent
// makes it: true when it would be granted.
bool OtherProcessGetsFcntlLock(const std::string& spool)
{
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(spool.c_str(), O_RDWR);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        _exit(fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another program that locks the spool like a delivery agent: the fcntl
// lock, then the lock file, each when asked; it releases both, in reverse
// order, when told to.
class DeliveryAgent {
public:
    DeliveryAgent(const std::string& spool, bool fcntlLock, bool lockFile)
    {
        int ready[2], release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        pid = fork();
        if (pid == 0) {
            int fd = open(spool.c_str(), O_RDWR);
            struct flock whole = {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            if (fcntlLock && fcntl(fd, F_SETLKW, &whole) != 0)
                _exit(2);
            std::string lock = spool + ".lock";
            if (lockFile && close(open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)) != 0)
                _exit(3);
            char c = 'r';
            if (write(ready[1], &c, 1) != 1 || read(release[0], &c, 1) != 1)
                _exit(4);
            if (lockFile)
                unlink(lock.c_str());
            close(fd);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        char c;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        releaseFd = release[1];
    }
    ~DeliveryAgent() { Release(); }

    void Release()
    {
        if (pid <= 0)
            return;
        char c = 'x';
        EXPECT_EQ(write(releaseFd, &c, 1), 1);
        close(releaseFd);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int releaseFd = -1;
};

DeliveryAgent* agent = nullptr;
void ReleaseAgent()
{
    agent->Release();
}

class InboxLockTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        spool = Write("inbox", "From a Mon Jan 25 10:00:00 1999\n\nbody\n\n");
        waitsMade = 0;
        releaseAtWait = -1;
        SetLockWaits(3, CountingWait);
    }
    void TearDown() override
    {
        SetLockWaits(60, nullptr);
        StoreFiles::TearDown();
    }

    // What one waiter does in the race below: takes the lock, and while it
    // holds it checks that no one else does and that the lock file stays its
    // own.  The exit code says what went wrong.
    int TakeAndHoldOnce(const std::string& holding)
    {
        SetLockWaits(5000, [] { usleep(2000); });
        InboxLockC lock(StringC(spool.c_str()));
        if (!lock.Lock(true))
            return 1;
        int marker = open(holding.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (marker < 0)
            return 2;
        close(marker);
        const std::string own = std::to_string(getpid()) + "\n";
        for (int look = 0; look < 5; ++look) {
            if (Read(spool + ".lock").compare(0, own.size(), own) != 0)
                return 3;
            usleep(1000);
        }
        unlink(holding.c_str());
        return lock.Lock(false) ? 0 : 4;
    }

    std::string spool;
};

TEST_F(InboxLockTest, WaitsForADeliveryAgentsLocksAndGivesUpAfterTheLastWait)
{
    struct Case {
        bool fcntlLock, lockFile;
        int releaseAt;  // -1: the agent keeps its locks
        bool locked;
        int waits;
        int error;
    };
    const Case cases[] = {
        {true, true, 2, true, 2, 0},         {true, false, 1, true, 1, 0},
        {false, true, 3, true, 3, 0},        {true, true, -1, false, 3, EAGAIN},
        {false, true, -1, false, 3, EEXIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fcntlLock << c.lockFile << c.releaseAt);
        waitsMade = 0;
        DeliveryAgent delivery(spool, c.fcntlLock, c.lockFile);
        agent = &delivery;
        releaseAtWait = c.releaseAt;
        atRelease = ReleaseAgent;
        InboxLockC lock(StringC(spool.c_str()));
        errno = 0;
        EXPECT_EQ(lock.Lock(true), c.locked);
        EXPECT_EQ(waitsMade, c.waits);
        if (c.locked) {
            EXPECT_EQ(lock.Count(), 1);
            EXPECT_TRUE(Exists(spool + ".lock"));
            EXPECT_TRUE(lock.Lock(false));
        } else {
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(lock.Count(), 0);
        }
        delivery.Release();
        // Nothing of ours is left behind either way.
        EXPECT_FALSE(Exists(spool + ".lock"));
        EXPECT_TRUE(OtherProcessGetsFcntlLock(spool));
    }
}

TEST_F(InboxLockTest, HeldLockSurvivesClosedDescriptorsAndNests)
{
    struct sigaction mine = {};
    mine.sa_handler = [](int) {};
    sigemptyset(&mine.sa_mask);
    sigaction(SIGTERM, &mine, nullptr);

    InboxLockC lock(StringC(spool.c_str()));
    ASSERT_TRUE(lock.Lock(true));
    // Other streams of the spool come and go; the lock must stay.
    close(open(spool.c_str(), O_RDONLY));
    EXPECT_FALSE(OtherProcessGetsFcntlLock(spool));
    struct sigaction now;
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);

    EXPECT_TRUE(lock.Lock(true));
    EXPECT_EQ(lock.Count(), 2);
    // Someone removed the lock file while it was held: the next nested
    // lock makes it again.
    unlink((spool + ".lock").c_str());
    EXPECT_TRUE(lock.Lock(true));
    EXPECT_TRUE(Exists(spool + ".lock"));
    EXPECT_TRUE(lock.Lock(false));
    EXPECT_TRUE(lock.Lock(false));
    EXPECT_TRUE(Exists(spool + ".lock"));
    EXPECT_FALSE(OtherProcessGetsFcntlLock(spool));
    EXPECT_TRUE(lock.Lock(false));
    EXPECT_FALSE(Exists(spool + ".lock"));
    EXPECT_TRUE(OtherProcessGetsFcntlLock(spool));
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, mine.sa_handler);
    EXPECT_TRUE(lock.Lock(false));
    EXPECT_EQ(lock.Count(), 0);
    signal(SIGTERM, SIG_DFL);
}

// Another taker's lock file put in the place of the one this lock made: a
// nested lock waits for it like any other and gives up, never calling it
// its own, and the last unlock leaves it alone.
TEST_F(InboxLockTest, ANestedLockWaitsForAnotherTakersFile)
{
    InboxLockC lock(StringC(spool.c_str()));
    ASSERT_TRUE(lock.Lock(true));
    unlink((spool + ".lock").c_str());
    Write("inbox.lock", "another taker\n");
    EXPECT_FALSE(lock.Lock(true));
    EXPECT_EQ(waitsMade, 3);
    EXPECT_EQ(lock.Count(), 1);
    EXPECT_TRUE(lock.Lock(false));
    EXPECT_EQ(Read(spool + ".lock"), "another taker\n");
}

TEST_F(InboxLockTest, RecentLockFileOutlastsTheWaitsAndIsLeftAlone)
{
    Write("inbox.lock", "");
    InboxLockC lock(StringC(spool.c_str()));
    EXPECT_FALSE(lock.Lock(true));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(waitsMade, 3);
    EXPECT_EQ(lock.Count(), 0);
    EXPECT_TRUE(Exists(spool + ".lock"));
    EXPECT_TRUE(OtherProcessGetsFcntlLock(spool));
    struct sigaction now;
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// A process id that no process has: a child's, once reaped.
pid_t GonePid()
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

void SetAge(const std::string& path, time_t age)
{
    struct timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string OwnHost()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// A lock file is broken only when nothing shows its holder alive.  Its
// recorded process is judged only when it ran on this host (or the file
// names no host, as the lock helper writes it); a lock of another host, or
// one recording no process, only after the delivery agent's timeout, with
// it and the spool unchanged and nobody holding an fcntl lock on the spool.
// A lock of this program records its process id and its host.
TEST_F(InboxLockTest, OnlyALockWhoseHolderIsGoneIsBroken)
{
    const std::string here = "\n" + OwnHost() + "\n", elsewhere = "\nelsewhere.example\n";
    const std::string alive = std::to_string(getppid()), gone = std::to_string(GonePid());
    struct Case {
        const char* what;
        std::string content;
        time_t lockAge, spoolAge;
        bool agentLocksSpool;
        bool broken;
    } cases[] = {
        {"no id, past the old five minutes", "", 400, 2000, false, false},
        {"no id, past the timeout", "", 1100, 2000, false, true},
        {"no id, a day old", "", 86400, 86400, false, true},
        {"no id, the spool written lately", "", 1100, 30, false, false},
        {"no id, the spool fcntl-locked", "", 1100, 2000, true, false},
        {"a running holder, a day old", alive + "\n", 86400, 86400, false, false},
        {"a holder gone, just made", gone + "\n", 0, 0, false, true},
        {"not an id", "x1\n", 400, 2000, false, false},
        {"this host, a holder gone", gone + here, 0, 0, false, true},
        {"this host, a running holder, a day old", alive + here, 86400, 86400, false, false},
        {"another host, an id free here", gone + elsewhere, 0, 0, false, false},
        {"another host, past the old five minutes", gone + elsewhere, 400, 2000, false, false},
        {"another host, past the timeout", gone + elsewhere, 1100, 2000, false, true},
        {"another host, an id running here, past the timeout", alive + elsewhere, 1100, 2000, false,
         true},
        {"another host, the spool written lately", gone + elsewhere, 1100, 30, false, false},
        {"another host, the spool fcntl-locked", gone + elsewhere, 1100, 2000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = Write("inbox.lock", c.content);
        SetAge(name, c.lockAge);
        SetAge(spool, c.spoolAge);
        waitsMade = 0;
        InboxLockC lock(StringC(spool.c_str()));
        if (c.agentLocksSpool) {
            // The agent's fcntl lock makes the attempt give up before the
            // lock file is looked at; the lock file alone is asked for then.
            DeliveryAgent delivery(spool, true, false);
            EXPECT_EQ(lock.CreateLockFile(lock.LockFileName()), c.broken);
        } else {
            EXPECT_EQ(lock.Lock(true), c.broken);
            EXPECT_EQ(waitsMade, c.broken ? 0 : 3);
        }
        if (c.broken && !c.agentLocksSpool) {
            EXPECT_EQ(Read(name), std::to_string(getpid()) + here);
            struct stat status;
            ASSERT_EQ(stat(name.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0644u);
            EXPECT_TRUE(lock.Lock(false));
        }
        EXPECT_EQ(Exists(name), !c.broken);
        unlink(name.c_str());
    }
}

// Waiters that all find the same lock left by a process that died: each
// breaks it at most while it is still that file, so at no moment do two of
// them hold the lock.  The in-box of a new account does not exist yet, so
// no fcntl lock on it keeps them apart: the lock file alone does.
TEST_F(InboxLockTest, WaitersThatFindOneStaleLockNeverHoldItTogether)
{
    const char* const failures[] = {"", "gave up", "found another holder",
                                    "found its lock file replaced", "could not unlock"};
    const std::string holding = Path("holding");
    unlink(spool.c_str());
    for (int round = 0; round < 24; ++round) {
        Write("inbox.lock", std::to_string(GonePid()) + "\n" + OwnHost() + "\n");
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> waiters;
        for (int i = 0; i < 8; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                close(start[1]);
                char go;
                // The end of the pipe starts every waiter at once.
                (void)!read(start[0], &go, 1);
                _exit(TakeAndHoldOnce(holding));
            }
            waiters.push_back(pid);
        }
        close(start[0]);
        close(start[1]);
        for (pid_t pid : waiters) {
            int status = -1;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            int code = WEXITSTATUS(status);
            EXPECT_EQ(code, 0) << "round " << round << ": a waiter "
                               << (code < 5 ? failures[code] : "failed");
        }
        EXPECT_FALSE(Exists(spool + ".lock"));
        unlink(holding.c_str());
    }
}

// Whether the process is blocked in a write to its standard output.
bool BlockedWritingOutput(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string fd;
    in >> number >> fd;
    return number == SYS_write && fd == "0x1";
}

// Makes every write to the descriptor block: nobody reads it, and it is
// full.
void FillPipe(int fd)
{
    fcntl(fd, F_SETFL, O_NONBLOCK);
    static const char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {}
    while (write(fd, block, 1) > 0) {}
    fcntl(fd, F_SETFL, 0);
}

// A waiter that judged the lock file stale is held up before it breaks it
// (its trace line waits for a reader of its output), and meanwhile another
// program breaks that lock and takes it.  When the waiter goes on, the
// other program's lock stays and the waiter does not get the lock.
TEST_F(InboxLockTest, AWaiterHeldUpAfterJudgingALockStaleLeavesTheNextHolderAlone)
{
    const char* dotlockfile = "/usr/bin/dotlockfile";
    if (access(dotlockfile, X_OK) != 0)
        GTEST_SKIP() << dotlockfile << " (liblockfile-bin) is not installed";
    const std::string name = Write("inbox.lock",
                                   std::to_string(GonePid()) + "\n" + OwnHost() + "\n");
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    pid_t waiter = fork();
    if (waiter == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        FillPipe(STDOUT_FILENO);
        SetDebugLevel(1);
        InboxLockC lock(StringC(spool.c_str()));
        bool locked = lock.Lock(true);
        _exit(locked ? 0 : errno == EEXIST ? 1 : 2);
    }
    close(output[1]);
    ASSERT_TRUE(StepUntil([&] { return BlockedWritingOutput(waiter); }, [] { usleep(1000); }));

    // The lock helper records its caller, this test, as the holder.
    const char* const args[] = {dotlockfile, "-l", "-p", "-r", "0", name.c_str(), nullptr};
    int input = -1;
    pid_t helper = StartProgramOnPipe(args, &input);
    ASSERT_GT(helper, 0);
    close(input);
    EXPECT_EQ(WaitForProgram(helper), 0);
    const std::string helperLock = std::to_string(getpid()) + "\n";
    EXPECT_EQ(Read(name), helperLock);

    char drained[4096];
    while (read(output[0], drained, sizeof drained) > 0) {}
    close(output[0]);
    int status = -1;
    ASSERT_EQ(waitpid(waiter, &status, 0), waiter);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: the waiter took the lock, 2: it failed otherwise";
    EXPECT_EQ(Read(name), helperLock);
    unlink(name.c_str());
}

// A delivery agent takes the lock file first and then waits for the fcntl
// lock; the lock must not hold the fcntl lock while it waits for the file.
TEST_F(InboxLockTest, AnAgentThatLocksInTheOtherOrderIsNotDeadlocked)
{
    std::string lockFile = spool + ".lock";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t agent = fork();
    ASSERT_GE(agent, 0);
    if (agent == 0) {
        alarm(30);
        int made = open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0);
        (void)!write(ready[1], "x", 1);
        usleep(200000);
        int fd = open(spool.c_str(), O_RDWR | O_APPEND);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (made < 0 || fd < 0 || fcntl(fd, F_SETLKW, &whole) != 0)
            _exit(1);
        (void)!write(fd, "From agent\n\ndelivered\n\n", 24);
        close(fd);
        unlink(lockFile.c_str());
        _exit(0);
    }
    char byte;
    close(ready[1]);
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // As long as the agent may take on a loaded machine (its alarm ends it).
    SetLockWaits(1500, [] { usleep(20000); });
    InboxLockC lock(StringC(spool.c_str()));
    EXPECT_TRUE(lock.Lock(true));
    int status = -1;
    EXPECT_EQ(waitpid(agent, &status, 0), agent);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(lock.Lock(false));
}

TEST_F(InboxLockTest, MissingSpoolIsLockedByTheLockFileAlone)
{
    unlink(spool.c_str());
    InboxLockC lock(StringC(spool.c_str()));
    EXPECT_TRUE(lock.Lock(true));
    EXPECT_TRUE(Exists(spool + ".lock"));
    EXPECT_TRUE(lock.Lock(false));
    EXPECT_FALSE(Exists(spool + ".lock"));
}

// The spool directory belongs to root and group mail, as /var/mail does, and
// the user is not in that group: the lock file comes from the setgid
// helper, and the save goes through a copy of the user's own.
TEST_F(InboxLockTest, UnwritableSpoolDirectoryUsesTheHelperAndCopiesBack)
{
    SpoolUsersT ids;
    std::string whyNot;
    if (!FindSpoolUsers(ids, whyNot))
        GTEST_SKIP() << whyNot;
    uid_t uid = ids.nobody;
    gid_t mailGid = ids.mail;
    gid_t gid = ids.nogroup;

    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    std::string spoolDir = Path("spool"), home = Path("home");
    ASSERT_EQ(mkdir(spoolDir.c_str(), 0700), 0);
    ASSERT_EQ(chown(spoolDir.c_str(), 0, mailGid), 0);
    ASSERT_EQ(chmod(spoolDir.c_str(), 02775), 0);
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(chown(home.c_str(), uid, gid), 0);
    std::string inbox = Write("spool/nobody", "From a Mon Jan 25 10:00:00 1999\n\nold body\n\n");
    ASSERT_EQ(chown(inbox.c_str(), uid, mailGid), 0);
    ASSERT_EQ(chmod(inbox.c_str(), 0660), 0);
    const std::string fresh = "From b Mon Jan 25 11:00:00 1999\n\nnew\n\n";
    // Another program's lock file, present when the user first tries.
    Write("spool/nobody.lock", "");

    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
            setresuid(uid, uid, uid) != 0)
            _exit(10);
        setenv("HOME", home.c_str(), 1);
        setenv("MAIL", inbox.c_str(), 1);
        CapturingReporter reports;
        InboxLockC lock(StringC(inbox.c_str()));
        SetLockWaits(2, CountingWait);
        if (lock.Lock(true) || errno != EEXIST || waitsMade != 2)
            _exit(11);
        char c = 'w';
        if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1)
            _exit(12);
        if (!lock.Lock(true) || !Exists(inbox + ".lock"))
            _exit(13);
        ReplaceResultT result = ReplaceFile(StringC(inbox.c_str()), fresh.size(), [&](FILE* out) {
            return std::fwrite(fresh.data(), 1, fresh.size(), out) == fresh.size();
        });
        if (!result.ok || !result.copiedBack)
            _exit(14);
        if (!lock.Lock(false) || Exists(inbox + ".lock") || !reports.Entries().empty())
            _exit(15);
        _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    char c = 'g';
    // Should the child stop early, the read ends and its status tells why.
    if (read(toParent[0], &c, 1) == 1) {
        unlink((inbox + ".lock").c_str());
        EXPECT_EQ(write(toChild[1], &c, 1), 1);
    }
    close(toChild[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(Read(inbox), fresh);
    struct stat after;
    ASSERT_EQ(stat(inbox.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, uid);
    EXPECT_EQ(after.st_gid, mailGid);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_FALSE(Exists(inbox + ".lock"));
    EXPECT_FALSE(Exists(inbox + ".qrv-sav"));
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + home + "')\"").c_str()), 0);
}

}  // namespace
