// The bytes the record checks read: each call gives the file's bytes at
// the place asked for, or none past the end; places close after one
// another are served by one read ahead, far ones and those asked for
// without read-ahead by a read of their own.
#include "mailstore/RecordBytesC.h"
#include "tests/mailstore/StoreFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

class RecordBytesTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        for (long i = 0; i < size; ++i)
            text += static_cast<char>('a' + i % 26);
        file = Write("box", text);
        fd = open(file.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        close(fd);
        StoreFiles::TearDown();
    }
    std::string At(long from, long length, bool readAhead = true)
    {
        const char* at = bytes.At(fd, from, length, readAhead);
        return at ? std::string(at, static_cast<size_t>(length)) : "(none)";
    }
    // Changes the byte at offset behind the cache's back.
    void Overwrite(long offset) { ASSERT_EQ(pwrite(fd, "#", 1, offset), 1); }

    // Larger than one read ahead, which reaches 256 KiB.
    static constexpr long size = 600000;
    std::string text;
    std::string file;
    int fd = -1;
    RecordBytesC bytes;
};

TEST_F(RecordBytesTest, GivesTheBytesAskedForAndNoneBeyondTheEnd)
{
    struct CaseT {
        long from;
        long length;
        bool readAhead;
    };
    const CaseT cases[] = {{0, 10, true},       {5, 300, true},         {4000, 256, true},
                           {90000, 20, true},   {size - 10, 10, false}, {1000, 0, false},
                           {500000, 64, false}, {500010, 64, true}};
    for (const CaseT& c : cases) {
        EXPECT_EQ(At(c.from, c.length, c.readAhead),
                  text.substr(static_cast<size_t>(c.from), static_cast<size_t>(c.length)))
            << c.from << " " << c.length;
    }
    EXPECT_EQ(At(size - 10, 11), "(none)");
    EXPECT_EQ(At(size + 1, 1), "(none)");
    EXPECT_EQ(At(0, -1), "(none)");
    bytes.Forget();
    EXPECT_EQ(At(size - 10, 10), text.substr(size - 10));
}

TEST_F(RecordBytesTest, ClosePlacesShareOneReadFarOnesReadTheirOwn)
{
    EXPECT_EQ(At(0, 10), text.substr(0, 10));
    // A little after the last place: read ahead, so a change near it is
    // not seen until the bytes are read again.
    EXPECT_EQ(At(1000, 10), text.substr(1000, 10));
    Overwrite(2000);
    EXPECT_EQ(At(2000, 1), text.substr(2000, 1));
    // Far after the last: only the bytes wanted were read.
    EXPECT_EQ(At(400000, 10), text.substr(400000, 10));
    Overwrite(400010);
    EXPECT_EQ(At(400010, 1, false), "#");
    // Without read-ahead only the bytes wanted are read, however close.
    EXPECT_EQ(At(500000, 10), text.substr(500000, 10));
    EXPECT_EQ(At(500100, 10, false), text.substr(500100, 10));
    Overwrite(500110);
    EXPECT_EQ(At(500110, 1, false), "#");
    bytes.Forget();
    EXPECT_EQ(At(2000, 1), "#");
}

}  // namespace
