// The in-box lock among the other programs that lock the spool: the lock
// helper (liblockfile's dotlockfile), procmail's lockfile and mutt's
// mutt_dotlock honour and break the lock file this program writes exactly
// as they do a plain process id lock file; and a folder whose lock another
// program holds says so when it cannot be saved or locked.
#include "mailstore/InboxLockC.h"

#include "mailstore/UnixFolderC.h"
#include "proc/SafeSystem.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/StepUntil.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

bool Installed(std::initializer_list<const char*> programs, std::string& missing)
{
    for (const char* program : programs) {
        if (access(program, X_OK) != 0) {
            missing = std::string(program) + " is not installed";
            return false;
        }
    }
    return true;
}

void SetAge(const std::string& path, time_t age)
{
    struct timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A peer program started with its input on a pipe; it ends, if it did not
// already, when the pipe is closed.
class PeerProgram {
public:
    explicit PeerProgram(const std::vector<std::string>& words)
    {
        std::vector<const char*> args;
        for (const std::string& word : words)
            args.push_back(word.c_str());
        args.push_back(nullptr);
        pid = StartProgramOnPipe(args.data(), &input);
    }
    ~PeerProgram() { End(); }

    // Its exit code.
    int End()
    {
        if (pid <= 0)
            return -1;
        close(input);
        int code = WaitForProgram(pid);
        pid = -1;
        return code;
    }

private:
    pid_t pid = -1;
    int input = -1;
};

int RunPeer(const std::vector<std::string>& words)
{
    return PeerProgram(words).End();
}

class InboxLockPeersTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        spool = Write("inbox", "From a Mon Jan 25 10:00:00 1999\n\nbody\n\n");
        lockFile = spool + ".lock";
        SetLockWaits(2, [] {});
    }
    void TearDown() override
    {
        SetLockWaits(60, nullptr);
        StoreFiles::TearDown();
    }

    // The lock file a process of this program leaves when it dies holding
    // the lock; its process id.
    pid_t LeaveDeadLock()
    {
        pid_t pid = fork();
        if (pid == 0) {
            InboxLockC lock(StringC(spool.c_str()));
            _exit(lock.Lock(true) ? 0 : 1);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return pid;
    }

    std::string spool, lockFile;
};

// What a peer does to the lock file of a live holder (this test, holding
// the lock) and to that of a holder that died, of a given age: whether it
// gets the lock.  Each case runs against the lock file as this program
// writes it and as the same lock with only its process id, and the two
// must come out alike.
TEST_F(InboxLockPeersTest, PeersTreatTheLockFileAsAPlainProcessIdLock)
{
    std::string missing;
    if (!Installed({"/usr/bin/dotlockfile", "/usr/bin/lockfile", "/usr/bin/mutt_dotlock"}, missing))
        GTEST_SKIP() << missing;
    // Each peer is given the lock file's name, or mutt_dotlock the
    // mailbox's.
    const std::vector<std::string> dotlockfile = {
        "/usr/bin/dotlockfile", "-l", "-p", "-r", "0", lockFile};
    const std::vector<std::string> lockfile = {
        "/usr/bin/lockfile", "-r", "0", "-l", "300", "-s", "0", lockFile};
    const std::vector<std::string> muttDotlock = {"/usr/bin/mutt_dotlock", "-r", "0", spool};
    const std::vector<std::string> muttForcing = {"/usr/bin/mutt_dotlock", "-f", "-r", "1", spool};
    struct Case {
        const char* what;
        const std::vector<std::string>& peer;
        bool holderAlive;
        time_t age;
        bool peerLocks;
    } cases[] = {
        {"dotlockfile -p, a running holder", dotlockfile, true, 86400, false},
        {"dotlockfile -p, a holder gone", dotlockfile, false, 0, true},
        {"procmail's lockfile, a holder gone", lockfile, false, 0, false},
        {"procmail's lockfile, past its timeout", lockfile, true, 400, true},
        {"mutt_dotlock, a running holder", muttDotlock, true, 0, false},
        {"mutt_dotlock forcing", muttForcing, true, 0, true},
    };
    for (const Case& c : cases) {
        for (bool plain : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (plain ? ", a plain id lock" : ", our lock"));
            InboxLockC held(StringC(spool.c_str()));
            if (c.holderAlive) {
                ASSERT_TRUE(held.Lock(true));
            }
            const std::string id = std::to_string(c.holderAlive ? getpid() : LeaveDeadLock()) +
                                   "\n";
            std::string before = Read(lockFile);
            ASSERT_EQ(before.compare(0, id.size(), id), 0);
            ASSERT_GT(before.size(), id.size() + 1) << "no host recorded";
            if (plain) {
                Write("inbox.lock", id);
                before = id;
            }
            SetAge(lockFile, c.age);

            EXPECT_EQ(RunPeer(c.peer) == 0, c.peerLocks);
            EXPECT_TRUE(Exists(lockFile));
            EXPECT_EQ(Read(lockFile) == before, !c.peerLocks);
            unlink(lockFile.c_str());
        }
    }
}

// Another program holds the lock file (the lock helper, running a command
// under it) or an fcntl lock on the spool (a Python program, as the
// delivery agents lock it): the refused save and the folder opened
// read-only say that another program holds the lock, not the system's
// text for the failed exclusive create or lock.
TEST_F(InboxLockPeersTest, AFolderWhoseLockAnotherProgramHoldsSaysSo)
{
    std::string missing;
    if (!Installed({"/usr/bin/dotlockfile", "/usr/bin/python3"}, missing))
        GTEST_SKIP() << missing;
    const std::string ready = Path("ready");
    struct Case {
        const char* what;
        std::vector<std::string> program;
        std::string holds;  // what shows the program holds its lock
    } cases[] = {
        {"the lock file",
         {"/usr/bin/dotlockfile", "-l", "-p", "-r", "0", lockFile, "/bin/cat"},
         lockFile},
        {"an fcntl lock",
         {"/usr/bin/python3", "-c",
          "import fcntl, sys\n"
          "spool = open(sys.argv[1], 'r+')\n"
          "fcntl.lockf(spool, fcntl.LOCK_EX)\n"
          "open(sys.argv[2], 'w').close()\n"
          "sys.stdin.read()\n",
          spool, ready},
         ready},
    };
    RowHost host;
    host.spool = spool;
    host.home = dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturingReporter reports;
        UnixFolderC inbox(spool.c_str(), false);
        ASSERT_TRUE(inbox.writable);
        ASSERT_TRUE(inbox.Scan());
        inbox.MsgAt(0)->SetDeleted();

        PeerProgram other(c.program);
        ASSERT_TRUE(StepUntil([&] { return Exists(c.holds); }, [] { usleep(2000); }));
        EXPECT_FALSE(inbox.Save());
        UnixFolderC again(spool.c_str(), false);
        EXPECT_FALSE(again.writable);
        EXPECT_EQ(other.End(), 0);

        const std::string said = reports.AllText();
        for (const char* text :
             {"cannot be locked and was not saved.\nAnother program holds its lock.",
              "cannot be locked and will be opened read-only.\nAnother program holds its lock."})
            EXPECT_NE(said.find(text), std::string::npos) << text << " in:\n" << said;
        EXPECT_FALSE(Exists(lockFile));
        unlink(ready.c_str());
    }
}

// Unlocking removes the lock file only while it is still the one this
// program made: a lock file another taker made after this one's vanished
// (removed by hand, or broken as stale) stays, and so does its lock.
TEST_F(InboxLockPeersTest, UnlockLeavesAnotherTakersLockFile)
{
    std::string missing;
    if (!Installed({"/usr/bin/dotlockfile"}, missing))
        GTEST_SKIP() << missing;
    InboxLockC lock(StringC(spool.c_str()));
    ASSERT_TRUE(lock.Lock(true));
    ASSERT_TRUE(Exists(lockFile));
    ASSERT_EQ(unlink(lockFile.c_str()), 0);
    ASSERT_EQ(RunPeer({"/usr/bin/dotlockfile", "-l", "-r", "0", lockFile}), 0);
    struct stat taken;
    ASSERT_EQ(lstat(lockFile.c_str(), &taken), 0);
    EXPECT_TRUE(lock.Lock(false));
    struct stat after;
    ASSERT_EQ(lstat(lockFile.c_str(), &after), 0) << "the other taker's lock file was removed";
    EXPECT_EQ(after.st_ino, taken.st_ino);
    // The other taker's lock holds: a new attempt waits and gives up.
    InboxLockC second(StringC(spool.c_str()));
    EXPECT_FALSE(second.Lock(true));
    EXPECT_EQ(RunPeer({"/usr/bin/dotlockfile", "-u", lockFile}), 0);
    // Its own lock file a holder removes as before.
    ASSERT_TRUE(second.Lock(true));
    EXPECT_TRUE(second.Lock(false));
    EXPECT_FALSE(Exists(lockFile));
}

}  // namespace
