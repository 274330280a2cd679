// What every single-file folder shares: the in-box's locks around a
// rewrite, new-mail checks while asleep and after waking, the POP fetch
// command, appends made while a scan runs, saves through a copy in the
// home directory and what the user is told when one fails or left its copy
// behind, and offsets past 4 GiB.
#include "content/HeaderC.h"
#include "content/PartialMsgC.h"
#include "foundation/PartialMsgDictC.h"
#include "mailstore/ImapAskerC.h"
#include "mailstore/InboxLockC.h"
#include "mailstore/LoginCache.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/CopyPlaces.h"
#include "mailstore/ReplaceFile.h"
#include "mailstore/UnixFolderC.h"
#include "mailstore/UnixMsgC.h"
#include "tests/mailstore/MsgTexts.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/ReplaceSteps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Msg(int n, const std::string& body = "")
{
    std::string id = std::to_string(n);
    return "From sender" + id + "@example.org Mon Jan 25 10:00:00 1999\nFrom: sender" + id +
           "@example.org\nSubject: message " + id + "\nMessage-ID: <" + id + "@example.org>\n\n" +
           (body.empty() ? "Body " + id + "\n" : body) + "\n";
}

std::string Piece(int n, int total)
{
    std::string number = std::to_string(n);
    return "From split@example.org Mon Jan 25 10:00:00 1999\nFrom: split@example.org\nSubject: "
           "part " +
           number + "\nMessage-Id: <piece" + number +
           "@x>\nMime-Version: 1.0\nContent-Type: message/partial; id=\"set1\"; number=" + number +
           "; total=" + std::to_string(total) + "\n\n" +
           (n == 1 ? "Subject: the whole\n\nfirst part\n" : "second part\n") + "\n";
}

// A host whose sleep, POP settings and spool the tests set.
class FileHost : public RowHost {
public:
    bool Asleep() override { return asleep; }
    bool UsingPop() override { return usingPop; }
    StringC PopServer() override { return popServer.c_str(); }
    StringC PopClientCommand() override { return popCommand.c_str(); }
    void SortMsgBox() override { ++sorts; }

    bool asleep = false;
    bool usingPop = false;
    std::string popServer = "pop.example.org";
    std::string popCommand;
    int sorts = 0;
};

// Answers the login dialog, counting the questions.
class LoginAnswers : public ImapAskerC {
public:
    LoginAnswers() : previous(SetImapAsker(this)) {}
    ~LoginAnswers() override { SetImapAsker(previous); }
    bool QueryLogin(const StringC&, StringC& user, StringC& password) override
    {
        ++asked;
        if (cancel)
            return false;
        user = this->user.c_str();
        password = this->password.c_str();
        return true;
    }

    std::string user = "pop user";
    std::string password = "it's; $(rm -rf ~) `x` \"q\"";
    bool cancel = false;
    int asked = 0;

private:
    ImapAskerC* previous;
};

void NoWait()
{
}

class FileFolderTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.home = dir;
        // Copies of a save go here too, never among the machine's own.
        const char* tmpdir = std::getenv("TMPDIR");
        savedTmpdir = tmpdir ? tmpdir : "";
        setenv("TMPDIR", dir.c_str(), 1);
        SetLockWaits(2, NoWait);
    }
    void TearDown() override
    {
        SetLockWaits(60, nullptr);
        SetFreeSpaceQuery(nullptr);
        SetReplaceStepHook(nullptr);
        if (savedTmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", savedTmpdir.c_str(), 1);
        StoreFiles::TearDown();
    }

    void Append(const std::string& file, const std::string& text)
    {
        std::ofstream(Path(file), std::ios::app | std::ios::binary) << text;
    }

    FileHost host;
    CapturingReporter reports;
    std::string savedTmpdir;
};

TEST_F(FileFolderTest, InboxIsRewrittenOnlyUnderBothLocks)
{
    host.spool = Path("inbox");
    Write("inbox", Msg(1) + Msg(2));
    UnixFolderC inbox(host.spool.c_str(), false);
    ASSERT_TRUE(inbox.writable);
    EXPECT_EQ(access((host.spool + ".lock").c_str(), F_OK), -1);
    ASSERT_TRUE(inbox.Scan());

    bool lockFileSeen = false;
    bool fcntlLockSeen = false;
    SetReplaceStepHook([&](const char* step, const StringC&) {
        if (std::string(step) != "copy back")
            return;
        lockFileSeen = access((host.spool + ".lock").c_str(), F_OK) == 0;
        // Another open file description of the spool cannot lock it.
        int fd = open(host.spool.c_str(), O_RDWR);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        fcntlLockSeen = fcntl(fd, F_OFD_SETLK, &whole) != 0;
        close(fd);
    });
    struct stat before, after;
    ASSERT_EQ(stat(host.spool.c_str(), &before), 0);
    inbox.MsgAt(0)->SetDeleted();
    ASSERT_TRUE(inbox.Save());
    EXPECT_TRUE(lockFileSeen);
    EXPECT_TRUE(fcntlLockSeen);
    EXPECT_EQ(access((host.spool + ".lock").c_str(), F_OK), -1);
    EXPECT_EQ(Read(host.spool), Msg(2));
    // The spool stays the same file, though its directory is writable: a
    // delivery agent waiting on it appends to the in-box.
    ASSERT_EQ(stat(host.spool.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A lock file another program keeps: the save is refused, the spool
    // stays as it was and the other program's lock file stays.
    Write("inbox.lock", "");
    inbox.MsgAt(0)->SetDeleted();
    reports.Clear();
    EXPECT_FALSE(inbox.Save());
    EXPECT_NE(reports.AllText().find("cannot be locked"), std::string::npos);
    EXPECT_EQ(Read(host.spool), Msg(2));
    EXPECT_EQ(access((host.spool + ".lock").c_str(), F_OK), 0);

    // Opened while it is held, the in-box is read-only.
    reports.Clear();
    UnixFolderC again(host.spool.c_str(), false);
    EXPECT_TRUE(again.opened);
    EXPECT_FALSE(again.writable);
    EXPECT_NE(reports.AllText().find("cannot be locked and will be opened read-only."),
              std::string::npos);
}

// The rows of a shown folder that threads are sorted again after a save,
// once the deleted ones are gone.
TEST_F(FileFolderTest, SaveSortsAThreadedBoxAgain)
{
    Write("box", Msg(1) + Msg(2) + Msg(3));
    UnixFolderC folder(Path("box").c_str(), false);
    folder.CreateIcon();
    folder.Activate();
    ASSERT_TRUE(folder.active);
    folder.MsgAt(1)->SetDeleted();
    ASSERT_TRUE(folder.Save());
    EXPECT_EQ(host.sorts, 0);
    folder.SetSortKeys("THREAD(A) DATE(D)");
    folder.MsgAt(0)->SetDeleted();
    ASSERT_TRUE(folder.Save());
    EXPECT_EQ(host.sorts, 1);
    EXPECT_EQ(Read(Path("box")), Msg(3));
}

TEST_F(FileFolderTest, ChangesWhileAsleepAreReadAfterWaking)
{
    Write("box", Msg(1));
    UnixFolderC folder(Path("box").c_str(), false);
    ASSERT_TRUE(folder.Scan());
    host.asleep = true;
    Append("box", Msg(2));
    EXPECT_TRUE(folder.NewMail());
    EXPECT_EQ(folder.MsgCount(), 1u);
    EXPECT_TRUE(folder.changedWhileAsleep);
    host.asleep = false;
    EXPECT_TRUE(folder.NewMail());
    EXPECT_EQ(folder.MsgCount(), 2u);
    EXPECT_FALSE(folder.changedWhileAsleep);

    // A save while asleep still writes every message that arrived.
    host.asleep = true;
    Append("box", Msg(3));
    EXPECT_TRUE(folder.NewMail());
    folder.MsgAt(0)->SetDeleted();
    ASSERT_TRUE(folder.Save());
    EXPECT_EQ(Read(Path("box")), Msg(2) + Msg(3));
}

TEST_F(FileFolderTest, VanishedFolderIsMadeAgainEmpty)
{
    Write("box", Msg(1));
    UnixFolderC folder(Path("box").c_str(), false);
    ASSERT_TRUE(folder.Scan());
    unlink(Path("box").c_str());
    // A scan of what is new fails on a file that is gone.
    EXPECT_FALSE(folder.ScanNew());
    EXPECT_EQ(folder.MsgCount(), 1u);
    reports.Clear();
    EXPECT_FALSE(folder.NewMail());
    EXPECT_EQ(folder.MsgCount(), 0u);
    // One warning, and no failed open besides it.
    ASSERT_EQ(reports.Entries().size(), 1u) << reports.AllText();
    EXPECT_NE(
        reports.AllText().find(" has disappeared.\nThe last time we checked, it had a size of "),
        std::string::npos);
    EXPECT_EQ(Read(Path("box")), "");
    // An empty folder that vanishes is not missed at all.
    reports.Clear();
    unlink(Path("box").c_str());
    EXPECT_FALSE(folder.NewMail());
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();
    Write("box", "");
    Append("box", Msg(2));
    EXPECT_TRUE(folder.NewMail());
    EXPECT_EQ(folder.MsgCount(), 1u);
}

TEST_F(FileFolderTest, PopCommandGetsTheLoginAsShellWords)
{
    host.spool = Path("inbox");
    host.usingPop = true;
    Write("inbox", "");
    Write("pop", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + Path("args") +
                     "'\necho '" + Msg(1) + "' >> '" + host.spool + "'\n");
    chmod(Path("pop").c_str(), 0700);
    host.popCommand = Path("pop") + " -u %user -p %pass";
    LoginAnswers answers;
    UnixFolderC inbox(host.spool.c_str(), false);
    ASSERT_TRUE(inbox.Scan());
    EXPECT_TRUE(inbox.NewMail());
    EXPECT_EQ(answers.asked, 1);
    EXPECT_EQ(Read(Path("args")), "[-u]\n[" + answers.user + "]\n[-p]\n[" + answers.password +
                                      "]\n[pop.example.org]\n");
    EXPECT_EQ(inbox.MsgCount(), 1u);

    // Without placeholders nothing is asked; a cancelled login runs nothing.
    ForgetLogin("pop.example.org");
    host.popCommand = Path("pop") + " plain";
    EXPECT_TRUE(inbox.NewMail());
    EXPECT_EQ(answers.asked, 1);
    EXPECT_EQ(Read(Path("args")), "[plain]\n[pop.example.org]\n");
    answers.cancel = true;
    host.popCommand = Path("pop") + " %pass";
    unlink(Path("args").c_str());
    EXPECT_FALSE(inbox.NewMail());
    EXPECT_EQ(access(Path("args").c_str(), F_OK), -1);
    // A save does not run it.
    answers.cancel = false;
    ForgetLogin("pop.example.org");
    ASSERT_TRUE(inbox.Save());
    EXPECT_EQ(answers.asked, 2);
    EXPECT_EQ(access(Path("args").c_str(), F_OK), -1);
}

// A reassembled message is appended while the scan that found its last
// piece runs: the scan still reads the rest of the folder, and the joined
// message is read once.
TEST_F(FileFolderTest, AppendDuringScanLeavesTheScanWhole)
{
    Write("box", Msg(1) + Piece(1, 2) + Piece(2, 2) + Msg(4) + Msg(5));
    UnixFolderC folder(Path("box").c_str(), false);
    ASSERT_TRUE(folder.Scan());
    ASSERT_EQ(folder.MsgCount(), 6u);
    EXPECT_EQ(SubjectOf(folder.MsgAt(3)), "message 4");
    EXPECT_EQ(SubjectOf(folder.MsgAt(4)), "message 5");
    MsgC* joined = folder.MsgAt(5);
    EXPECT_EQ(SubjectOf(joined), "the whole");
    StringC body;
    ASSERT_TRUE(joined->GetBodyText(body));
    EXPECT_EQ(Str(body), "first part\nsecond part\n");
    EXPECT_TRUE(folder.MsgAt(1)->IsDeleted());
    EXPECT_TRUE(folder.MsgAt(2)->IsDeleted());
    EXPECT_FALSE(folder.NewMail());
    ASSERT_TRUE(folder.Save());
    UnixFolderC again(Path("box").c_str(), false);
    ASSERT_TRUE(again.Scan());
    ASSERT_EQ(again.MsgCount(), 4u);
    EXPECT_EQ(SubjectOf(again.MsgAt(3)), "the whole");
}

static bool NoRoomBesideFolder(const char* path, unsigned long long* freeBytes)
{
    *freeBytes = std::string(path).find("/mail") != std::string::npos ? 0 : ~0ull;
    return true;
}

TEST_F(FileFolderTest, SaveWithoutRoomGoesThroughACopy)
{
    mkdir(Path("mail").c_str(), 0700);
    std::string box = Msg(1) + Msg(2) + Msg(3);
    Write("mail/box", box);
    SetFreeSpaceQuery(NoRoomBesideFolder);
    UnixFolderC folder(Path("mail/box").c_str(), false);
    ASSERT_TRUE(folder.Scan());
    struct stat before;
    ASSERT_EQ(stat(Path("mail/box").c_str(), &before), 0);
    folder.MsgAt(1)->SetDeleted();
    ASSERT_TRUE(folder.Save()) << reports.AllText();
    EXPECT_EQ(Read(Path("mail/box")), Msg(1) + Msg(3));
    struct stat after;
    ASSERT_EQ(stat(Path("mail/box").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    StringC text;
    ASSERT_TRUE(folder.MsgAt(1)->GetBodyText(text));
    EXPECT_EQ(Str(text), "Body 3\n");
}

// The copy back fails part-way (here: the file-size limit): the user is
// told where the complete copy is, and the folder reads what its file now
// holds.
TEST_F(FileFolderTest, FailedCopyBackNamesTheCopy)
{
    mkdir(Path("mail").c_str(), 0700);
    std::string big(4000, 'z');
    Write("mail/box", Msg(1, big + "\n") + Msg(2) + Msg(3));
    SetFreeSpaceQuery(NoRoomBesideFolder);
    UnixFolderC folder(Path("mail/box").c_str(), false);
    ASSERT_TRUE(folder.Scan());
    folder.MsgAt(1)->SetDeleted();
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    SetReplaceStepHook([](const char* step, const StringC&) {
        if (std::string(step) == "copy back") {
            struct rlimit small;
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &small);
        }
    });
    bool savedOk = folder.Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_FALSE(savedOk);
    std::string text = reports.AllText();
    size_t at = text.find("\n\nChanges are in: ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find("Could not copy folder: "), std::string::npos);
    std::string copy = text.substr(at + 18);
    copy = copy.substr(0, copy.find('\n'));
    EXPECT_EQ(copy.rfind(dir + "/save.", 0), 0u) << copy;
    EXPECT_EQ(Read(copy), Msg(1, big + "\n") + Msg(3));
    // The file holds the first 1000 bytes of the new content over the old
    // rest: the folder shows what is there, not the offsets it had.
    EXPECT_EQ(Read(Path("mail/box")).substr(0, 1000), Read(copy).substr(0, 1000));
    ASSERT_GE(folder.MsgCount(), 1u);
    EXPECT_EQ(SubjectOf(folder.MsgAt(0)), "message 1");
}

// A copy that an interrupted save left is named when its folder opens, and
// only for its folder, not for another of the same base name; a copy named
// the older way, by the base name alone, is named for each folder of that
// name.  Nothing is changed.  A save that finishes leaves nothing to name.
TEST_F(FileFolderTest, LeftoverCopyIsNamedWhenItsFolderOpens)
{
    mkdir(Path("mail").c_str(), 0700);
    mkdir(Path("other").c_str(), 0700);
    std::string box = Write("mail/box", Msg(1) + Msg(2));
    std::string twin = Write("other/box", Msg(3));
    auto copyName = [&](const std::string& folder, const char* unique) {
        return Str(BaseName(CopyNamePrefix(StringC(folder.c_str())))) + unique;
    };
    std::string copy = Write(copyName(box, "Ab3dEf"), Msg(2));
    std::string twins = Write(copyName(twin, "Xy9zQw"), Msg(3));
    std::string older = Write("save.box.Ol0der", Msg(4));
    Write("save.box.old.Qw12er", Msg(5));
    const std::string start = "An earlier save of folder \"" + box + "\" did not finish.\n";
    const std::string olderText = "\n\nAn earlier save of a folder named \"box\", this one or "
                                  "another of that name, did not finish.\n"
                                  "A complete copy of the folder is in: " +
                                  older;
    {
        UnixFolderC folder(box.c_str(), false);
        ASSERT_TRUE(folder.opened);
        ASSERT_EQ(reports.Entries().size(), 1u) << reports.AllText();
        EXPECT_EQ(reports.Entries()[0].text,
                  start + "A complete copy of the folder is in: " + copy + olderText);
        EXPECT_EQ(reports.Entries()[0].type, WARNING_MESSAGE);
        EXPECT_EQ(Read(box), Msg(1) + Msg(2));
        EXPECT_EQ(Read(copy), Msg(2));
    }
    unlink(older.c_str());
    std::string newer = Write(copyName(box, "Zz0000"), Msg(1));
    struct timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, newer.c_str(), later, 0), 0);
    reports.Clear();
    ReadCopyPlacesAgain();
    {
        UnixFolderC folder(box.c_str(), false);
        ASSERT_EQ(reports.Entries().size(), 1u) << reports.AllText();
        EXPECT_EQ(reports.Entries()[0].text,
                  start + "Complete copies of the folder, newest first, are in:\n" + newer + "\n" +
                      copy);
    }
    reports.Clear();
    {
        UnixFolderC folder(twin.c_str(), false);
        EXPECT_EQ(reports.AllText().find(copy), std::string::npos) << reports.AllText();
        EXPECT_NE(reports.AllText().find(twins), std::string::npos) << reports.AllText();
    }

    unlink(copy.c_str());
    unlink(newer.c_str());
    SetFreeSpaceQuery(NoRoomBesideFolder);
    UnixFolderC folder(box.c_str(), false);
    ASSERT_TRUE(folder.Scan());
    folder.MsgAt(0)->SetDeleted();
    ASSERT_TRUE(folder.Save()) << reports.AllText();
    reports.Clear();
    UnixFolderC again(box.c_str(), false);
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();
}

// Offsets past 4 GiB, in a sparse file: a message found there reads its
// header block and body, and new mail after it is found.
TEST_F(FileFolderTest, OffsetsPastFourGigabytes)
{
    const off_t far = (off_t(5) << 30) + 17;
    {
        int fd = open(Path("box").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        std::string first = Msg(1);
        ASSERT_EQ(write(fd, first.data(), first.size()), ssize_t(first.size()));
        // On a line of its own, as a separator line stands.
        std::string second = "\n" + Msg(2);
        if (pwrite(fd, second.data(), second.size(), far - 1) != ssize_t(second.size())) {
            close(fd);
            GTEST_SKIP() << "no sparse file of 5 GiB here";
        }
        close(fd);
    }
    UnixFolderC folder(Path("box").c_str(), false);
    ASSERT_TRUE(folder.opened);
    std::string line = "From sender2@example.org Mon Jan 25 10:00:00 1999\n";
    auto* message = new UnixMsgC(&folder, 1, far + off_t(line.size()), CharSpanC(line.c_str()));
    folder.msgList->Append(message);
    folder.scanned = true;
    EXPECT_EQ(message->HeaderOffset(), far + off_t(line.size()));
    EXPECT_EQ(SubjectOf(message), "message 2");
    StringC body;
    ASSERT_TRUE(message->GetBodyText(body));
    EXPECT_EQ(Str(body), "Body 2\n");
    EXPECT_TRUE(folder.IndexCountsFit(message, message->BodyBytes(), message->BodyLines()));
    Append("box", Msg(3));
    ASSERT_TRUE(folder.NewMail());
    ASSERT_EQ(folder.MsgCount(), 2u);
    EXPECT_GT(folder.MsgAt(1)->HeaderOffset(), far);
    EXPECT_EQ(SubjectOf(folder.MsgAt(1)), "message 3");
}

}  // namespace

// A FIFO, a device or a directory in a folder's place, opened as a folder
// or as the in-box, in either single-file format: the folder says why it
// is not opened, naming the file, and nothing reads, scans or appends
// without end.  The watchdog ends the program should anything wait.
TEST_F(FileFolderTest, SpecialFilesAreNoFoldersAndNothingWaits)
{
    alarm(10);
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", Path("zero").c_str()), 0);
    ASSERT_EQ(mkdir(Path("subdir").c_str(), 0700), 0);
    Write("body", "a body\n");
    for (const char* file : {"fifo", "zero", "subdir"}) {
        for (bool asInbox : {false, true}) {
            for (int type : {FOLDER_UNIX, FOLDER_MMDF}) {
                std::string name = Path(file);
                SCOPED_TRACE(name + (asInbox ? " as the in-box" : "") + " type " +
                             std::to_string(type));
                host.spool = asInbox ? name : Path("inbox");
                reports.Clear();
                std::unique_ptr<FileFolderC> folder;
                if (type == FOLDER_UNIX)
                    folder.reset(new UnixFolderC(name.c_str(), false));
                else
                    folder.reset(new MmdfFolderC(name.c_str(), false));
                EXPECT_FALSE(folder->opened);
                EXPECT_EQ(reports.AllText(), name + " is not a folder.");
                EXPECT_FALSE(folder->Scan());
                EXPECT_FALSE(folder->NewMail());
                HeaderC headers(CharSpanC("Subject: a copy"));
                EXPECT_FALSE(folder->AddFile(&headers, Path("body").c_str()));
                EXPECT_EQ(folder->MsgCount(), 0u);
            }
        }
    }
    alarm(0);
}

// A folder file that another program replaced by a FIFO or a device after
// the folder was opened: the descriptor is checked, not the name.
TEST_F(FileFolderTest, FileReplacedByASpecialFileIsRefusedUnread)
{
    alarm(10);
    Write("body", "a body\n");
    for (const char* kind : {"fifo", "device"}) {
        SCOPED_TRACE(kind);
        std::string name = Write(kind, Msg(1));
        UnixFolderC folder(name.c_str(), false);
        ASSERT_TRUE(folder.opened);
        ASSERT_EQ(unlink(name.c_str()), 0);
        if (std::string(kind) == "fifo")
            ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
        else
            ASSERT_EQ(symlink("/dev/zero", name.c_str()), 0);
        reports.Clear();
        EXPECT_FALSE(folder.Scan());
        EXPECT_NE(reports.AllText().find(name + "\nNot a regular file"), std::string::npos)
            << reports.AllText();
        reports.Clear();
        HeaderC headers(CharSpanC("Subject: a copy"));
        EXPECT_FALSE(folder.AddFile(&headers, Path("body").c_str()));
        EXPECT_EQ(reports.AllText(),
                  "Could not save message to folder: " + name + ".\nNot a regular file");
    }
    alarm(0);
}

// A new account has no spool file until its first mail: the in-box opens
// empty without a word and reads the file once it is there.
TEST_F(FileFolderTest, AbsentInboxIsEmptyAndWatched)
{
    host.spool = Path("inbox");
    UnixFolderC inbox(host.spool.c_str(), false);
    EXPECT_TRUE(inbox.opened);
    EXPECT_TRUE(inbox.Scan());
    EXPECT_FALSE(inbox.NewMail());
    EXPECT_EQ(inbox.MsgCount(), 0u);
    EXPECT_EQ(reports.AllText(), "");
    Write("inbox", Msg(1));
    EXPECT_TRUE(inbox.NewMail());
    ASSERT_EQ(inbox.MsgCount(), 1u);
    EXPECT_EQ(reports.AllText(), "");

    // Any other folder that is missing is still reported.
    UnixFolderC other(Path("other").c_str(), false);
    EXPECT_FALSE(other.opened);
    EXPECT_NE(reports.AllText().find("Could not stat " + Path("other")), std::string::npos);
}

// An in-box the user may neither read nor write is said to be unreadable,
// not read-only.  Run as user nobody, for whom the mode counts.
TEST_F(FileFolderTest, UnreadableInboxIsSaidToBeUnreadable)
{
    SpoolUsersT ids;
    std::string whyNot;
    if (!FindSpoolUsers(ids, whyNot))
        GTEST_SKIP() << whyNot;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    host.spool = Write("inbox", Msg(1));
    ASSERT_EQ(chmod(host.spool.c_str(), 0), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(ids.nogroup) != 0 || setuid(ids.nobody) != 0)
            _exit(2);
        CapturingReporter inChild;
        UnixFolderC inbox(host.spool.c_str(), false);
        std::string text = inChild.AllText();
        bool said = text == "Folder \"" + host.spool + "\" cannot be read.\nPermission denied";
        _exit(!inbox.opened && said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
