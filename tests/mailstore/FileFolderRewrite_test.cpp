// A folder file that another program rewrites in place while the folder is
// open (mutt syncing flags or marking messages old, a header grown, a
// second process of the store saving the same in-box), and that then grows:
// the folder does not take the file as merely grown.  It reads it again,
// keeps the user's marks on the messages it finds again, says so and saves
// nothing until the user saves again; a save whose kept message no longer
// begins where it was read stops with the file untouched.  Python's
// mailbox module then finds every message once, with its body unchanged.
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MailboxFiles.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MuttCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mailbox;

namespace {

const int count = 200;
const size_t bodySize = 300;

MsgC* MsgWithId(FolderC& folder, const std::string& id)
{
    for (unsigned i = 0; i < folder.MsgCount(); ++i) {
        if (Str(folder.MsgAt(i)->Id()) == id)
            return folder.MsgAt(i);
    }
    return nullptr;
}

// The lines of one census that the other lacks, a few of each, or "" when
// they agree.
std::string CensusDifference(const std::string& got, const std::string& want)
{
    auto lines = [](const std::string& text) {
        std::set<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            all.insert(line);
        return all;
    };
    std::set<std::string> a = lines(got), b = lines(want);
    std::string out;
    int shown = 0;
    for (const std::string& line : a) {
        if (!b.count(line) && shown++ < 5)
            out += "unexpected: " + line + "\n";
    }
    for (const std::string& line : b) {
        if (!a.count(line) && shown++ < 10)
            out += "missing: " + line + "\n";
    }
    return out;
}

class FileFolderRewriteTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        Begin("only");
    }

    // Each case in a directory of its own, with an in-box of the messages
    // numbered kept.
    void Begin(const std::string& name)
    {
        place = name;
        mkdir(Path(place).c_str(), 0700);
        host.home = Path(place);
        host.spool = Path(place + "/inbox");
        std::string box;
        for (int n = 1; n <= count; ++n)
            box += NumberedMessage("kept", n, bodySize);
        Write(place + "/inbox", box);
    }

    // The messages numbered kept, without those listed as gone, and the
    // arrivals after them, as a census of what a folder should hold.
    std::string ExpectedCensus(const std::vector<int>& gone, int arrived)
    {
        std::string box;
        for (int n = 1; n <= count; ++n) {
            if (std::find(gone.begin(), gone.end(), n) == gone.end())
                box += NumberedMessage("kept", n, bodySize);
        }
        for (int n = 1; n <= arrived; ++n)
            box += NumberedMessage("arrived", n, bodySize);
        return PythonCensus(Write(place + "/expected", box));
    }

    void Arrive(int n)
    {
        std::ofstream(host.spool, std::ios::app | std::ios::binary)
            << NumberedMessage("arrived", n, bodySize);
    }

    // Each message's Status header, by id.
    std::map<std::string, std::string> Statuses()
    {
        std::map<std::string, std::string> found;
        for (const StoredMsg& msg : SplitUnix(Read(host.spool)))
            found[msg.id] = HeaderValue(msg.headers, "Status");
        return found;
    }

    // The save after a change the folder could not follow saves nothing and
    // says why; the next one saves.
    void SaveTwice(UnixFolderC& folder)
    {
        std::string before = Read(host.spool);
        reports.Clear();
        EXPECT_FALSE(folder.Save());
        EXPECT_NE(reports.AllText().find("was changed by another program"), std::string::npos)
            << reports.AllText();
        EXPECT_TRUE(Read(host.spool) == before);
        reports.Clear();
        EXPECT_TRUE(folder.Save()) << reports.AllText();
    }

    std::string place;
    RowHost host;
    CapturingReporter reports;
};

TEST_F(FileFolderRewriteTest, MuttsRewriteThenGrowthIsReadAgainWithTheMarksKept)
{
    struct {
        const char* what;
        const char* commands;
        const char* keys;
    } const cases[] = {
        {"flagged", "set move=no mark_old=no",
         "<flag-message><next-entry><next-entry><flag-message><sync-mailbox><quit>"},
        {"marked-old", "set move=no mark_old=yes", "<quit>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(c.what);
        UnixFolderC folder(host.spool.c_str(), false);
        ASSERT_TRUE(folder.Scan());
        ASSERT_EQ(folder.MsgCount(), static_cast<unsigned>(count));
        folder.MsgAt(6)->SetRead();
        std::string before = Read(host.spool);
        if (!MuttPush(Path(place), host.spool, "", c.commands, c.keys))
            GTEST_SKIP() << "mutt or script is not installed";
        ASSERT_NE(Read(host.spool), before) << "mutt did not rewrite the folder";
        Arrive(1);
        folder.MsgAt(4)->SetDeleted();
        SaveTwice(folder);
        EXPECT_EQ(CensusDifference(PythonCensus(host.spool), ExpectedCensus({5}, 1)), "");
        EXPECT_EQ(Statuses()[NumberedId("kept", 7)], "RO");
        EXPECT_EQ(folder.MsgCount(), static_cast<unsigned>(count));
    }
}

// Another program adds 20 bytes to one header of a message in place, and
// mail arrives: whether a new-mail check or the save notices it first, the
// folder reads the file again.  The header may lie past the bytes a
// message's sample covers, in the last message.
TEST_F(FileFolderRewriteTest, AHeaderGrownInPlaceIsNoGrowthOfTheFile)
{
    struct {
        int message;
        bool checkFirst;
    } const cases[] = {{3, false}, {3, true}, {count, false}, {count, true}};
    for (const auto& c : cases) {
        std::string what = "message " + std::to_string(c.message) + (c.checkFirst ? ", checked" : "");
        SCOPED_TRACE(what);
        Begin(std::to_string(c.message) + (c.checkFirst ? "c" : ""));
        std::string box = Read(host.spool);
        // The last message has a long header block, grown at its end.
        std::string id = NumberedId("kept", c.message);
        size_t idAt = box.find("Message-ID: " + id);
        std::string padding = "X-Padding: " + std::string(300, 'p') + "\n";
        box.insert(box.find('\n', idAt) + 1, padding);
        Write(place + "/inbox", box);
        UnixFolderC folder(host.spool.c_str(), false);
        ASSERT_TRUE(folder.Scan());
        size_t at = box.find("X-Padding: ", box.find("Message-ID: " + id));
        box.insert(at + padding.size() - 1, std::string(20, 'g'));
        std::ofstream(host.spool, std::ios::binary) << box;
        Arrive(1);
        MsgWithId(folder, NumberedId("kept", 2))->SetDeleted();
        MsgWithId(folder, NumberedId("kept", 9))->SetRead();
        if (c.checkFirst) {
            reports.Clear();
            folder.NewMail();
            EXPECT_NE(reports.AllText().find("was changed by another program"),
                      std::string::npos)
                << reports.AllText();
            EXPECT_TRUE(folder.Save()) << reports.AllText();
        } else {
            SaveTwice(folder);
        }
        std::vector<StoredMsg> stored = SplitUnix(Read(host.spool));
        ASSERT_EQ(stored.size(), static_cast<size_t>(count));
        EXPECT_NE(stored[c.message - 2].headers.find(std::string(20, 'g')), std::string::npos);
        EXPECT_EQ(Statuses()[NumberedId("kept", 9)], "RO");
        // The grown message's body is the same; only its header changed.
        EXPECT_EQ(CensusDifference(PythonCensus(host.spool), ExpectedCensus({2}, 1)), "");
    }
}

// The file keeps its size and its time but no longer holds a message where
// it was read (one header longer, a body of another message as much
// shorter): the save stops before it replaces anything.
TEST_F(FileFolderRewriteTest, ASaveStopsWhereAKeptMessageNoLongerBegins)
{
    UnixFolderC folder(host.spool.c_str(), false);
    ASSERT_TRUE(folder.Scan());
    struct stat read;
    ASSERT_EQ(stat(host.spool.c_str(), &read), 0);
    std::string box = Read(host.spool);
    size_t subject = box.find("Subject: kept 10\n");
    box.insert(subject + 9, std::string(20, 's'));
    size_t body = box.find("line of kept 12 ");
    box.erase(body, 20);
    std::ofstream(host.spool, std::ios::binary) << box;
    struct timespec times[2] = {read.st_atim, read.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, host.spool.c_str(), times, 0), 0);
    folder.MsgAt(2)->SetDeleted();
    reports.Clear();
    EXPECT_FALSE(folder.Save());
    EXPECT_NE(reports.AllText().find("Could not save folder: "), std::string::npos)
        << reports.AllText();
    EXPECT_TRUE(Read(host.spool) == box);
    // Read again, with the deletion kept: the next save writes what the
    // file holds now.
    reports.Clear();
    EXPECT_TRUE(folder.Save()) << reports.AllText();
    std::vector<StoredMsg> stored = SplitUnix(Read(host.spool));
    ASSERT_EQ(stored.size(), static_cast<size_t>(count - 1));
    EXPECT_NE(stored[8].headers.find("Subject: " + std::string(20, 's') + "kept 10"),
              std::string::npos);
    EXPECT_EQ(stored[10].body, NumberedBody("kept", 12, bodySize).erase(0, 20));
}

// Another program lengthens a header of one message past the bytes its
// sample covers and shortens the message's body by as much, keeping the
// file's size and times: every message still begins where it was read,
// but the header block no longer ends where it did.  The save stops before
// it replaces anything; the next one writes the block and the body as they
// stand now, neither running into the other.
TEST_F(FileFolderRewriteTest, ASaveStopsWhereAKeptHeaderBlockNoLongerEnds)
{
    std::string box = Read(host.spool);
    size_t idAt = box.find("Message-ID: " + NumberedId("kept", 10));
    std::string padding = "X-Padding: " + std::string(300, 'p') + "\n";
    box.insert(box.find('\n', idAt) + 1, padding);
    Write(place + "/inbox", box);
    UnixFolderC folder(host.spool.c_str(), false);
    ASSERT_TRUE(folder.Scan());
    struct stat read;
    ASSERT_EQ(stat(host.spool.c_str(), &read), 0);
    box.insert(box.find("X-Padding: ") + padding.size() - 1, std::string(20, 'g'));
    box.erase(box.find("line of kept 10 "), 20);
    std::ofstream(host.spool, std::ios::binary) << box;
    struct timespec times[2] = {read.st_atim, read.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, host.spool.c_str(), times, 0), 0);
    folder.MsgAt(2)->SetDeleted();
    reports.Clear();
    EXPECT_FALSE(folder.Save());
    EXPECT_NE(reports.AllText().find("Could not save folder: "), std::string::npos)
        << reports.AllText();
    EXPECT_TRUE(Read(host.spool) == box);
    reports.Clear();
    EXPECT_TRUE(folder.Save()) << reports.AllText();
    std::vector<StoredMsg> stored = SplitUnix(Read(host.spool));
    ASSERT_EQ(stored.size(), static_cast<size_t>(count - 1));
    EXPECT_NE(stored[8].headers.find(std::string(300, 'p') + std::string(20, 'g') + "\n"),
              std::string::npos)
        << stored[8].headers;
    EXPECT_EQ(stored[8].body, NumberedBody("kept", 10, bodySize).erase(0, 20));
}

// Another program changes the file in place without changing its size, and
// mail arrives: a body line of message 10 turned into a separator line, or
// a header of message 10 grown by as many bytes as the body of message 12
// lost (messages 11 and 12 moved).  The check that finds the arrival need
// not notice, but no message is shown from bytes that moved: the message
// about to be shown is found changed, and the next check reads the folder
// again.  The folder then holds as many messages as Python's mailbox module
// finds, and shows each message as the file holds it now.
TEST_F(FileFolderRewriteTest, AMessageFoundChangedAsItIsShownIsReadAgain)
{
    const std::string separator = "From other@example.org Mon Dec 14 10:00:00 2026\n";
    struct {
        const char* what;
        int shown;
    } const cases[] = {{"a body line made a separator", 10}, {"messages moved", 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(std::string("shown") + std::to_string(c.shown));
        UnixFolderC folder(host.spool.c_str(), false);
        ASSERT_TRUE(folder.Scan());
        std::string box = Read(host.spool);
        std::string body = NumberedBody("kept", c.shown, bodySize);
        if (c.shown == 10) {
            // Whole lines from the third on, as many bytes as the separator
            // line and a line of x's after it.
            size_t at = box.find("line of kept 10 2\n");
            size_t end = box.find('\n', at + separator.size()) + 1;
            box.replace(at, end - at,
                        separator + std::string(end - at - separator.size() - 1, 'x') + "\n");
            body = body.substr(0, body.find("line of kept 10 2\n"));
        } else {
            box.insert(box.find("Subject: kept 10\n") + 9, std::string(20, 's'));
            box.erase(box.find("line of kept 12 "), 20);
        }
        std::ofstream(host.spool, std::ios::binary) << box;
        Arrive(1);
        EXPECT_TRUE(folder.NewMail());
        MsgC* shown = MsgWithId(folder, NumberedId("kept", c.shown));
        ASSERT_NE(shown, nullptr);
        StringC text;
        bool got = shown->GetBodyText(text);
        EXPECT_TRUE(!got || Str(text) == body) << Str(text);
        reports.Clear();
        folder.NewMail();
        std::string pythonCount = Output("/usr/bin/python3 -c 'import mailbox, sys; "
                                         "print(len(mailbox.mbox(sys.argv[1])))' " +
                                         ShellWord(host.spool));
        EXPECT_EQ(std::to_string(folder.MsgCount()) + "\n", pythonCount);
        shown = MsgWithId(folder, NumberedId("kept", c.shown));
        ASSERT_NE(shown, nullptr);
        text = StringC();
        EXPECT_TRUE(shown->GetBodyText(text));
        EXPECT_EQ(Str(text), body);
    }
}

// Two processes of the store on one in-box: the other one marks every
// message read, or deletes one, and saves; this one then deletes one, or
// marks every message read, and saves.
TEST_F(FileFolderRewriteTest, TwoProcessesSavingOneInboxLoseNothing)
{
    for (bool otherDeletes : {false, true}) {
        SCOPED_TRACE(otherDeletes ? "the other deletes" : "the other marks read");
        Begin(otherDeletes ? "deletes" : "reads");
        UnixFolderC folder(host.spool.c_str(), false);
        ASSERT_TRUE(folder.Scan());
        std::fflush(nullptr);
        pid_t other = fork();
        if (other == 0) {
            UnixFolderC theirs(host.spool.c_str(), false);
            if (!theirs.Scan() || theirs.MsgCount() != static_cast<unsigned>(count))
                _exit(2);
            for (unsigned i = 0; i < theirs.MsgCount(); ++i) {
                if (otherDeletes && i == 10)
                    theirs.MsgAt(i)->SetDeleted();
                else if (!otherDeletes)
                    theirs.MsgAt(i)->SetRead();
            }
            _exit(theirs.Save() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(other, &status, 0), other);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        Arrive(1);
        for (unsigned i = 0; i < folder.MsgCount(); ++i) {
            if (!otherDeletes && i == 20)
                folder.MsgAt(i)->SetDeleted();
            else if (otherDeletes)
                folder.MsgAt(i)->SetRead();
        }
        SaveTwice(folder);
        EXPECT_EQ(CensusDifference(PythonCensus(host.spool), ExpectedCensus({otherDeletes ? 11 : 21}, 1)), "");
        for (const auto& [id, line] : Statuses()) {
            if (id != NumberedId("arrived", 1)) {
                EXPECT_EQ(line, "RO") << id;
            }
        }
    }
}

}  // namespace
