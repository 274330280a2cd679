// The file as a single-file folder last saw and read it: a file is as read
// while it ends where it was read with the same bytes, a body that ran to
// the read's end may go on unless an append of the folder's closed it, and
// the folder knows growth that is its own append alone.
#include "mailstore/ReadStateC.h"
#include "tests/mailstore/StoreFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ReadStateTest : public StoreFiles {
protected:
    // The state after reading the whole of name.
    ReadStateC ReadWholly(const std::string& name)
    {
        ReadStateC state;
        state.ReadWhole(StringC(name.c_str()));
        return state;
    }
    static struct stat StatusOf(const std::string& name)
    {
        struct stat status = {};
        stat(name.c_str(), &status);
        return status;
    }
    static void Append(const std::string& name, const std::string& text)
    {
        std::ofstream(name, std::ios::app | std::ios::binary) << text;
    }
};

TEST_F(ReadStateTest, FileIsAsReadWhileItsEndStaysTheSame)
{
    std::string text(200, 'a');
    std::string box = Write("box", text);
    StringC name(box.c_str());
    ReadStateC state = ReadWholly(box);
    EXPECT_TRUE(state.FileAsRead(name));
    EXPECT_TRUE(state.Unchanged(StatusOf(box)));
    EXPECT_EQ(state.SeenStatus().st_size, 200);

    // Rewritten to the same size, its last bytes differing.
    Write("box", std::string(199, 'a') + "b");
    EXPECT_FALSE(state.FileAsRead(name));
    Write("box", text);
    EXPECT_TRUE(state.FileAsRead(name));
    Append(box, "more");
    EXPECT_FALSE(state.FileAsRead(name));
    EXPECT_FALSE(state.Unchanged(StatusOf(box)));
}

TEST_F(ReadStateTest, MissingFileIsAsReadOnlyWhenNothingWasRead)
{
    std::string box = Path("box");
    StringC name(box.c_str());
    ReadStateC state;
    EXPECT_TRUE(state.FileAsRead(name));
    state.Look(name);
    EXPECT_EQ(state.SeenStatus().st_size, 0);

    Write("box", "text\n");
    state = ReadWholly(box);
    unlink(box.c_str());
    EXPECT_FALSE(state.FileAsRead(name));
}

TEST_F(ReadStateTest, ReadThatStoppedShortIsIncompleteUntilTheNextWholeRead)
{
    std::string box = Write("box", "text\n");
    ReadStateC state = ReadWholly(box);
    EXPECT_FALSE(state.Incomplete());
    state.ReadFailed();
    EXPECT_TRUE(state.Incomplete());
    EXPECT_TRUE(state.FileAsRead(StringC(box.c_str())));
    int fd = open(box.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    state.ReadTo(fd, 5);
    close(fd);
    EXPECT_FALSE(state.Incomplete());
}

TEST_F(ReadStateTest, BodyAtTheReadsEndMayGoOnUntilAnAppendClosesIt)
{
    std::string box = Write("box", std::string(100, 'x'));
    StringC name(box.c_str());
    ReadStateC state = ReadWholly(box);
    // A body ends before the empty line of the framing, or at the end.
    EXPECT_TRUE(state.BodyMayGoOn(100));
    EXPECT_TRUE(state.BodyMayGoOn(99));
    EXPECT_FALSE(state.BodyMayGoOn(98));

    ReadStateC::BeforeAppendC before = state.BeforeAppend(name);
    EXPECT_TRUE(before.asRead);
    Append(box, "next message");
    state.Appended(before, name);
    EXPECT_FALSE(state.BodyMayGoOn(100));
    // Read again, the last body is open once more.
    state = ReadWholly(box);
    EXPECT_TRUE(state.BodyMayGoOn(112));
}

TEST_F(ReadStateTest, OwnAppendToTheFileAsSeenIsKnownOnce)
{
    std::string box = Write("box", "first\n");
    StringC name(box.c_str());
    ReadStateC state = ReadWholly(box);
    ReadStateC::BeforeAppendC before = state.BeforeAppend(name);
    EXPECT_TRUE(before.asSeen);
    Append(box, "second\n");
    state.Appended(before, name);
    struct stat now = StatusOf(box);
    EXPECT_TRUE(state.TakeOwnAppend(now));
    EXPECT_FALSE(state.TakeOwnAppend(now));

    // Another program's bytes after the append are no growth of its own.
    state.Seen(now);
    before = state.BeforeAppend(name);
    EXPECT_TRUE(before.asSeen);
    Append(box, "third\n");
    state.Appended(before, name);
    Append(box, "fourth\n");
    EXPECT_FALSE(state.TakeOwnAppend(StatusOf(box)));

    // Nor is an append to a file that had changed since it was seen.
    before = state.BeforeAppend(name);
    EXPECT_FALSE(before.asSeen);
    Append(box, "fifth\n");
    state.Appended(before, name);
    EXPECT_FALSE(state.TakeOwnAppend(StatusOf(box)));
}

}  // namespace
