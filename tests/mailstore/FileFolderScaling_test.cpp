// Opening a "From "-separated folder grows with its size and no faster: a
// folder of ten times the messages costs at most about fifteen times the
// list work and the bytes read, without and with its index file.  Each
// open runs in a fresh child process, so that nothing an earlier open left
// (a cache, a list grown already) changes what one costs.  A folder file
// that did not change since its index was written is not read again at
// all: its reopen reads the index.  A save copies what it keeps in few
// calls.  A use of a message checked already costs one call more than
// its own reads.
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/StoreHosts.h"
#include "tests/support/SystemCallCount.h"
#include "tests/support/WorkGrowth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

off_t FileSize(const std::string& file)
{
    struct stat status;
    return stat(file.c_str(), &status) == 0 ? status.st_size : -1;
}

class FileFolderScalingTest : public StoreFiles {
protected:
    // A folder of small messages with distinct ids and a few threads;
    // bodyLines more lines of text in each body.
    std::string MakeFolder(const std::string& name, int count, int bodyLines = 0)
    {
        std::string text;
        text.reserve(static_cast<size_t>(count) * 150);
        for (int n = 0; n < count; ++n) {
            std::string id = std::to_string(n);
            text += "From sender@example.org Mon Jan 25 10:00:00 1999\nFrom: sender@example.org\n"
                    "Subject: Re: topic " +
                    std::to_string(n % 50) + "\nMessage-ID: <" + id + "@example.org>\n\nBody " +
                    id + "\n";
            for (int line = 0; line < bodyLines; ++line)
                text += "A line of the body that a reopen need not read again.\n";
            text += "\n";
        }
        return Write(name, text);
    }

    // The list slots and the bytes read of an open in a fresh child, as
    // counts named after what; false when the child saw another number of
    // messages or failed.
    static bool CountOpen(const std::string& file, bool withIndex, unsigned expected,
                          const std::string& what, WorkCountsT& counts)
    {
        if (!withIndex)
            unlink(IndexOf(file).c_str());
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            uint64_t found[2] = {0, 0};
            {
                StoreHostsC hosts;
                WorkCountsT mine;
                unsigned seen = 0;
                CountStoreWork(mine, "open", [&] {
                    UnixFolderC folder(file.c_str(), false);
                    folder.Scan();
                    seen = folder.MsgCount();
                });
                if (seen == expected) {
                    found[0] = mine["open slots"];
                    found[1] = mine["open bytes read"];
                }
            }
            _exit(write(fds[1], found, sizeof found) == sizeof found ? 0 : 1);
        }
        close(fds[1]);
        uint64_t found[2] = {0, 0};
        bool ok = read(fds[0], found, sizeof found) == sizeof found && found[1] > 0;
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        counts[what + " slots"] = found[0];
        counts[what + " bytes read"] = found[1];
        return ok;
    }

    static std::string IndexOf(const std::string& file)
    {
        size_t slash = file.rfind('/');
        return file.substr(0, slash + 1) + "." + file.substr(slash + 1) + "-idx";
    }
};

TEST_F(FileFolderScalingTest, TenTimesTheMessagesCostAtMostAboutFifteenTimesTheWork)
{
    std::string small = MakeFolder("small", 10000);
    std::string large = MakeFolder("large", 100000);
    // The first open of each size makes the index file the second one uses.
    WorkCountsT smallCounts, largeCounts;
    for (bool withIndex : {false, true}) {
        std::string what = withIndex ? "with the index" : "without the index";
        ASSERT_TRUE(CountOpen(small, withIndex, 10000, what, smallCounts)) << what;
        ASSERT_TRUE(CountOpen(large, withIndex, 100000, what, largeCounts)) << what;
    }
    ExpectGrowthAtMost(smallCounts, largeCounts);
}

TEST_F(FileFolderScalingTest, AnUnchangedFolderReopensFromItsIndexAlone)
{
    // Bodies of some 6 KiB: the folder file is many times its index.
    std::string folder = MakeFolder("unchanged", 2000, 120);
    WorkCountsT counts;
    ASSERT_TRUE(CountOpen(folder, false, 2000, "first open", counts));
    ASSERT_TRUE(CountOpen(folder, true, 2000, "reopen", counts));
    off_t folderBytes = FileSize(folder);
    off_t indexBytes = FileSize(IndexOf(folder));
    ASSERT_GT(folderBytes, 16 * indexBytes);
    EXPECT_GE(counts["first open bytes read"], static_cast<uint64_t>(folderBytes));
    // The index (once for the records, once more in blocks for its update
    // and the stamp), the stamp's windows and the end of the last message:
    // a small part of the folder file.
    EXPECT_LT(counts["reopen bytes read"], static_cast<uint64_t>(folderBytes / 4))
        << "folder " << folderBytes << " bytes, index " << indexBytes << " bytes";
}

// A new-mail check of a grown folder makes sure the known messages are
// still where they were read by looking at a fixed few of them (every
// message is checked again before it is used): ten times the messages cost
// no more calls and hardly more bytes, far fewer than the file holds; a
// later check visits the new messages' list rows, not every known one.  An
// append of the folder's own needs no check at all.
TEST_F(FileFolderScalingTest, ACheckOfAGrownFolderReadsAFixedFewPlaces)
{
    WorkCountsT counts[2];
    const int sizes[2] = {10000, 100000};
    off_t fileBytes = 0;
    for (int i = 0; i < 2; ++i) {
        std::string file = MakeFolder("grown" + std::to_string(i), sizes[i], 20);
        StoreHostsC hosts;
        UnixFolderC folder(file.c_str(), false);
        ASSERT_TRUE(folder.Scan());
        std::string arrival = "From sender@example.org Mon Jan 25 10:00:00 1999\nSubject: new\n"
                              "Message-ID: <new@example.org>\n\nnew mail\n\n";
        std::ofstream(file, std::ios::app | std::ios::binary) << arrival;
        bool found = false;
        uint64_t calls = ReadCallsByProcess();
        CountStoreWork(counts[i], "check", [&] { found = folder.NewMail(); });
        counts[i]["check read calls"] = ReadCallsByProcess() - calls;
        EXPECT_TRUE(found);
        ASSERT_EQ(folder.MsgCount(), static_cast<unsigned>(sizes[i] + 1));
        // A check that finds nothing reads nothing of the folder.
        calls = ReadCallsByProcess();
        CountStoreWork(counts[i], "empty check", [&] { found = folder.NewMail(); });
        counts[i]["empty check read calls"] = ReadCallsByProcess() - calls;
        EXPECT_FALSE(found);
        // The folder's own append changes nothing it read before: reading
        // it back needs no check.
        CountStoreWork(counts[i], "own append", [&] {
            found = folder.AddMsg(folder.MsgAt(folder.MsgCount() - 1));
        });
        EXPECT_TRUE(found);
        ASSERT_EQ(folder.MsgCount(), static_cast<unsigned>(sizes[i] + 2));
        // The first check set up what later ones build on; the next visits
        // the rows of what arrived, not every known message.
        std::ofstream(file, std::ios::app | std::ios::binary)
            << "From sender@example.org Mon Jan 25 10:00:00 1999\nSubject: next\n"
               "Message-ID: <next@example.org>\n\nmore mail\n\n";
        CountListWork(counts[i], "next check", [&] { found = folder.NewMail(); });
        EXPECT_TRUE(found);
        ASSERT_EQ(folder.MsgCount(), static_cast<unsigned>(sizes[i] + 3));
        fileBytes = FileSize(file);
    }
    ExpectGrowthAtMost(counts[0], counts[1]);
    for (const char* check : {"check read calls", "empty check read calls"})
        EXPECT_LE(counts[1][check], counts[0][check]) << check;
    for (const char* check : {"next check slots", "empty check slots"})
        EXPECT_LT(counts[1][check], counts[0][check] * 3 / 2 + 100) << check;
    EXPECT_LT(counts[1]["check read calls"], 64u);
    EXPECT_LT(counts[1]["empty check read calls"], 8u);
    EXPECT_LT(counts[1]["check bytes read"], counts[0]["check bytes read"] * 3 / 2);
    EXPECT_LT(counts[1]["check bytes read"], static_cast<uint64_t>(fileBytes) / 100);
    EXPECT_LE(counts[1]["own append bytes read"], counts[1]["check bytes read"]);
}

// A save after deleting 1% checks each kept message where it was read and
// copies the kept ones as ranges of the file.  The first save of new mail
// adds a status line to every message, which cuts the ranges into a few
// short pieces per message: those are gathered into large writes.  The
// next save copies long ranges, and the reads of its checks serve many
// close messages at once.  Ten times the messages cost at most about
// fifteen times the calls.
TEST_F(FileFolderScalingTest, ASaveMakesFewCallsPerKeptMessage)
{
    WorkCountsT counts[2];
    const int sizes[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        std::string file = MakeFolder("saved" + std::to_string(i), sizes[i], 20);
        StoreHostsC hosts;
        UnixFolderC folder(file.c_str(), false);
        ASSERT_TRUE(folder.Scan());
        for (const char* save : {"first save", "second save"}) {
            for (unsigned n = 0; n < folder.MsgCount(); n += 100)
                folder.MsgAt(n)->SetDeleted();
            unsigned kept = folder.MsgCount() - (folder.MsgCount() + 99) / 100;
            uint64_t reads = ReadCallsByProcess();
            uint64_t writes = WriteCallsByProcess();
            bool saved = false;
            CountStoreWork(counts[i], save, [&] { saved = folder.Save(); });
            counts[i][save + std::string(" read calls")] = ReadCallsByProcess() - reads;
            counts[i][save + std::string(" write calls")] = WriteCallsByProcess() - writes;
            ASSERT_TRUE(saved) << save;
            ASSERT_EQ(folder.MsgCount(), kept) << save;
        }
    }
    ExpectGrowthAtMost(counts[0], counts[1]);
    const uint64_t kept = static_cast<uint64_t>(sizes[1]) * 98 / 100;
    EXPECT_LT(counts[1]["first save read calls"], kept * 3 / 2);
    EXPECT_LT(counts[1]["first save write calls"], kept / 10);
    EXPECT_LT(counts[1]["second save read calls"], kept / 10);
    EXPECT_LT(counts[1]["second save write calls"], kept / 10);
}

// While the file stays as it is, a use of a message checked already (its
// header block read again) costs the file's status and no stream of its
// own: without the folder stream held open, one open and close of it more.
// Each count is the difference of n and 2n uses, which leaves out what
// attaching the counter costs.
TEST_F(FileFolderScalingTest, AUseOfACheckedMessageCostsOneCallMore)
{
    const unsigned n = 200;
    std::string file = MakeFolder("uses", 2 * n, 3);
    StoreHostsC hosts;
    UnixFolderC folder(file.c_str(), false);
    ASSERT_TRUE(folder.Scan());
    ASSERT_EQ(folder.MsgCount(), 2 * n);
    auto uses = [&](unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            StringC block;
            EXPECT_TRUE(folder.MsgAt(i)->GetHeaderBlock(block));
        }
    };
    auto opens = [&](unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            folder.KeepStorageOpen(true);
            folder.KeepStorageOpen(false);
        }
    };
    const std::string summary = Path("calls");
    auto perUse = [&](const std::function<void(unsigned)>& work) {
        long once = SystemCallsOf([&] { work(n); }, summary);
        long twice = SystemCallsOf([&] { work(2 * n); }, summary);
        return once < 0 || twice < 0 ? -1.0 : double(twice - once) / n;
    };
    uses(2 * n);
    uint64_t reads = ReadCallsByProcess();
    double alone = perUse(uses);
    double readsAlone = double(ReadCallsByProcess() - reads) / (3 * n);
    double openAndClose = perUse(opens);
    folder.KeepStorageOpen(true);
    reads = ReadCallsByProcess();
    double held = perUse(uses);
    double readsHeld = double(ReadCallsByProcess() - reads) / (3 * n);
    folder.KeepStorageOpen(false);
    if (alone < 0 || openAndClose < 0 || held < 0)
        GTEST_SKIP() << "strace could not attach to the test";
    std::printf("calls per use: %.2f alone (%.2f reads), %.2f held open (%.2f reads); an open "
                "and close of the stream %.2f\n",
                alone, readsAlone, held, readsHeld, openAndClose);
    // Beyond the reads: the seek to the block and the file's status; alone
    // also the stream's one open and close, and the seek its close makes
    // after a read.
    EXPECT_LE(held, readsHeld + 2.05);
    EXPECT_LE(alone, openAndClose + readsAlone + 3.05);
}

}  // namespace
