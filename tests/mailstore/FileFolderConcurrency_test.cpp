// The in-box while a delivery agent appends to it: the agent locks as the
// system's agents do (an fcntl lock on the spool file, then the lock file
// beside it) and delivers messages in a loop, while the folder checks for
// new mail, deletes, expunges and saves in a loop of its own.  At the end
// the spool holds exactly the messages kept plus every one delivered, each
// once and whole.
#include "mailstore/InboxLockC.h"
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MailboxFiles.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/stat.h>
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
// the fcntl lock and the lock file, and then makes sure the file it holds
// is still the one at the spool's name: a save may have replaced it while
// the agent waited, and appending to the old one would lose the message.
// Exit status 0 when every message went in whole.
[[noreturn]] void DeliveryAgent(const std::string& spool, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 1500);
    const std::string lockFile = spool + ".lock";
    for (int n = 1; n <= delivered;) {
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
        struct stat held, named;
        bool same = fstat(fd, &held) == 0 && stat(spool.c_str(), &named) == 0 &&
                    held.st_dev == named.st_dev && held.st_ino == named.st_ino;
        if (same) {
            std::string message = NumberedMessage("delivered", n, bodySize);
            if (write(fd, message.data(), message.size()) != static_cast<ssize_t>(message.size()) ||
                fsync(fd) != 0)
                _exit(6);
            ++n;
        }
        unlink(lockFile.c_str());
        close(fd);
        usleep(static_cast<useconds_t>(pause(random)));
    }
    _exit(0);
}

class FileFolderConcurrencyTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        mkdir(Path("spool").c_str(), 0700);
        host.home = dir;
        host.spool = Path("spool/inbox");
        SetLockWaits(5000, ShortWait);
    }
    void TearDown() override
    {
        SetLockWaits(60, nullptr);
        StoreFiles::TearDown();
    }

    RowHost host;
    CapturingReporter reports;
};

TEST_F(FileFolderConcurrencyTest, SavesWhileAnAgentDeliversLoseNothing)
{
    std::string box;
    for (int n = 1; n <= kept; ++n)
        box += NumberedMessage("kept", n, bodySize);
    Write("spool/inbox", box);

    UnixFolderC folder(host.spool.c_str(), false);
    ASSERT_TRUE(folder.opened);
    ASSERT_TRUE(folder.writable) << reports.AllText();
    ASSERT_TRUE(folder.Scan());
    ASSERT_EQ(folder.MsgCount(), static_cast<unsigned>(kept));

    pid_t agent = fork();
    if (agent == 0)
        DeliveryAgent(host.spool, 7);

    std::mt19937 random(20261215);
    std::set<std::string> deleted;
    for (int round = 0; round < rounds; ++round) {
        folder.NewMail();
        if (folder.MsgCount() > 0) {
            // The save before removed every deleted message.
            MsgC* message = folder.MsgAt(random() % folder.MsgCount());
            message->SetDeleted();
            deleted.insert(Str(message->Id()));
        }
        if (round % 10 == 5 && folder.MsgCount() > 0)
            folder.MsgAt(0)->SetRead();
        ASSERT_TRUE(folder.Save()) << "round " << round << ": " << reports.AllText();
        // The time to the next round gives the agent its turns, as the
        // time between mail checks does.
        usleep(2000);
    }
    int status = 0;
    waitpid(agent, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the agent could not deliver";
    while (folder.NewMail()) {
    }
    ASSERT_TRUE(folder.Save()) << reports.AllText();
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();

    // Every message kept or delivered and not deleted, once, whole, and
    // the delivered ones in the order they came.
    std::vector<std::string> want;
    for (int n = 1; n <= kept; ++n) {
        if (!deleted.count(NumberedId("kept", n)))
            want.push_back(NumberedId("kept", n));
    }
    for (int n = 1; n <= delivered; ++n) {
        if (!deleted.count(NumberedId("delivered", n)))
            want.push_back(NumberedId("delivered", n));
    }
    std::vector<StoredMsg> stored = SplitUnix(Read(host.spool));
    EXPECT_EQ(Ids(stored), want);
    for (const StoredMsg& msg : stored) {
        std::string name = msg.id.rfind("<kept.", 0) == 0 ? "kept" : "delivered";
        int n = std::atoi(msg.id.c_str() + name.size() + 2);
        EXPECT_EQ(msg.body, NumberedBody(name, n, bodySize)) << msg.id;
    }
    EXPECT_FALSE(deleted.empty());
    EXPECT_FALSE(want.empty());

    // The folder's own list says the same.
    ASSERT_EQ(folder.MsgCount(), want.size());
    for (unsigned i = 0; i < folder.MsgCount(); ++i)
        EXPECT_EQ(Str(folder.MsgAt(i)->Id()), want[i]);
    EXPECT_NE(access((host.spool + ".lock").c_str(), F_OK), 0);
}

}  // namespace
