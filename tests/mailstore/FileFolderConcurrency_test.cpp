// The in-box while a delivery agent appends to it: the agent locks as the
// system's agents do (an fcntl lock on the spool file, then the lock file
// beside it) and delivers messages in a loop, while the folder checks for
// new mail, deletes, expunges and saves in a loop of its own.  At the end
// the spool holds exactly the messages kept plus every one delivered, each
// once and whole.
#include "mailstore/InboxLockC.h"
#include "mailstore/MsgC.h"
#include "mailstore/ReplaceFile.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MailboxFiles.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/ReplaceSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mailbox;

namespace {

const int kept = 40;        // messages in the spool at the start
const int delivered = 150;  // messages the agent brings
const int rounds = 60;      // checks, deletions and saves of the folder
const size_t bodySize = 600;

void ShortWait()
{
    usleep(1000);
}

// Delivers the messages one by one.  Each delivery opens the spool, takes
// the fcntl lock and the lock file, and appends to the file it opened, as
// the plainest agents do: while it waits for the locks, a save must not
// put another file in the spool's place.  Exit status 0 when every
// message went in whole.
[[noreturn]] void DeliveryAgent(const std::string& spool, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 1500);
    const std::string lockFile = spool + ".lock";
    for (int n = 1; n <= delivered; ++n) {
        int fd = open(spool.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
        if (fd < 0)
            _exit(2);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (fcntl(fd, F_SETLKW, &whole) != 0)
            _exit(3);
        int lock, tries = 0;
        while ((lock = open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)) < 0) {
            if (errno != EEXIST)
                _exit(4);
            if (++tries > 20000)
                _exit(5);
            usleep(500);
        }
        close(lock);
        std::string message = NumberedMessage("delivered", n, bodySize);
        if (write(fd, message.data(), message.size()) != static_cast<ssize_t>(message.size()) ||
            fsync(fd) != 0)
            _exit(6);
        unlink(lockFile.c_str());
        close(fd);
        usleep(static_cast<useconds_t>(pause(random)));
    }
    _exit(0);
}

// What the folder's side of a run did: the ids it deleted, the ids its
// list holds at the end, and what went wrong (empty when nothing did).
struct FolderRun {
    std::string failure;
    std::set<std::string> deleted;
    std::vector<std::string> listed;
};

// Rounds of new-mail checks, one deletion and a save each; then, once the
// agent is done (agentDone returns), the last arrivals are read and saved.
FolderRun FolderRounds(const std::string& spool, const std::function<void()>& agentDone)
{
    FolderRun run;
    CapturingReporter reports;
    UnixFolderC folder(spool.c_str(), false);
    if (!folder.opened || !folder.writable || !folder.Scan()) {
        run.failure = "the in-box did not open writable: " + reports.AllText();
        return run;
    }
    std::mt19937 random(20261215);
    for (int round = 0; round < rounds && run.failure.empty(); ++round) {
        folder.NewMail();
        if (folder.MsgCount() > 0) {
            // The save before removed every deleted message.
            MsgC* message = folder.MsgAt(random() % folder.MsgCount());
            message->SetDeleted();
            run.deleted.insert(Str(message->Id()));
        }
        if (round % 10 == 5 && folder.MsgCount() > 0)
            folder.MsgAt(0)->SetRead();
        if (!folder.Save())
            run.failure = "round " + std::to_string(round) + ": " + reports.AllText();
        // The time to the next round gives the agent its turns, as the
        // time between mail checks does.
        usleep(2000);
    }
    agentDone();
    while (folder.NewMail()) {}
    if (run.failure.empty() && !folder.Save())
        run.failure = "last save: " + reports.AllText();
    if (run.failure.empty() && !reports.Entries().empty())
        run.failure = "reported: " + reports.AllText();
    for (unsigned i = 0; i < folder.MsgCount(); ++i)
        run.listed.push_back(Str(folder.MsgAt(i)->Id()));
    return run;
}

off_t FileSize(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

bool Exited0(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FileFolderConcurrencyTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        mkdir(Path("spool").c_str(), 0700);
        mkdir(Path("home").c_str(), 0700);
        host.home = Path("home");
        host.spool = Path("spool/inbox");
        SetLockWaits(5000, ShortWait);
        std::string box;
        for (int n = 1; n <= kept; ++n)
            box += NumberedMessage("kept", n, bodySize);
        Write("spool/inbox", box);
        stat(host.spool.c_str(), &spoolBefore);
    }
    void TearDown() override
    {
        SetLockWaits(60, nullptr);
        StoreFiles::TearDown();
    }

    // Every message kept or delivered and not deleted, once, whole, the
    // delivered ones in the order they came; the folder's list the same.
    void CheckSpool(const FolderRun& run)
    {
        EXPECT_EQ(run.failure, "");
        std::vector<std::string> want;
        for (int n = 1; n <= kept; ++n) {
            if (!run.deleted.count(NumberedId("kept", n)))
                want.push_back(NumberedId("kept", n));
        }
        for (int n = 1; n <= delivered; ++n) {
            if (!run.deleted.count(NumberedId("delivered", n)))
                want.push_back(NumberedId("delivered", n));
        }
        std::vector<StoredMsg> stored = SplitUnix(Read(host.spool));
        EXPECT_EQ(Ids(stored), want);
        for (const StoredMsg& msg : stored) {
            std::string name = msg.id.rfind("<kept.", 0) == 0 ? "kept" : "delivered";
            int n = std::atoi(msg.id.c_str() + name.size() + 2);
            EXPECT_EQ(msg.body, NumberedBody(name, n, bodySize)) << msg.id;
        }
        EXPECT_FALSE(run.deleted.empty());
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(run.listed, want);
        EXPECT_NE(access((host.spool + ".lock").c_str(), F_OK), 0);
        // Rewritten in place: the agent's file is still the in-box.
        struct stat after;
        ASSERT_EQ(stat(host.spool.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, spoolBefore.st_ino);
        EXPECT_EQ(after.st_mode & 07777, spoolBefore.st_mode & 07777);
    }

    RowHost host;
    struct stat spoolBefore = {};
};

TEST_F(FileFolderConcurrencyTest, SavesWhileAnAgentDeliversLoseNothing)
{
    pid_t agent = fork();
    if (agent == 0)
        DeliveryAgent(host.spool, 7);
    bool agentOk = false;
    FolderRun run = FolderRounds(host.spool, [&] { agentOk = Exited0(agent); });
    ASSERT_TRUE(agentOk) << "the agent could not deliver";
    CheckSpool(run);
}

// The spool directory belongs to root and group mail, as /var/mail does,
// and the user (nobody) is not in that group: the lock file comes from the
// setgid helper, while the agent, running as root, delivers.
TEST_F(FileFolderConcurrencyTest, UnwritableSpoolDirectoryAsAnotherUser)
{
    SpoolUsersT ids;
    std::string whyNot;
    if (!FindSpoolUsers(ids, whyNot))
        GTEST_SKIP() << whyNot;
    uid_t uid = ids.nobody;
    gid_t mailGid = ids.mail;
    gid_t gid = ids.nogroup;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(chown(Path("spool").c_str(), 0, mailGid), 0);
    ASSERT_EQ(chmod(Path("spool").c_str(), 02775), 0);
    ASSERT_EQ(chown(Path("home").c_str(), uid, gid), 0);
    ASSERT_EQ(chown(host.spool.c_str(), uid, mailGid), 0);
    ASSERT_EQ(chmod(host.spool.c_str(), 0660), 0);
    ASSERT_EQ(stat(host.spool.c_str(), &spoolBefore), 0);

    int agentDone[2];
    ASSERT_EQ(pipe(agentDone), 0);
    pid_t user = fork();
    if (user == 0) {
        close(agentDone[1]);
        if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
            setresuid(uid, uid, uid) != 0)
            _exit(10);
        FolderRun run = FolderRounds(host.spool, [&] {
            char c;
            if (read(agentDone[0], &c, 1) != 1)
                _exit(11);
        });
        std::ofstream out(Path("home/run"), std::ios::binary);
        out << run.failure.size() << "\n" << run.failure;
        for (const std::string& id : run.deleted)
            out << "deleted " << id << "\n";
        for (const std::string& id : run.listed)
            out << "listed " << id << "\n";
        out.close();
        _exit(out ? 0 : 12);
    }
    close(agentDone[0]);
    pid_t agent = fork();
    if (agent == 0)
        DeliveryAgent(host.spool, 7);
    bool agentOk = Exited0(agent);
    char c = 'd';
    EXPECT_EQ(write(agentDone[1], &c, 1), 1);
    close(agentDone[1]);
    ASSERT_TRUE(Exited0(user)) << "the folder's side stopped early";
    ASSERT_TRUE(agentOk) << "the agent could not deliver";

    FolderRun run;
    std::istringstream in(Read(Path("home/run")));
    size_t failureSize = 0;
    in >> failureSize;
    in.get();
    run.failure.resize(failureSize);
    in.read(&run.failure[0], static_cast<std::streamsize>(failureSize));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("deleted ", 0) == 0)
            run.deleted.insert(line.substr(8));
        else if (line.rfind("listed ", 0) == 0)
            run.listed.push_back(line.substr(7));
    }
    CheckSpool(run);
    struct stat after;
    ASSERT_EQ(stat(host.spool.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, uid);
    EXPECT_EQ(after.st_gid, mailGid);
    EXPECT_NE(access((host.spool + ".qrv-sav").c_str(), F_OK), 0);
}

}  // namespace

// procmail delivers one large message through a slow pipe, holding its lock
// file for the whole delivery, in several writes the test paces.  Between
// the writes the lock file is made to look older than any stale age (and
// the delivery agent's timeout), while the in-box checks for new mail and
// tries to save: a lock whose holder still writes the folder is never
// broken, and no save cuts off what the delivery wrote after a check read
// part of it.  At the end the in-box holds the kept messages and the
// whole delivery, as Python's mailbox module reads it.
TEST_F(FileFolderConcurrencyTest, SlowDeliveryKeepsItsLockAndEveryLine)
{
    if (access("/usr/bin/procmail", X_OK) != 0)
        GTEST_SKIP() << "procmail is not installed";
    const int writes = 5;
    SetLockWaits(2, ShortWait);
    std::string message = NumberedMessage("slow", 1, 200000);
    Write("message", message);
    std::string expected;
    for (int n = 1; n <= kept; ++n) {
        if (n != 2)
            expected += NumberedMessage("kept", n, bodySize);
    }
    Write("expected", expected + message);
    const std::string fifo = Path("go"), lockFile = host.spool + ".lock";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading and writing, the pipe waits for no reader.
    int go = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(go, 0);
    // The message in as many writes, each when the test says so, then the
    // empty line that ends it.
    Write("writer.py",
          "import os, sys\n"
          "spool, go, writes = sys.argv[1], open(sys.argv[2], 'rb'), int(sys.argv[3])\n"
          "data = sys.stdin.buffer.read() + b'\\n'\n"
          "step = len(data) // writes + 1\n"
          "fd = os.open(spool, os.O_WRONLY | os.O_APPEND)\n"
          "for k in range(writes):\n"
          "    if not go.readline():\n"
          "        sys.exit(3)\n"
          "    piece = data[k * step:(k + 1) * step]\n"
          "    while piece:\n"
          "        piece = piece[os.write(fd, piece):]\n"
          "    os.fsync(fd)\n");
    std::string rc = Write("procmailrc", "SHELL=/bin/sh\nDEFAULT=" + Path("lost") + "\nLOGFILE=" +
                                             Path("procmail.log") + "\n:0 w: " + lockFile +
                                             "\n| /usr/bin/python3 " + Path("writer.py") + " " +
                                             host.spool + " " + fifo + " " +
                                             std::to_string(writes) + "\n");
    CapturingReporter reports;
    UnixFolderC folder(host.spool.c_str(), false);
    ASSERT_TRUE(folder.writable && folder.Scan());
    folder.MsgAt(1)->SetDeleted();

    pid_t agent = fork();
    ASSERT_GE(agent, 0);
    if (agent == 0) {
        setpgid(0, 0);
        std::string command = "exec procmail -m " + Quoted(rc) + " < " + Quoted(Path("message"));
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(agent, agent);
    // A test that stops early ends the delivery with it.
    std::unique_ptr<pid_t, void (*)(pid_t*)> stopAgent(&agent, [](pid_t* pid) {
        if (*pid > 0 && kill(-*pid, SIGKILL) == 0)
            waitpid(*pid, nullptr, 0);
    });
    auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i)
            usleep(10000);
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return access(lockFile.c_str(), F_OK) == 0; }));
    off_t before = FileSize(host.spool);
    off_t step = static_cast<off_t>((message.size() + 1) / writes + 1);
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("after write " + std::to_string(k));
        ASSERT_EQ(write(go, "w\n", 2), 2);
        off_t written = std::min(before + k * step, before + static_cast<off_t>(message.size() + 1));
        ASSERT_TRUE(waitFor([&] { return FileSize(host.spool) == written; }));
        if (k == writes)
            break;
        struct timespec old[2] = {{time(nullptr) - 1200, 0}, {time(nullptr) - 1200, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, lockFile.c_str(), old, 0), 0);
        folder.NewMail();
        EXPECT_FALSE(folder.Save());
        struct stat lock;
        ASSERT_EQ(stat(lockFile.c_str(), &lock), 0) << "the delivery's lock was broken";
        EXPECT_LT(lock.st_mtime, time(nullptr) - 1000) << "the lock file was made anew";
        EXPECT_EQ(FileSize(host.spool), written);
    }
    close(go);
    bool delivered = Exited0(agent);
    agent = -1;
    ASSERT_TRUE(delivered) << Read(Path("procmail.log"));
    EXPECT_NE(access(Path("lost").c_str(), F_OK), 0) << Read(Path("procmail.log"));
    reports.Clear();
    folder.NewMail();
    ASSERT_TRUE(folder.Save()) << reports.AllText();
    std::string census = PythonCensus(Path("expected"));
    EXPECT_NE(census.find(NumberedId("slow", 1) + " 1 "), std::string::npos) << census;
    EXPECT_EQ(PythonCensus(host.spool), census);
    EXPECT_EQ(folder.MsgCount(), static_cast<unsigned>(kept));
}

// A program that writes the folder without its lock appends a message, and
// another goes on with the last one, while a save writes its new file: the
// save finds the file no longer as it read it, reads what was added and
// saves again, dropping nothing.  Both ways a save replaces a file: the
// in-box in place from a copy, another folder by renaming.
TEST_F(FileFolderConcurrencyTest, BytesWrittenWithoutTheLockDuringASaveAreKept)
{
    const std::string late = NumberedMessage("late", 1, bodySize);
    // What follows the kept messages: the last one goes on, then a new one.
    const std::string more = "more of the last message\n\n" + late;
    for (const std::string& folderName : {host.spool, Path("spool/box")}) {
        SCOPED_TRACE(folderName);
        std::string box;
        for (int n = 1; n <= kept; ++n)
            box += NumberedMessage("kept", n, bodySize);
        box.pop_back();
        Write(folderName.substr(dir.size() + 1), box);
        CapturingReporter reports;
        UnixFolderC folder(folderName.c_str(), false);
        ASSERT_TRUE(folder.writable && folder.Scan());
        folder.MsgAt(0)->SetDeleted();
        int writes = 0;
        SetReplaceStepHook([&](const char* step, const StringC&) {
            std::string name = step;
            if ((name == "copy written" || name == "save file written") && writes++ == 0) {
                std::ofstream(folderName, std::ios::binary | std::ios::app) << more;
            }
        });
        EXPECT_TRUE(folder.Save()) << reports.AllText();
        SetReplaceStepHook(nullptr);
        EXPECT_EQ(writes, 2);
        std::string expected = box.substr(NumberedMessage("kept", 1, bodySize).size()) + more;
        Write("expected", expected);
        EXPECT_EQ(PythonCensus(folderName), PythonCensus(Path("expected")));
        EXPECT_EQ(folder.MsgCount(), static_cast<unsigned>(kept));
    }
}
