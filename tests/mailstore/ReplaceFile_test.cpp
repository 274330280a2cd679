#include "mailstore/ReplaceFile.h"

#include "foundation/FileUtils.h"
#include "mailstore/CopyBack.h"
#include "mailstore/CopyPlaces.h"
#include "mailstore/PartialCopies.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/ReplaceSteps.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Only the folder directory lacks space; every other place has plenty.
std::string fullDirectory;
bool FolderDiskFull(const char* path, unsigned long long* freeBytes)
{
    *freeBytes = std::string(path).rfind(fullDirectory, 0) == 0 ? 0 : 1ull << 40;
    return true;
}
bool EveryDiskFull(const char*, unsigned long long* freeBytes)
{
    *freeBytes = 10;
    return true;
}

ContentWriterT WriterOf(const std::string& content)
{
    return [content](FILE* out) {
        return std::fwrite(content.data(), 1, content.size(), out) == content.size();
    };
}

ino_t Inode(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

void Age(const std::string& path, time_t seconds)
{
    struct timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

const std::string mbox = "From a@example.org Mon Jan 25 10:00:00 1999\nSubject: one\n\nBody\n\n";

class ReplaceFileTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        mkdir(Path("folders").c_str(), 0700);
        mkdir(Path("home").c_str(), 0700);
        mkdir(Path("tmp").c_str(), 0700);
        setenv("HOME", Path("home").c_str(), 1);
        const char* tmpdir = std::getenv("TMPDIR");
        savedTmpdir = tmpdir ? tmpdir : "";
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        fullDirectory = Path("folders");
        folder = Write("folders/box", "old content\n");
        ReadCopyPlacesAgain();
        chmod(folder.c_str(), 0640);
    }
    void TearDown() override
    {
        SetFreeSpaceQuery(nullptr);
        SetReplaceStepHook(nullptr);
        if (savedTmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", savedTmpdir.c_str(), 1);
        StoreFiles::TearDown();
    }
    bool HomeIsEmpty() const
    {
        return std::system(("test -z \"$(ls -A '" + Path("home") + "')\"").c_str()) == 0;
    }
    std::string folder;
    std::string savedTmpdir;
};

TEST_F(ReplaceFileTest, ReplacesBesideOrThroughACopyKeepingTheMode)
{
    for (bool diskFull : {false, true}) {
        SCOPED_TRACE(diskFull ? "disk full" : "room beside");
        SetFreeSpaceQuery(diskFull ? FolderDiskFull : nullptr);
        folder = Write("folders/box", "an old content that is longer than the new one\n");
        chmod(folder.c_str(), 0640);
        // A stale save file that someone made a link to another file.
        std::string victim = Write("victim", "keep me");
        unlink((folder + ".qrv-sav").c_str());
        ASSERT_EQ(symlink(victim.c_str(), (folder + ".qrv-sav").c_str()), 0);
        ino_t before = Inode(folder);

        ReplaceResultT result = ReplaceFile(StringC(folder.c_str()), 12, WriterOf("new content\n"));
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.stage, ReplaceStage::Done);
        EXPECT_TRUE(result.replaced);
        EXPECT_EQ(result.copiedBack, diskFull);
        EXPECT_EQ(Read(folder), "new content\n");
        EXPECT_EQ(Read(victim), "keep me");
        struct stat status;
        ASSERT_EQ(stat(folder.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        // In place through the copy; a new file by rename beside.
        EXPECT_EQ(Inode(folder) == before, diskFull);
        EXPECT_EQ(Exists(folder + ".qrv-sav"), diskFull);
        EXPECT_TRUE(HomeIsEmpty());
    }
}

TEST_F(ReplaceFileTest, LinkedFolderIsReplacedWhereTheLinkPoints)
{
    for (bool diskFull : {false, true}) {
        SCOPED_TRACE(diskFull ? "disk full" : "room beside");
        SetFreeSpaceQuery(diskFull ? FolderDiskFull : nullptr);
        std::string link = Path("link");
        unlink(link.c_str());
        ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);
        std::string content = diskFull ? "through a copy\n" : "beside\n";
        ReplaceResultT result = ReplaceFile(StringC(link.c_str()), 20, WriterOf(content));
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(Str(result.target), folder);
        struct stat status;
        ASSERT_EQ(lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        EXPECT_EQ(Read(folder), content);
    }
    // A link that leads nowhere is not replaced by a file.
    std::string dangling = Path("dangling");
    ASSERT_EQ(symlink(Path("nowhere/box").c_str(), dangling.c_str()), 0);
    ReplaceResultT result = ReplaceFile(StringC(dangling.c_str()), 5, WriterOf("lost\n"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.stage, ReplaceStage::Resolve);
    struct stat status;
    ASSERT_EQ(lstat(dangling.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// A file that must be the user's own is written through no link, one
// that leads to a file or one that leads nowhere.
TEST_F(ReplaceFileTest, LinkRefusedWhereTheTargetMustBeTheFileItself)
{
    std::string link = Path("link");
    for (const std::string& to : {folder, Path("nowhere")}) {
        SCOPED_TRACE(to);
        unlink(link.c_str());
        ASSERT_EQ(symlink(to.c_str(), link.c_str()), 0);
        ReplaceResultT result =
            ReplaceWithText(StringC(link.c_str()), "new\n", LinkedTarget::Refuse);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.replaced);
        EXPECT_EQ(result.stage, ReplaceStage::Resolve);
        EXPECT_EQ(result.error, ELOOP);
        struct stat status;
        ASSERT_EQ(lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        EXPECT_EQ(Read(folder), "old content\n");
        EXPECT_FALSE(Exists(Path("nowhere")));
        EXPECT_FALSE(Exists(link + ".qrv-sav"));
    }
}

TEST_F(ReplaceFileTest, FailuresLeaveTheTargetOrNameACompleteCopy)
{
    // The writer fails: nothing changes and nothing is left.
    ReplaceResultT result = ReplaceFile(StringC(folder.c_str()), 5, [](FILE* out) {
        std::fputs("half", out);
        errno = EIO;
        return false;
    });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.stage, ReplaceStage::Write);
    EXPECT_EQ(result.error, EIO);
    EXPECT_EQ(Read(folder), "old content\n");
    EXPECT_FALSE(Exists(folder + ".qrv-sav"));
    EXPECT_EQ(result.copyName.length, 0u);

    // No place has room.
    SetFreeSpaceQuery(EveryDiskFull);
    result = ReplaceFile(StringC(folder.c_str()), 100, WriterOf(std::string(100, 'x')));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.stage, ReplaceStage::NoSpace);
    EXPECT_EQ(Read(folder), "old content\n");
    EXPECT_TRUE(HomeIsEmpty());

    // Copying back breaks off (the file size limit stands in for a failing
    // disk): the complete copy is kept and named.
    SetFreeSpaceQuery(FolderDiskFull);
    std::string fresh(200000, 'n');
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_IGN);
    SetReplaceStepHook([](const char* step, const StringC&) {
        if (std::string(step) == "copy written") {
            struct rlimit small = {4096, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &small);
        }
    });
    result = ReplaceFile(StringC(folder.c_str()), fresh.size(), WriterOf(fresh));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.stage, ReplaceStage::CopyBack);
    EXPECT_EQ(result.error, EFBIG);
    ASSERT_GT(result.copyName.length, 0u);
    EXPECT_EQ(Str(result.copyName).rfind(Path("home/save.box."), 0), 0u);
    EXPECT_EQ(Read(Str(result.copyName)), fresh);
}

// What a replacement through a copy leaves is found for its folder (also
// through a link to it) and for no other, not even another folder of the
// same base name: the user's own non-empty files named for its full path,
// in the home and the temporary directory, newest first.  Copies named the
// older way, by the base name alone, are found apart, for every folder of
// that base name.
TEST_F(ReplaceFileTest, LeftoverCopiesAreFoundForTheirFolderNewestFirst)
{
    mkdir(Path("elsewhere").c_str(), 0700);
    std::string twin = Write("elsewhere/box", "another box\n");
    const std::string own = Str(BaseName(CopyNamePrefix(StringC(folder.c_str()))));
    const std::string twins = Str(BaseName(CopyNamePrefix(StringC(twin.c_str()))));
    ASSERT_NE(own, twins);
    enum Kind { Own, Twins, Older, None };
    struct Planted {
        std::string name;
        const char* content;
        Kind kind;
    };
    // Oldest first.
    const Planted planted[] = {
        {"home/" + own + "Aa0001", "oldest\n", Own},
        {"tmp/" + own + "Bb0002", "in the temporary directory\n", Own},
        {"home/save.box.Cc0003", "named the older way\n", Older},
        {"home/" + twins + "Dd0004", "the other box's\n", Twins},
        {"home/" + own + "Ee0005", "newest\n", Own},
        {"home/" + own + "Ff0006", "", None},  // named, never filled
        {"home/save.box.old.Gg0007", "box.old's\n", None},
        {"home/" + own + "Hh00088", "no unique part\n", None},
        {"home/save.Ii0009", "not yet complete, named the older way\n", None},
        {"home/" + Str(PartialCopyPrefix(getpid())) + "Kk0011", "not yet complete\n", None},
        {"folders/" + own + "Jj0010", "elsewhere\n", None},
    };
    std::vector<std::string> expected[3];
    for (size_t i = 0; i < sizeof planted / sizeof planted[0]; ++i) {
        std::string path = Write(planted[i].name, planted[i].content);
        struct timespec times[2] = {{1700000000 + static_cast<time_t>(i), 0},
                                    {1700000000 + static_cast<time_t>(i), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        if (planted[i].kind != None)
            expected[planted[i].kind].insert(expected[planted[i].kind].begin(), path);
    }
    ASSERT_EQ(
        symlink(Path("home/" + own + "Aa0001").c_str(), Path("home/" + own + "Ln0011").c_str()), 0);
    mkdir(Path("home/" + own + "Dr0012").c_str(), 0700);
    std::string link = Path("link");
    ASSERT_EQ(symlink(folder.c_str(), link.c_str()), 0);

    auto names = [](const StringListC& copies) {
        std::vector<std::string> found;
        for (unsigned i = 0; i < copies.Size(); ++i)
            found.push_back(Str(*copies[i]));
        return found;
    };
    for (const std::string& name : {folder, link}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(names(LeftoverCopies(StringC(name.c_str()))), expected[Own]);
        EXPECT_EQ(names(OlderLeftoverCopies(StringC(name.c_str()))), expected[Older]);
    }
    EXPECT_EQ(names(LeftoverCopies(StringC(twin.c_str()))), expected[Twins]);
    EXPECT_EQ(names(OlderLeftoverCopies(StringC(twin.c_str()))), expected[Older]);
    EXPECT_EQ(LeftoverCopies(StringC(Path("folders/other").c_str())).Size(), 0u);

    // The longest base name still leaves room for its copy's name.
    SetFreeSpaceQuery(FolderDiskFull);
    std::string longest = Write("folders/" + std::string(NAME_MAX, 'l'), "old\n");
    bool copyFound = false;
    SetReplaceStepHook([&](const char* step, const StringC& copy) {
        if (std::string(step) != "copy back")
            return;
        StringListC copies = LeftoverCopies(StringC(longest.c_str()));
        copyFound = copies.Size() == 1 && Str(*copies[0]) == Str(copy);
    });
    ReplaceResultT result = ReplaceFile(StringC(longest.c_str()), 4, WriterOf("new\n"));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(copyFound);
    EXPECT_EQ(Read(longest), "new\n");
}

// A save through a copy killed while it writes its partial copy, as a
// kill -9 leaves it; returns the copy's path and the dead writer's id.
std::string KilledWhileWritingItsCopy(const std::string& folder, const std::string& place,
                                      pid_t& writer)
{
    writer = fork();
    if (writer == 0) {
        SetReplaceStepHook([](const char* step, const StringC&) {
            if (std::string(step) == "copy open")
                raise(SIGKILL);
        });
        ReplaceFile(StringC(folder.c_str()), 100000, WriterOf(std::string(100000, 'n')));
        _exit(1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFSIGNALED(status));
    std::string prefix = Str(PartialCopyPrefix(writer));
    std::string found = CommandOutput("ls -A " + ShellWord(place) + " | grep -F -- " +
                                      ShellWord(prefix));
    EXPECT_EQ(found.size(), prefix.size() + 6 + 1) << found;
    EXPECT_EQ(found.rfind(prefix, 0), 0u) << found;
    return place + "/" + found.substr(0, found.size() - 1);
}

// The partial copy of a save that died while writing it is removed, by the
// clean-up and by the first folder opening of the next start; one whose
// writer runs, one someone holds locked, one from another host that
// changed lately, and every complete copy stay.
TEST_F(ReplaceFileTest, PartialCopiesOfDeadSavesAreRemoved)
{
    SetFreeSpaceQuery(FolderDiskFull);
    Write("folders/box", mbox);
    pid_t dead = 0;
    std::string killed = KilledWhileWritingItsCopy(folder, Path("home"), dead);
    const std::string ours = Str(PartialCopyPrefix(getpid()));
    const std::string deads = Str(PartialCopyPrefix(dead));
    const std::string elsewhere = ".quorvel-partial.elsewhere.invalid.4242.";
    const std::string own = Str(BaseName(CopyNamePrefix(StringC(folder.c_str()))));
    struct Planted {
        std::string name;
        bool old, locked, removed;
    } planted[] = {
        {killed.substr(dir.size() + 1), false, false, true},
        {"tmp/" + deads + "Aa0001", false, false, true},
        {"home/" + ours + "Bb0002", true, false, false},
        {"home/" + deads + "Cc0003", true, true, false},
        {"home/" + elsewhere + "Dd0004", true, false, true},
        {"home/" + elsewhere + "Ee0005", false, false, false},
        {"home/" + elsewhere + "Ff0006", true, true, false},
        {"home/.quorvel-partial.elsewhere.invalid.x42.Gg0007", true, false, false},
        {"home/" + own + "Hh0008", true, false, false},
    };
    std::vector<int> held;
    for (const Planted& p : planted) {
        std::string path = Path(p.name);
        if (!Exists(path))
            Write(p.name, "partial\n");
        if (p.old)
            Age(path, 120);
        if (p.locked) {
            int fd = open(path.c_str(), O_RDWR);
            struct flock whole = {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &whole), 0);
            held.push_back(fd);
        }
    }
    EXPECT_EQ(RemoveDeadPartialCopies(), 3);
    for (const Planted& p : planted)
        EXPECT_EQ(Exists(Path(p.name)), !p.removed) << p.name;

    killed = KilledWhileWritingItsCopy(folder, Path("home"), dead);
    ReadCopyPlacesAgain();
    {
        CapturingReporter reports;
        UnixFolderC opened(folder.c_str(), false);
        EXPECT_TRUE(opened.opened) << reports.AllText();
    }
    EXPECT_FALSE(Exists(killed));
    for (const Planted& p : planted)
        EXPECT_EQ(Exists(Path(p.name)), !p.removed) << p.name;
    for (int fd : held)
        close(fd);
    EXPECT_EQ(Read(folder), mbox);
}

// Killed between the cut and the mark, a copy back leaves the record of
// the cut beside its copy: a file of the user's own that tells whether the
// target was cut, for that copy alone (not for another file given its name
// later, nor when another user owns it), until it is forgotten.
TEST_F(ReplaceFileTest, RecordOfTheCutBesideTheCopy)
{
    SetFreeSpaceQuery(FolderDiskFull);
    const std::string old(5000, 'o');
    Write("folders/box", old);
    pid_t pid = fork();
    if (pid == 0) {
        SetReplaceStepHook([](const char* step, const StringC&) {
            if (std::string(step) == "cut")
                raise(SIGKILL);
        });
        ReplaceFile(StringC(folder.c_str()), 3000, WriterOf(std::string(3000, 'n')));
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ReadCopyPlacesAgain();
    StringListC copies = LeftoverCopies(StringC(folder.c_str()));
    ASSERT_EQ(copies.Size(), 1u);
    const StringC copy = *copies[0];
    const StringC target(folder.c_str());
    // Named as the copy's name ends: the digits that tell the folder, the
    // unique part.
    const std::string copyName = Str(BaseName(copy));
    const std::string recordPath = Path("home/.quorvel-cut." +
                                        copyName.substr(copyName.size() - 16 - 1 - 6));
    ASSERT_TRUE(Exists(recordPath)) << CommandOutput("ls -A " + ShellWord(Path("home")));
    EXPECT_EQ(Read(folder).size(), 3000u);
    EXPECT_TRUE(CopyBackBegun(copy, target));

    if (geteuid() == 0) {
        ASSERT_EQ(chown(recordPath.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(CopyBackBegun(copy, target)) << "another user's record was taken";
        ASSERT_EQ(chown(recordPath.c_str(), 0, 0), 0);
        EXPECT_TRUE(CopyBackBegun(copy, target));
    }
    // Made while the copy still exists, so that it cannot take its inode.
    std::string other = Write("home/other", Read(Str(copy)));
    ASSERT_EQ(rename(other.c_str(), copy.data), 0);
    EXPECT_FALSE(CopyBackBegun(copy, target)) << "an earlier copy's record was taken";

    ForgetCutRecord(copy);
    EXPECT_FALSE(Exists(recordPath));
}

// A copy that an older version left keeps the record of the cut in an
// extended attribute: it is still read, and forgotten.
TEST_F(ReplaceFileTest, RecordOfTheCutAnOlderVersionKept)
{
    const std::string own = Str(BaseName(CopyNamePrefix(StringC(folder.c_str()))));
    const StringC copy(Write("home/" + own + "Ab12Cd", "new\n").c_str());
    const std::string old = "old content\n";
    const std::string value = std::to_string(old.size()) + " " + old;
    if (setxattr(copy.data, "user.quorvel.cut", value.data(), value.size(), 0) != 0)
        GTEST_SKIP() << "no user extended attributes here: " << std::strerror(errno);
    const std::string appended = "From late@example.org Mon Jan 25 10:00:00 1999\n\nlate\n";
    struct {
        std::string now;
        bool cut;
    } cases[] = {{old.substr(0, 4) + appended, true}, {old + appended, false}};
    for (const auto& c : cases) {
        Write("folders/box", c.now);
        EXPECT_EQ(CopyBackBegun(copy, StringC(folder.c_str())), c.cut) << c.now;
    }
    ForgetCutRecord(copy);
    Write("folders/box", cases[0].now);
    EXPECT_FALSE(CopyBackBegun(copy, StringC(folder.c_str())));
}

// Files of the user's own whose names only look like those of a save's
// copies, however old, are left alone by folder openings and the clean-up.
TEST_F(ReplaceFileTest, UsersFilesNamedLikePartialCopiesAreKept)
{
    const char* const names[] = {"save.tar.gz", "save.drafts", "save.backup", "save.Ab12Cd"};
    std::vector<std::string> planted;
    for (const char* place : {"home/", "tmp/"}) {
        for (const char* name : names) {
            planted.push_back(Write(place + std::string(name), "the user's own\n"));
            Age(planted.back(), 3600);
        }
    }
    Write("folders/box", mbox);
    {
        CapturingReporter reports;
        UnixFolderC opened(folder.c_str(), false);
        EXPECT_TRUE(opened.opened) << reports.AllText();
        EXPECT_EQ(reports.AllText(), "");
    }
    EXPECT_EQ(RemoveDeadPartialCopies(), 0);
    for (const std::string& path : planted)
        EXPECT_EQ(Read(path), "the user's own\n") << path;
}

// How often each directory watched is opened meanwhile, by its name.
class DirectoryOpens {
public:
    explicit DirectoryOpens(const std::vector<std::string>& directories)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const std::string& directory : directories)
            watched[inotify_add_watch(fd, directory.c_str(), IN_OPEN | IN_ONLYDIR)] = directory;
    }
    ~DirectoryOpens() { close(fd); }
    std::map<std::string, int> Count()
    {
        std::map<std::string, int> opens;
        alignas(struct inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                auto* event = reinterpret_cast<struct inotify_event*>(at);
                // The directory itself, not a file in it.
                if (event->len == 0 && (event->mask & IN_ISDIR))
                    ++opens[watched[event->wd]];
                at += sizeof(struct inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int fd;
    std::map<int, std::string> watched;
};

// The places a copy is written are read once, when the first folder
// opens, not again for every folder opened after it.
TEST_F(ReplaceFileTest, CopyPlacesAreReadOnceForManyOpenings)
{
    std::string other = Write("folders/other", mbox);
    Write("folders/box", mbox);
    DirectoryOpens opens({Path("home"), Path("tmp")});
    CapturingReporter reports;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& name : {folder, other}) {
            UnixFolderC opened(name.c_str(), false);
            EXPECT_TRUE(opened.opened) << reports.AllText();
        }
    }
    const std::map<std::string, int> once = {{Path("home"), 1}, {Path("tmp"), 1}};
    EXPECT_EQ(opens.Count(), once);
}

// A replacement killed at any instant leaves the old or the new content
// complete in the target, or a complete copy whose name was given out.
class ReplaceCrashTest : public ReplaceFileTest {
protected:
    enum Outcome { Finished, Killed };

    // Runs a replacement in a child that kills itself at its killAt-th step
    // (each step of the replacement and each piece the writer writes), or
    // that the parent kills after killAfterMicros; returns what happened
    // and the last complete copy named.
    Outcome Run(const std::string& fresh, int killAt, int killAfterMicros, std::string& named)
    {
        int names[2];
        EXPECT_EQ(pipe(names), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(names[0]);
            static int stepsLeft;
            static int namesFd;
            stepsLeft = killAt;
            namesFd = names[1];
            static auto point = [](const StringC& copy) {
                if (copy.length > 0) {
                    std::string line = Str(copy) + "\n";
                    if (write(namesFd, line.data(), line.size()) < 0)
                        _exit(3);
                }
                if (--stepsLeft == 0)
                    raise(SIGKILL);
            };
            SetReplaceStepHook([](const char*, const StringC& copy) { point(copy); });
            ReplaceResultT result = ReplaceFile(
                StringC(folder.c_str()), fresh.size(), [&](FILE* out) {
                    for (size_t at = 0; at < fresh.size(); at += 65536) {
                        point(StringC());
                        size_t n = std::min<size_t>(65536, fresh.size() - at);
                        if (std::fwrite(fresh.data() + at, 1, n, out) != n)
                            return false;
                    }
                    return true;
                });
            _exit(result.ok ? 0 : 1);
        }
        close(names[1]);
        if (killAfterMicros >= 0) {
            usleep(killAfterMicros);
            kill(pid, SIGKILL);
        }
        std::string all;
        char buffer[512];
        ssize_t got;
        while ((got = read(names[0], buffer, sizeof buffer)) > 0)
            all.append(buffer, got);
        close(names[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        named.clear();
        size_t end = all.rfind('\n');
        if (end != std::string::npos) {
            size_t start = all.rfind('\n', end - 1);
            named = all.substr(start == std::string::npos ? 0 : start + 1,
                               end - (start == std::string::npos ? 0 : start + 1));
        }
        if (WIFSIGNALED(status))
            return Killed;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return Finished;
    }

    // Beside the folder the rename is the one moment of change, so the
    // folder itself is always whole; only a copy back may leave it mixed.
    // Every copy found for the folder afterwards is whole (and is removed
    // for the next run); a mixed folder's copy is among them.
    void ExpectNothingLost(const std::string& old, const std::string& fresh,
                           const std::string& named, bool copyBack)
    {
        ReadCopyPlacesAgain();
        StringListC copies = LeftoverCopies(StringC(folder.c_str()));
        bool namedFound = false;
        for (unsigned i = 0; i < copies.Size(); ++i) {
            std::string copy = Str(*copies[i]);
            EXPECT_TRUE(Read(copy) == fresh) << "a copy found is not whole: " << copy;
            namedFound = namedFound || copy == named;
        }
        std::string now = Read(folder);
        if (now != old && now != fresh) {
            EXPECT_TRUE(copyBack) << "the folder is neither old nor new";
            EXPECT_FALSE(named.empty()) << "the folder is mixed and no copy was named";
            EXPECT_TRUE(Read(named) == fresh) << "the named copy is not whole: " << named;
            EXPECT_TRUE(namedFound) << "the named copy is not found: " << named;
        }
        for (unsigned i = 0; i < copies.Size(); ++i)
            unlink(copies[i]->data);
    }
};

TEST_F(ReplaceCrashTest, KilledAtEveryStepLosesNothing)
{
    struct Case {
        bool diskFull;
        size_t oldSize, freshSize;
    };
    const Case cases[] = {{false, 300000, 200000}, {true, 300000, 200000}, {true, 100000, 250000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.diskFull << " " << c.oldSize << "->" << c.freshSize);
        SetFreeSpaceQuery(c.diskFull ? FolderDiskFull : nullptr);
        const std::string old(c.oldSize, 'o'), fresh(c.freshSize, 'f');
        std::string named;
        int killAt = 1;
        for (;; ++killAt) {
            Write("folders/box", old);
            if (Run(fresh, killAt, -1, named) == Finished)
                break;
            ExpectNothingLost(old, fresh, named, c.diskFull);
        }
        EXPECT_EQ(Read(folder), fresh);
        ReadCopyPlacesAgain();
        EXPECT_EQ(LeftoverCopies(StringC(folder.c_str())).Size(), 0u);
        // Every step and piece was a kill point before the run got through.
        EXPECT_GT(killAt, static_cast<int>(c.freshSize / 65536) + 3);
    }
}

TEST_F(ReplaceCrashTest, KilledAtRandomInstantsLosesNothing)
{
    SetFreeSpaceQuery(FolderDiskFull);
    const std::string old(4000000, 'o'), fresh(3000000, 'f');
    std::mt19937 random(12);
    std::uniform_int_distribution<int> delay(0, 40000);
    for (int run = 0; run < 25; ++run) {
        Write("folders/box", old);
        std::string named;
        Run(fresh, -1, delay(random), named);
        ExpectNothingLost(old, fresh, named, true);
    }
}

}  // namespace
