/*
 * Maps small temporary files with MapFile, changes or compares the bytes through the returned
 * record, and ends each mapping with UnmapFile. The bool parameter picks memory mapping or
 * copying, and both must give the same results, apart from the wording of one error report. Each
 * case gets its own directory and a reporter that collects messages, so a test can also check that
 * nothing was reported. Changes made through a read-write record are looked for in the file
 * itself, read back with plain streams.
 */
#include "foundation/MappedFileC.h"
#include "foundation/ProcessSwitches.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Every case runs with memory mapping and with the copying fallback.
class MappedFile : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/mappedfileXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        SetMemoryMappingOk(GetParam());
    }
    void TearDown() override
    {
        // The switch outlives the fixture, so the copying runs must not leave it off for later
        // tests in this process.
        SetMemoryMappingOk(true);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string Write(const char* base, const std::string& bytes)
    {
        std::string path = dir + "/" + base;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is returned. Opening truncates: a second Write to the same base
        // replaces the content.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Takes the length from the record instead of looking for a NUL, so views with NUL bytes
    // inside compare in full.
    static std::string View(const MappedFileC* record)
    {
        return std::string(record->data.data, record->data.length);
    }

    std::string dir;
    CapturingReporter reports;
};

INSTANTIATE_TEST_SUITE_P(Implementations, MappedFile, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Mapped" : "Copied";
                         });

TEST_P(MappedFile, ViewHoldsTheFileBytes)
{
    // The explicit length is needed: without it the string would end at the NUL, after 7 of the 20
    // bytes.
    const std::string bytes("From a\n\0binary\xff tail", 20);
    std::string path = Write("data", bytes);
    MappedFileC* record = MapFile(path.c_str());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(View(record), bytes);
    EXPECT_STREQ(record->name.data, path.c_str());
    EXPECT_EQ(record->mode, MAP_READ_ONLY);
    EXPECT_EQ(record->descriptor, -1);
    EXPECT_TRUE(UnmapFile(record));

    // An empty file is a case of its own because mmap refuses a length of zero; a record with an
    // empty view is still expected.
    MappedFileC* empty = MapFile(Write("empty", "").c_str());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->data.length, 0u);
    EXPECT_TRUE(UnmapFile(empty));
    EXPECT_TRUE(reports.Entries().empty());
    EXPECT_FALSE(UnmapFile(nullptr));
}

TEST_P(MappedFile, ReadWriteChangesReachTheFileOnlyWhenFinished)
{
    std::string path = Write("rw", "hello world");
    MappedFileC* record = MapFile(path.c_str(), MAP_READ_WRITE);
    ASSERT_NE(record, nullptr);
    // This has to stop the test on a read-only record, since the write below would then hit memory
    // that may not be written.
    ASSERT_EQ(record->mode, MAP_READ_WRITE);
    const_cast<char*>(record->data.data)[0] = 'J';
    // With false the 'J' is dropped and the record is kept, so that the next MapFile can fill it
    // again.
    ASSERT_TRUE(UnmapFile(record, false));
    EXPECT_EQ(Read(path), "hello world");

    // The kept record maps again, with the file's own bytes.
    ASSERT_EQ(MapFile(path.c_str(), MAP_READ_WRITE, record), record);
    EXPECT_EQ(View(record), "hello world");
    const_cast<char*>(record->data.data)[0] = 'J';
    EXPECT_TRUE(UnmapFile(record));
    EXPECT_EQ(Read(path), "Jello world");
    EXPECT_TRUE(reports.Entries().empty());
}

TEST_P(MappedFile, RemapFollowsTheFile)
{
    std::string path = Write("grows", "one");
    MappedFileC* record = MapFile(path.c_str());
    ASSERT_NE(record, nullptr);
    // Rewrites the file while it is mapped: it grows from 3 to 13 bytes, and RemapFile must bring
    // both the new bytes and the new length into the same record.
    Write("grows", "one two three");
    ASSERT_TRUE(RemapFile(record));
    EXPECT_EQ(View(record), "one two three");
    EXPECT_TRUE(UnmapFile(record));
}

TEST_P(MappedFile, MissingFilesAreQuietOtherFailuresShown)
{
    EXPECT_EQ(MapFile((dir + "/absent").c_str()), nullptr);
    EXPECT_TRUE(reports.Entries().empty());

    // The path leads through a regular file, so opening it fails with ENOTDIR and not with the
    // ENOENT of a missing file, which stays quiet.
    std::string below = Write("plain", "x") + "/below";
    EXPECT_EQ(MapFile(below.c_str()), nullptr);
    ASSERT_EQ(reports.Entries().size(), 1u);
    EXPECT_EQ(reports.Entries()[0].type, ERROR_MESSAGE);
    std::string expected = GetParam() ? "Could not open file: " + below + " for mapping.\n"
                                      : "Could not read file: " + below + "\n";
    EXPECT_EQ(reports.Entries()[0].text, expected + std::strerror(ENOTDIR));
}

TEST_P(MappedFile, UnwritableReadWriteFileFallsBackToReadOnly)
{
    std::string path = Write("locked", "keep");
    // mkdtemp makes the directory with mode 0700. The child below runs under another user id and
    // could not reach the file without this.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Gives a bool instead of using EXPECT, because a failure recorded in the forked child would
    // not reach the parent. The view is compared before UnmapFile ends the record.
    auto check = [&] {
        MappedFileC* record = MapFile(path.c_str(), MAP_READ_WRITE);
        return record && record->mode == MAP_READ_ONLY && View(record) == "keep" &&
               UnmapFile(record) && reports.Entries().empty() && Read(path) == "keep";
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    // The superuser may write any file: check as an ordinary user.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The group is changed first, as the process may no longer do so once it has given up the
    // superuser id. _exit skips TearDown, which would remove the directory the parent still uses.
    if (child == 0)
        _exit(setgid(65534) == 0 && setuid(65534) == 0 && check() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_P(MappedFile, FailedWriteBackKeepsTheChangesForARetry)
{
    std::string path = Write("target", "abc");
    MappedFileC* record = MapFile(path.c_str(), MAP_READ_WRITE);
    ASSERT_NE(record, nullptr);
    const_cast<char*>(record->data.data)[1] = 'X';
    // A directory in the file's place makes the write-back fail.
    ASSERT_EQ(unlink(path.c_str()), 0);
    // Writing to a directory fails with EISDIR even for the superuser, so this works under any
    // account where permission bits would not.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_FALSE(UnmapFile(record));
    ASSERT_EQ(reports.Entries().size(), 1u);
    EXPECT_EQ(reports.Entries()[0].text,
              "Could not update file: " + path + " when unmapping.\n" + std::strerror(EISDIR));
    EXPECT_EQ(View(record), "aXc");

    ASSERT_EQ(rmdir(path.c_str()), 0);
    // Nothing stands at the path now, so the retry has to create the file again from the bytes
    // kept in the record.
    EXPECT_TRUE(UnmapFile(record));
    EXPECT_EQ(Read(path), "aXc");
}
