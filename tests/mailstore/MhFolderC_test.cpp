// Directory folders: what counts as a message file, appends under the next
// free number, saves that nmh still reads, other programs changing the
// folder while it checks for new mail, and a save killed midway.
#include "content/PartialMsgC.h"
#include "foundation/PartialMsgDictC.h"
#include "foundation/FileUtils.h"
#include "mailstore/MhFolderC.h"
#include "mailstore/MhMsgC.h"
#include "mailstore/ReplaceFile.h"
#include "tests/mailstore/NmhFolderTest.h"

#include "tests/support/ReplaceSteps.h"
#include "tests/support/WorkGrowth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Piece(int n, int total)
{
    std::string number = std::to_string(n);
    return "From: split@example.org\nSubject: part " + number + "\nMessage-Id: <piece" + number +
           "@x>\nMime-Version: 1.0\nContent-Type: message/partial; id=\"set1\"; number=" + number +
           "; total=" + std::to_string(total) + "\n\n" +
           (n == 1 ? "Subject: the whole\n\nfirst part\n" : "second part\n");
}

class MhFolderTest : public NmhFolderTest {};

TEST_F(MhFolderTest, OnlyNumberedFilesAreMessagesAndACommaMeansDeleted)
{
    mkdir(folder.c_str(), 0700);
    for (const char* name : {"1", "2", "10", ",3", "notes", "1a", ",,4", "7~", ".mh_sequences"})
        Write(std::string("Mail/inbox/") + name, Mail(1));
    mkdir((folder + "/5").c_str(), 0700);
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.opened);
    ASSERT_TRUE(f.Scan());
    EXPECT_EQ(Numbers(f), (std::vector<int>{-3, 1, 2, 10}));
    EXPECT_TRUE(f.FindMsg(-3)->IsDeleted());
    EXPECT_FALSE(f.FindMsg(1)->IsDeleted());
    EXPECT_TRUE(f.FindMsg(1)->IsMhMsg());
    EXPECT_EQ(Str(f.FindMsg(2)->Id()), "<1@example.org>");
}

// Files another user or program left in the folder: a FIFO would block a
// read for ever, a link to a device would be read without end, and a name
// with a leading zero would be opened under another message's number.
TEST_F(MhFolderTest, SpecialFilesAndZeroPaddedNamesAreNoMessages)
{
    mkdir(folder.c_str(), 0700);
    Write("Mail/inbox/1", Mail(1));
    Write("Mail/inbox/7", Mail(7));
    Write("Mail/inbox/007", Mail(70));
    Write("Mail/inbox/,08", Mail(80));
    ASSERT_EQ(mkfifo((folder + "/2").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "/3").c_str()), 0);
    ASSERT_EQ(symlink((folder + "/1").c_str(), (folder + "/4").c_str()), 0);
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    // A link to a message file is still one.
    EXPECT_EQ(Numbers(f), (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(Str(f.FindMsg(7)->Id()), "<7@example.org>");
    // The first check reads the folder again, past the same files.
    f.NewMail();
    EXPECT_EQ(Numbers(f), (std::vector<int>{1, 4, 7}));
}

// Scans and checks that look each file up in the list would grow with the
// square of the folder: ten times the files may cost at most about fifteen
// times the list work and the bytes read.
TEST_F(MhFolderTest, LargeFoldersScanAndCheckInLinearTime)
{
    auto counted = [this](int files) {
        std::string dirName = folder + std::to_string(files);
        mkdir(dirName.c_str(), 0700);
        for (int n = 1; n <= files; ++n)
            Write(dirName.substr(dir.size() + 1) + "/" + std::to_string(n), "Subject: s\n\nb\n");
        MhFolderC f(dirName.c_str(), false);
        WorkCountsT counts;
        CountStoreWork(counts, "scan", [&] { EXPECT_TRUE(f.Scan()); });
        Write(dirName.substr(dir.size() + 1) + "/" + std::to_string(files + 1), Mail(1));
        struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
        utimensat(AT_FDCWD, dirName.c_str(), later, 0);
        CountStoreWork(counts, "check", [&] { EXPECT_TRUE(f.NewMail()); });
        EXPECT_EQ(f.MsgCount(), static_cast<unsigned>(files + 1));
        return counts;
    };
    WorkCountsT small = counted(500);
    ExpectGrowthAtMost(small, counted(5000));
}

TEST_F(MhFolderTest, OpeningFailuresAreShown)
{
    struct Case {
        const char* what;
        bool create;
        bool opened;
        const char* text;
    } cases[] = {
        {"missing", false, false, "Could not stat "},
        {"missing", true, true, ""},
        {"file", false, false, " is not an MH-format mail folder (a directory)."},
    };
    Write("file", "x");
    for (const Case& c : cases) {
        reporter.Clear();
        std::string path = Path(c.what);
        MhFolderC f(path.c_str(), c.create);
        EXPECT_EQ(f.opened, c.opened) << c.what;
        EXPECT_NE(reporter.AllText().find(c.text), std::string::npos) << reporter.AllText();
        if (c.create) {
            EXPECT_TRUE(IsDir(path.c_str()));
        }
        rmdir(path.c_str());
    }
}

TEST_F(MhFolderTest, AppendsUnderTheNextFreeNumberNeverOverwriting)
{
    mkdir(folder.c_str(), 0700);
    Write("Mail/inbox/10", Mail(10));
    mkdir((folder + "/11").c_str(), 0700);
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    MhMsgC source(nullptr, Write("source", Mail(20)).c_str(), 0, false);
    ASSERT_TRUE(f.AddMsg(&source));
    EXPECT_NE(Read(folder + "/12").find("Subject: message 20\n"), std::string::npos);
    // Another program took the next number meanwhile: its file stays.
    Write("Mail/inbox/13", Mail(13));
    ASSERT_TRUE(f.AddMsg(&source));
    EXPECT_EQ(Read(folder + "/13"), Mail(13));
    EXPECT_NE(Read(folder + "/14").find("Subject: message 20\n"), std::string::npos);
    EXPECT_EQ(Numbers(f), (std::vector<int>{10, 12, 13, 14}));
}

TEST_F(MhFolderTest, SaveMakesExactlyTheIntendedChangesForNmh)
{
    Inc(1, 5);
    Nmh("rmm +inbox 2");
    ASSERT_EQ(access((folder + "/,2").c_str(), F_OK), 0) << "nmh kept no deleted file";
    Nmh("mark +inbox 1 -sequence keep");
    std::string sequences = Read(folder + "/.mh_sequences");
    Write("Mail/inbox/3~", "editor leftover");
    mkdir((folder + "/sub").c_str(), 0700);

    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    ASSERT_EQ(Numbers(f), (std::vector<int>{-2, 1, 3, 4, 5}));
    f.FindMsg(4)->SetDeleted();
    f.FindMsg(3)->SetRead();
    ASSERT_TRUE(f.Save());

    EXPECT_EQ(Subjects(), "1 message 1\n3 message 3\n5 message 5\n");
    EXPECT_NE(access((folder + "/,2").c_str(), F_OK), 0);
    EXPECT_NE(access((folder + "/4").c_str(), F_OK), 0);
    EXPECT_EQ(Read(folder + "/.mh_sequences"), sequences);
    EXPECT_EQ(Read(folder + "/3~"), "editor leftover");
    EXPECT_TRUE(IsDir((folder + "/sub").c_str()));
    EXPECT_NE(access((folder + "/3.qrv-sav").c_str(), F_OK), 0);
    // The rewritten file holds the message whole, its status with it.
    std::string three = Read(folder + "/3");
    EXPECT_NE(three.find("Subject: message 3\n"), std::string::npos);
    EXPECT_NE(three.find("\n\nBody 3\n"), std::string::npos);
    EXPECT_EQ(Numbers(f), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(f.FindMsg(3)->IsRead());

    // A fresh folder over the same directory keeps the status from the file.
    MhFolderC again(folder.c_str(), false);
    ASSERT_TRUE(again.Scan());
    EXPECT_EQ(Numbers(again), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(again.FindMsg(3)->IsRead());
}

TEST_F(MhFolderTest, NewMailSeesWhatNmhAddsAnnotatesAndRemoves)
{
    Inc(1, 2);
    MhFolderC f(folder.c_str(), false);
    // The first check reads the folder even though nothing changed.
    f.NewMail();
    EXPECT_TRUE(f.scanned);
    EXPECT_EQ(Numbers(f), (std::vector<int>{1, 2}));
    EXPECT_FALSE(f.NewMail());

    Inc(3, 4);
    EXPECT_TRUE(f.NewMail());
    EXPECT_EQ(Numbers(f), (std::vector<int>{1, 2, 3, 4}));

    // An annotation rewrites the file: it is read again, not trusted.
    Nmh("anno +inbox 2 -component Replied -text yes -nodate");
    f.NewMail();
    StringC headers;
    ASSERT_TRUE(f.FindMsg(2)->GetHeaderBlock(headers));
    EXPECT_NE(Str(headers).find("Replied: yes"), std::string::npos) << Str(headers);
    f.FindMsg(2)->SetRead();
    ASSERT_TRUE(f.Save());
    std::string two = Read(folder + "/2");
    EXPECT_NE(two.find("Replied: yes\n"), std::string::npos);
    EXPECT_NE(two.find("\n\nBody 2\n"), std::string::npos);

    // Filed away, message 3 leaves its old file behind as ",3".
    reporter.Clear();
    Nmh("refile -src +inbox 3 +other");
    f.NewMail();
    EXPECT_NE(reporter.AllText().find("/3 has disappeared.\nThe folder will be re-read."),
              std::string::npos);
    EXPECT_EQ(Numbers(f), (std::vector<int>{-3, 1, 2, 4}));

    Nmh("rmm +inbox 4");
    f.NewMail();
    EXPECT_EQ(Numbers(f), (std::vector<int>{-4, -3, 1, 2}));
    EXPECT_TRUE(f.FindMsg(-4)->IsDeleted());

    Nmh("folder +inbox -pack");
    f.NewMail();
    EXPECT_EQ(Numbers(f), (std::vector<int>{-4, -3, 1, 2}));
    EXPECT_EQ(Subjects(), "1 message 1\n2 message 2\n");
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(Subjects(), "1 message 1\n2 message 2\n");
    EXPECT_EQ(Numbers(f), (std::vector<int>{1, 2}));
}

// nmh changing the folder while it is open (removing, filing away,
// packing) makes it read its files again: the marks the user gave and did
// not save yet stay with their messages, and the user is told.  A save
// writes only the files of messages whose marks changed.
TEST_F(MhFolderTest, MarksOutlastNmhsChangesAndASaveWritesOnlyWhatChanged)
{
    // As the program runs: a save makes new messages unread.
    struct : RowHost {
        bool MarkNewAsUnread() override { return true; }
    } program;
    auto inodes = [&]() {
        std::map<std::string, ino_t> byId;
        for (int n = -20; n <= 20; ++n) {
            std::string file = folder + "/" + (n < 0 ? "," : "") + std::to_string(std::abs(n));
            struct stat status;
            std::string text = Read(file);
            size_t at = text.find("Message-ID: ");
            if (n != 0 && at != std::string::npos && stat(file.c_str(), &status) == 0)
                byId[text.substr(at, text.find('\n', at) - at)] = status.st_ino;
        }
        return byId;
    };
    const char* const changes[] = {"rmm +inbox 2", "refile -src +inbox 3 +other",
                                   "folder +inbox -pack"};
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        std::system(("rm -rf '" + folder + "' '" + Path("Mail/other") + "'").c_str());
        Inc(1, 8);
        std::map<std::string, ino_t> before = inodes();
        {
            // A first save with nothing changed writes no file.
            MhFolderC first(folder.c_str(), false);
            ASSERT_TRUE(first.Scan());
            ASSERT_TRUE(first.Save());
            EXPECT_EQ(inodes(), before);
        }
        MhFolderC f(folder.c_str(), false);
        ASSERT_TRUE(f.Scan());
        f.NewMail();
        f.FindMsg(6)->SetRead();
        f.FindMsg(7)->SetDeleted();
        Nmh("rmm +inbox 1");
        Nmh(change);
        reporter.Clear();
        f.NewMail();
        EXPECT_NE(reporter.AllText().find("keep your marks"), std::string::npos)
            << reporter.AllText();
        ASSERT_TRUE(f.Save());
        std::string subjects = Subjects();
        EXPECT_EQ(subjects.find("message 7\n"), std::string::npos) << subjects;
        EXPECT_NE(subjects.find("message 6\n"), std::string::npos) << subjects;
        std::string six = Nmh("show +inbox -noshowproc " +
                              subjects.substr(0, subjects.find(" message 6")).substr(
                                  subjects.rfind('\n', subjects.find(" message 6")) + 1));
        EXPECT_NE(six.find("Status: RO"), std::string::npos) << six;
        // Only message 6's file was written again.
        std::map<std::string, ino_t> after = inodes();
        for (const auto& [id, inode] : after) {
            if (id == "Message-ID: <6@example.org>")
                EXPECT_NE(inode, before[id]);
            else
                EXPECT_EQ(inode, before[id]) << id;
        }
    }
}

// A main window that is shown, mapped unless the test says otherwise, and
// records its message line and the rows it scrolls to.
class WindowHost : public RowHost {
public:
    bool MainWindowShown() override { return true; }
    bool MainWindowMapped() override { return mapped; }
    void MainWindowMessage(const char* text) override { lines.push_back(text); }
    void ScrollToMsgItem(VItemC* row) override { scrolledTo.push_back(ItemMsg(row)->Number()); }

    bool mapped = true;
    std::vector<std::string> lines;
    std::vector<int> scrolledTo;
};

TEST_F(MhFolderTest, FirstScanShowsProgressAndNewMailScrollsToTheNewRows)
{
    Inc(1, 2);
    WindowHost window;
    window.mapped = false;
    {
        MhFolderC iconified(folder.c_str(), false);
        ASSERT_TRUE(iconified.Scan());
    }
    EXPECT_EQ(window.lines, (std::vector<std::string>{" "}));

    window.mapped = true;
    window.lines.clear();
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    std::string progress = folder + " - Scanning messages: ";
    EXPECT_EQ(window.lines,
              (std::vector<std::string>{progress + "0", progress + "1", progress + "2", " "}));

    f.CreateIcon();
    f.Activate();
    ASSERT_TRUE(f.active);
    window.lines.clear();
    window.scrolledTo.clear();
    Inc(3, 5);
    EXPECT_TRUE(f.NewMail());
    // The last new row first, then the first one; no progress after the
    // first scan.
    EXPECT_EQ(window.scrolledTo, (std::vector<int>{5, 3}));
    EXPECT_EQ(window.lines, (std::vector<std::string>{" "}));
}

// Statuses not yet saved into the files live in the index file; the
// re-read of the first check must not throw them away.
TEST_F(MhFolderTest, FirstCheckKeepsStatusesFromTheIndex)
{
    Inc(1, 2);
    {
        MhFolderC f(folder.c_str(), false);
        ASSERT_TRUE(f.Scan());
        f.FindMsg(2)->SetRead();
        f.FindMsg(1)->SetDeleted();
    }
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    f.NewMail();
    EXPECT_FALSE(f.changedWhileAsleep);
    EXPECT_TRUE(f.FindMsg(2)->IsRead());
    EXPECT_TRUE(f.FindMsg(1)->IsDeleted());
    EXPECT_EQ(Read(folder + "/1"), Mail(1));
}

TEST_F(MhFolderTest, MailArrivingDuringASaveIsSeen)
{
    Inc(1, 2);
    MhFolderC f(folder.c_str(), false);
    f.NewMail();
    f.FindMsg(1)->SetRead();
    static std::string arrival;
    arrival = folder + "/3";
    SetReplaceStepHook([](const char*, const StringC&) {
        if (access(arrival.c_str(), F_OK) != 0)
            std::ofstream(arrival, std::ios::binary) << Mail(3);
    });
    bool saved = f.Save();
    SetReplaceStepHook(nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Numbers(f), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(f.FindMsg(1)->IsRead());
}

TEST_F(MhFolderTest, VanishedDirectoryIsSaidAndMadeAgain)
{
    Inc(1, 2);
    MhFolderC f(folder.c_str(), false);
    f.NewMail();
    ASSERT_EQ(f.MsgCount(), 2u);
    std::system(("rm -rf '" + folder + "'").c_str());
    reporter.Clear();
    EXPECT_FALSE(f.NewMail());
    EXPECT_NE(reporter.AllText().find("Mail folder " + folder +
                                      " has disappeared.\nThe last time we checked, it had a "
                                      "size of "),
              std::string::npos)
        << reporter.AllText();
    EXPECT_EQ(f.MsgCount(), 0u);
    EXPECT_TRUE(IsDir(folder.c_str()));
    Inc(3, 3);
    EXPECT_TRUE(f.NewMail());
    EXPECT_EQ(Numbers(f), (std::vector<int>{1}));
}

// Each Asleep answer of the host comes from the test.
class SleepyHost : public RowHost {
public:
    bool Asleep() override { return asleep; }
    bool asleep = false;
};

TEST_F(MhFolderTest, AsleepTheCheckOnlyNotesAndWakingReReads)
{
    Inc(1, 1);
    SleepyHost sleepy;
    sleepy.asleep = true;
    MhFolderC f(folder.c_str(), false);
    EXPECT_FALSE(f.NewMail());
    EXPECT_FALSE(f.scanned);
    Inc(2, 2);
    EXPECT_TRUE(f.NewMail());
    EXPECT_FALSE(f.scanned);
    sleepy.asleep = false;
    f.NewMail();
    EXPECT_EQ(Numbers(f), (std::vector<int>{1, 2}));
    EXPECT_FALSE(f.changedWhileAsleep);
}

// A set completed by the scan is stored through the append, which the scan
// must not take into its own list halfway: it is read when the scan ends.
TEST_F(MhFolderTest, MessageJoinedDuringTheScanIsReadAfterIt)
{
    mkdir(folder.c_str(), 0700);
    Write("Mail/inbox/1", Piece(1, 2));
    Write("Mail/inbox/2", Piece(2, 2));
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    ASSERT_EQ(Numbers(f), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(f.FindMsg(1)->IsDeleted());
    EXPECT_TRUE(f.FindMsg(2)->IsDeleted());
    EXPECT_NE(Read(folder + "/3").find("\n\nfirst part\nsecond part\n"), std::string::npos);
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(Numbers(f), (std::vector<int>{3}));
}

// A piece removed by a save leaves its unfinished set, which must not keep
// a pointer to the freed message.
TEST_F(MhFolderTest, SaveRemovesAPieceFromItsUnfinishedSet)
{
    mkdir(folder.c_str(), 0700);
    Write("Mail/inbox/1", Piece(1, 3));
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    ASSERT_EQ(PartialMsgDict()->Size(), 1u);
    f.FindMsg(1)->SetDeleted();
    ASSERT_TRUE(f.Save());
    PartialMsgC* set = *PartialMsgDict()->ValueAt(0);
    for (unsigned i = 0; i < set->pieces.Size(); ++i)
        EXPECT_EQ(set->pieces[i], nullptr);
    Write("Mail/inbox/2", Piece(2, 3));
    f.NewMail();
    EXPECT_EQ(Numbers(f), (std::vector<int>{2}));
}

// A save killed at any step leaves every message whole in its old or new
// form: nothing is removed before its replacement is in place.
TEST_F(MhFolderTest, KilledSaveLosesNothing)
{
    Inc(1, 3);
    std::string before = Subjects();
    for (int killAt = 1;; ++killAt) {
        pid_t pid = fork();
        if (pid == 0) {
            static int stepsLeft;
            stepsLeft = killAt;
            SetReplaceStepHook([](const char*, const StringC&) {
                if (--stepsLeft == 0)
                    raise(SIGKILL);
            });
            MhFolderC f(folder.c_str(), false);
            f.Scan();
            for (unsigned i = 0; i < f.MsgCount(); ++i)
                f.MsgAt(i)->SetRead();
            _exit(f.Save() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(Subjects(), before) << "killed at step " << killAt;
        for (int n = 1; n <= 3; ++n) {
            std::string text = Read(folder + "/" + std::to_string(n));
            EXPECT_NE(text.find("\n\nBody " + std::to_string(n) + "\n"), std::string::npos)
                << "message " << n << " killed at step " << killAt;
        }
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_GT(killAt, 3);
            break;
        }
    }
}

}  // namespace
