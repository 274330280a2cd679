#include <gtest/gtest.h>

#include "mailstore/IndexLine.h"
#include "mailstore/MsgC.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/FileSizeLimit.h"

#include "foundation/ProcessSwitches.h"
#include "tests/support/MsgIndexPlace.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string Message(const std::string& id, const std::string& body)
{
    return (id.empty() ? std::string() : "Message-Id: " + id + "\n") + "Subject: s\n\n" + body;
}

std::string Line(uint32_t status, const std::string& body, const std::string& id)
{
    long lines = static_cast<long>(std::count(body.begin(), body.end(), '\n'));
    char text[64];
    std::snprintf(text, sizeof text, "%08x %08lx %08lx ", status, static_cast<long>(body.size()),
                  lines);
    return text + id + "\n";
}

class FolderIndexTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        folderDir = Path("work");
        mkdir(folderDir.c_str(), 0700);
        host.home = dir;
    }

    // Writes messages 1..n with ids <1> ... and the given bodies.
    void WriteMessages(const std::vector<std::string>& bodies, const std::vector<std::string>& ids)
    {
        for (size_t i = 0; i < bodies.size(); ++i)
            Write("work/" + std::to_string(i + 1), Message(ids[i], bodies[i]));
    }

    std::string IndexPath() const { return Path(".work-idx"); }

    RowHost host;
    std::string folderDir;
};

}  // namespace

// The index name lies beside the folder, or in the index directory.
TEST_F(FolderIndexTest, IndexFileNames)
{
    TestFolder beside(folderDir);
    EXPECT_EQ(Str(beside.IndexFile()), IndexPath());
    host.indexDir = Path("idx");
    TestFolder inDirectory(folderDir);
    EXPECT_EQ(Str(inDirectory.IndexFile()), Path("idx/.work-idx"));
}

TEST_F(FolderIndexTest, OldTocFileIsRemoved)
{
    Write(".work-toc", "old\n");
    TestFolder folder(folderDir);
    EXPECT_NE(access(Path(".work-toc").c_str(), F_OK), 0);
}

// Written at the first scan, read back at the next, rewritten in place.
TEST_F(FolderIndexTest, WrittenReadAndRewrittenInPlace)
{
    WriteMessages({"one\n", "two\nlines\n", ""}, {"<1@x>", "<2@x>", "<3@x>"});
    {
        TestFolder folder(folderDir);
        ASSERT_TRUE(folder.Scan());
        EXPECT_EQ(Read(IndexPath()), Line(MSG_NEW, "one\n", "<1@x>") +
                                         Line(MSG_NEW, "two\nlines\n", "<2@x>") +
                                         Line(MSG_NEW, "", "<3@x>"));
        struct stat status;
        ASSERT_EQ(stat(IndexPath().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        folder.MsgAt(1)->SetStatus(MSG_VIEWED);
        folder.MsgAt(2)->SetStatus(MSG_FLAGGED);
        // Viewed is never stored; the read message is no longer new.
        EXPECT_EQ(Read(IndexPath()), Line(MSG_NEW, "one\n", "<1@x>") +
                                         Line(MSG_READ | MSG_CHANGED, "two\nlines\n", "<2@x>") +
                                         Line(MSG_NEW | MSG_FLAGGED | MSG_CHANGED, "", "<3@x>"));
    }
    TestFolder reopened(folderDir);
    ASSERT_TRUE(reopened.Scan());
    EXPECT_TRUE(reopened.MsgAt(1)->IsRead());
    EXPECT_FALSE(reopened.MsgAt(1)->IsNew());
    EXPECT_TRUE(reopened.MsgAt(2)->IsFlagged());
    EXPECT_TRUE(reopened.MsgAt(0)->IsNew());
    EXPECT_EQ(reopened.NewMsgCount(), 2);
}

// Lines that do not match: the first mismatch cuts the file and every
// message from there on gets a new line with its own status.
TEST_F(FolderIndexTest, StaleCorruptTruncatedAndLongLines)
{
    const std::string longId = "<" + std::string(5000, 'l') + "@x>";
    const std::vector<std::string> bodies = {"a\n", "bb\n", "ccc\n"};
    const std::vector<std::string> ids = {"<1@x>", longId, "<3@x>"};
    const uint32_t kept = MSG_READ | MSG_REPLIED;
    struct Case {
        const char* what;
        std::string index;
        std::vector<bool> keeps;  // which messages keep the stored status
    } const cases[] = {
        {"all match, long id",
         Line(kept, "a\n", ids[0]) + Line(kept, "bb\n", longId) + Line(kept, "ccc\n", ids[2]),
         {true, true, true}},
        {"stale id",
         Line(kept, "a\n", ids[0]) + Line(kept, "bb\n", "<other@x>") + Line(kept, "ccc\n", ids[2]),
         {true, false, false}},
        {"corrupt line",
         Line(kept, "a\n", ids[0]) + "zz garbage\n" + Line(kept, "ccc\n", ids[2]),
         {true, false, false}},
        {"truncated",
         Line(kept, "a\n", ids[0]) + Line(kept, "bb\n", longId).substr(0, 40),
         {true, false, false}},
        {"missing lines", Line(kept, "a\n", ids[0]), {true, false, false}},
        {"lines left over",
         Line(kept, "a\n", ids[0]) + Line(kept, "bb\n", longId) + Line(kept, "ccc\n", ids[2]) +
             Line(kept, "x\n", "<9@x>"),
         {true, true, true}},
    };
    WriteMessages(bodies, ids);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(".work-idx", c.index);
        TestFolder folder(folderDir);
        ASSERT_TRUE(folder.Scan());
        std::string expected;
        for (size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_EQ(folder.MsgAt(static_cast<unsigned>(i))->Status() == kept, c.keeps[i]) << i;
            expected += Line(c.keeps[i] ? kept : MSG_NEW, bodies[i], ids[i]);
        }
        std::string written = Read(IndexPath());
        EXPECT_EQ(written.substr(0, expected.size()), expected);
        // The file is whole again: a second folder keeps every status.
        TestFolder again(folderDir);
        ASSERT_TRUE(again.Scan());
        for (unsigned i = 0; i < again.MsgCount(); ++i)
            EXPECT_EQ(again.MsgAt(i)->Status(), folder.MsgAt(i)->Status()) << i;
    }
}

// Counts that no longer fit the message are measured again and the line
// rewritten (its status kept); a line without an id matches only when its
// counts fit.
TEST_F(FolderIndexTest, CountsThatDoNotFit)
{
    WriteMessages({"one\n", "two\n", "three\n"}, {"<1@x>", "", ""});
    const uint32_t kept = MSG_READ | MSG_SAVED;
    Write(".work-idx",
          Line(kept, "one\nmore\n", "<1@x>") + Line(kept, "two\n", "") + Line(kept, "3\n", ""));
    SetDebugLevel(1);
    testing::internal::CaptureStdout();
    TestFolder folder(folderDir);
    ASSERT_TRUE(folder.Scan());
    std::string trace = testing::internal::GetCapturedStdout();
    SetDebugLevel(0);
    EXPECT_NE(trace.find("Fixing index entry for message 1\n"), std::string::npos);
    EXPECT_EQ(folder.MsgAt(0)->Status(), kept);
    EXPECT_EQ(folder.MsgAt(0)->BodyBytes(), 4);
    EXPECT_EQ(folder.MsgAt(1)->Status(), kept);
    EXPECT_EQ(folder.MsgAt(2)->Status(), static_cast<uint32_t>(MSG_NEW));
    EXPECT_EQ(Read(IndexPath()), Line(kept, "one\n", "<1@x>") + Line(kept, "two\n", "") +
                                     Line(MSG_NEW, "three\n", ""));
}

// A status change of a message without a line writes nothing; a read-only
// folder never writes its index.
TEST_F(FolderIndexTest, NoLineNoWrite)
{
    WriteMessages({"one\n"}, {"<1@x>"});
    Write(".work-idx", Line(MSG_READ, "one\n", "<1@x>"));
    TestFolder folder(folderDir);
    folder.writable = false;
    ASSERT_TRUE(folder.Scan());
    EXPECT_TRUE(folder.MsgAt(0)->IsRead());
    folder.MsgAt(0)->SetStatus(MSG_FLAGGED);
    MsgIndexPlaceTestHookC::Place(*folder.MsgAt(0), -1);
    folder.writable = true;
    folder.MsgAt(0)->SetStatus(MSG_SAVED);
    EXPECT_EQ(Read(IndexPath()), Line(MSG_READ, "one\n", "<1@x>"));
}

// A rescan discards the index: statuses only it held are lost.
TEST_F(FolderIndexTest, RescanStartsAfresh)
{
    WriteMessages({"one\n", "two\n"}, {"<1@x>", "<2@x>"});
    TestFolder folder(folderDir);
    ASSERT_TRUE(folder.Scan());
    folder.MsgAt(0)->SetStatus(MSG_READ);
    ASSERT_TRUE(folder.Rescan());
    EXPECT_EQ(folder.scans, 2);
    EXPECT_EQ(folder.NewMsgCount(), 2);
    EXPECT_EQ(Read(IndexPath()), Line(MSG_NEW, "one\n", "<1@x>") + Line(MSG_NEW, "two\n", "<2@x>"));
}

// The status of an unscanned folder comes from its index file, read again
// only when the file changed.
TEST_F(FolderIndexTest, StatusSummaryOfUnscannedFolder)
{
    Write(".work-idx", Line(MSG_NEW, "a\n", "<" + std::string(400, 'x') + ">") +
                           Line(MSG_DELETED, "b\n", "<2@x>"));
    TestFolder folder(folderDir);
    EXPECT_FALSE(folder.HasNewMsgs());  // the summary holds New and Deleted
    EXPECT_TRUE(folder.HasDeletedMsgs());
    EXPECT_FALSE(folder.HasUnreadMsgs());
    EXPECT_EQ(folder.StatusSummary(), static_cast<uint32_t>(MSG_NEW | MSG_DELETED));
    EXPECT_EQ(folder.scans, 0);
}

// The in-box beside a spool directory it cannot write keeps its index in
// the home directory; a failure to create an index is said once.
TEST_F(FolderIndexTest, InBoxIndexAndCreateFailure)
{
    host.spool = "/proc/sys/inbox";
    if (access("/proc/sys", W_OK) == 0)
        GTEST_SKIP() << "no unwritable directory here";
    testing::internal::CaptureStderr();
    TestFolder inBox(host.spool);
    TestFolder again(host.spool);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(inBox.inBox);
    EXPECT_EQ(Str(inBox.label), "In-box");
    EXPECT_EQ(Str(inBox.IndexFile()), Path(".inbox-idx"));
    // The notice is given once a process: on this case's first run only.
    static bool toldBefore = false;
    EXPECT_EQ(said, toldBefore ? "" : "The in-box index file is kept in " + dir + "/.inbox-idx\n");
    toldBefore = true;

    host.indexDir = Path("missing/dir");
    WriteMessages({"one\n"}, {"<1@x>"});
    CapturingReporter reports;
    TestFolder folder(folderDir);
    ASSERT_TRUE(folder.Scan());
    ASSERT_TRUE(folder.Rescan());
    ASSERT_EQ(reports.Entries().size(), 1u);
    EXPECT_EQ(reports.Entries()[0].text.rfind(
                  "Could not create index file \"" + Path("missing/dir/.work-idx") + "\".\n", 0),
              0u);
}

// A write that fails (here past a limit on the file's size, as on a full
// disk) leaves no half-written index: the file goes, the failure is shown
// once however many messages meet it, and the next scan writes the file
// whole again.  The same for a line rewritten alone or with others held.
TEST_F(FolderIndexTest, FailedWritesDropTheFileAndAreShownOnce)
{
    const int count = 300;
    std::vector<std::string> bodies, ids;
    std::string whole;
    for (int n = 1; n <= count; ++n) {
        bodies.push_back("body " + std::to_string(n) + "\n");
        ids.push_back("<" + std::to_string(n) + "@x>");
        whole += Line(MSG_NEW, bodies.back(), ids.back());
    }
    WriteMessages(bodies, ids);
    const std::string refused = "Could not write index file \"" + IndexPath() +
                                "\".\nFile too large";
    auto gone = [&] { return access(IndexPath().c_str(), F_OK) != 0; };
    {
        CapturingReporter reports;
        TestFolder folder(folderDir);
        {
            FileSizeLimit limit(whole.size() / 2);
            ASSERT_TRUE(folder.Scan());
            EXPECT_TRUE(gone());
            for (unsigned i = 0; i < folder.MsgCount(); ++i)
                folder.MsgAt(i)->SetStatus(MSG_READ);
            ASSERT_TRUE(folder.Rescan());
            EXPECT_TRUE(gone());
        }
        ASSERT_EQ(reports.Entries().size(), 1u) << reports.AllText();
        EXPECT_EQ(reports.Entries()[0].text.rfind(refused, 0), 0u) << reports.AllText();
    }
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held rewrites" : "a rewrite alone");
        CapturingReporter reports;
        TestFolder folder(folderDir);
        ASSERT_TRUE(folder.Scan());
        ASSERT_EQ(Read(IndexPath()), whole);
        {
            // The last line crosses the limit.
            FileSizeLimit limit(whole.size() - 4);
            folder.HoldIndexRewrites(held);
            folder.MsgAt(0)->SetStatus(MSG_READ);
            folder.MsgAt(count - 1)->SetStatus(MSG_READ);
            folder.HoldIndexRewrites(false);
            EXPECT_TRUE(gone());
            folder.MsgAt(1)->SetStatus(MSG_READ);
        }
        ASSERT_EQ(reports.Entries().size(), 1u) << reports.AllText();
        EXPECT_EQ(reports.Entries()[0].text.rfind(refused, 0), 0u) << reports.AllText();
        EXPECT_TRUE(gone());
    }
    TestFolder again(folderDir);
    ASSERT_TRUE(again.Scan());
    EXPECT_EQ(Read(IndexPath()), whole);
}

namespace {

// The leading fields of an index line, read as the line's writer makes
// them and as a hand-edited or damaged file may hold them.
TEST(ParseIndexLine, ReadsTheCountsAndFindsTheId)
{
    struct {
        const char* line;
        int words;
        IndexLineT want;
    } const cases[] = {
        {"00000003 0000001a 00000002 <1@example.org>", 3, {0x3, 0x1a, 0x2, 27}},
        // The written form with an id glued on, blanks before it, a bad
        // digit in each word in turn, and cut short.
        {"00000003 0000001A 00000002<1@example.org>", 3, {0x3, 0x1a, 0x2, 26}},
        {"80000000 00000000 ffffffff 	 <i>", 3, {0x80000000, 0, 0xffffffff, 29}},
        {"0000000g 00000001 00000002 <i>", 1, {0, 0, 0, 0}},
        {"00000001 0000x001 00000002 <i>", 2, {1, 0, 0, 0}},
        {"00000001 00000002 0000000: <i>", 3, {1, 2, 0, 25}},
        {"00000001 00000002 0000000", 3, {1, 2, 0, 25}},
        {"1 2 3", 3, {1, 2, 3, 5}},
        {" \t1\t2  3 \t<x>", 3, {1, 2, 3, 10}},
        {"fFfFfFfF 0 0 ", 3, {0xffffffff, 0, 0, 13}},
        // A ninth digit starts the next word.
        {"123456789 a b", 3, {0x12345678, 9, 0xa, 12}},
        {"1 2", 2, {1, 2, 0, 0}},
        {"1 zz 3", 1, {1, 0, 0, 0}},
        {"<no counts>", 0, {0, 0, 0, 0}},
        {"", 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        IndexLineT got;
        EXPECT_EQ(ParseIndexLine(CharSpanC(c.line), got), c.words) << c.line;
        EXPECT_EQ(got.status, c.want.status) << c.line;
        if (c.words == 3) {
            EXPECT_EQ(got.bytes, c.want.bytes) << c.line;
            EXPECT_EQ(got.lines, c.want.lines) << c.line;
            EXPECT_EQ(got.idStart, c.want.idStart) << c.line;
        }
    }
}

// The block reader of a reopen gives every line and every line's start as
// the stream reader does, from wherever it starts: lines that cross a
// block's end, one longer than two blocks, NUL bytes, empty lines and a
// last line without its newline.
class IndexLinesTest : public StoreFiles {};

TEST_F(IndexLinesTest, ReadsTheLinesTheStreamReaderReads)
{
    const size_t block = 256 * 1024;
    std::string crossing;
    for (size_t n = 0; crossing.size() < 2 * block + 100; ++n)
        crossing += std::string(n % 700, 'a' + static_cast<char>(n % 26)) + "\n";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"one line", "00000001 00000002 00000003 <a@b>\n"},
        {"no last newline", "first\nsecond"},
        {"empty lines", "\n\nx\n\n"},
        {"a NUL in a line", std::string("a\0b\nc\n", 6)},
        {"lines across block ends", crossing + "tail"},
        {"a line longer than two blocks",
         "short\n" + std::string(2 * block + 5, 'x') + "\n" + std::string(block, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Write("lines", c.second);
        for (long from : {0L, 3L}) {
            if (from > static_cast<long>(c.second.size()))
                continue;
            std::vector<std::pair<std::string, long>> expected, got;
            FILE* stream = std::fopen(Path("lines").c_str(), "r");
            ASSERT_TRUE(stream);
            std::fseek(stream, from, SEEK_SET);
            CharSpanC line;
            while (ReadIndexLine(stream, line))
                expected.emplace_back(std::string(line.data, line.length), std::ftell(stream));
            std::fclose(stream);
            int fd = open(Path("lines").c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            IndexLinesC lines(fd, from);
            while (lines.Next(line)) {
                EXPECT_EQ(line.data[line.length], '\0');
                got.emplace_back(std::string(line.data, line.length), lines.Position());
            }
            EXPECT_FALSE(lines.Next(line));
            close(fd);
            EXPECT_EQ(got, expected) << "from " << from;
        }
    }
}

}  // namespace
