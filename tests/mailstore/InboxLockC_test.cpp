#include "mailstore/InboxLockC.h"

#include "mailstore/ReplaceFile.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/CapturingReporter.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A lock file is broken only when nothing shows its holder alive: its
// recorded process is gone, or, recording none, it and the spool stayed
// unchanged past the delivery agent's timeout and nobody holds an fcntl
// lock on the spool.  A lock of this program's records its process id.
TEST_F(InboxLockTest, OnlyALockWhoseHolderIsGoneIsBroken)
{
    const std::string alive = std::to_string(getppid()) + "\n";
    const std::string gone = std::to_string(GonePid()) + "\n";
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
        {"a running holder, a day old", alive, 86400, 86400, false, false},
        {"a holder gone, just made", gone, 0, 0, false, true},
        {"not an id", "x1\n", 400, 2000, false, false},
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
            EXPECT_EQ(Read(name), std::to_string(getpid()) + "\n");
            struct stat status;
            ASSERT_EQ(stat(name.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0644u);
            EXPECT_TRUE(lock.Lock(false));
        }
        EXPECT_EQ(Exists(name), !c.broken);
        unlink(name.c_str());
    }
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
