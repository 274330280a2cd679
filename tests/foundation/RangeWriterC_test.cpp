#include <gtest/gtest.h>

#include "foundation/RangeWriterC.h"
#include "tests/support/StreamText.h"
#include "tests/support/WorkGrowth.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

FILE* FileOf(const std::string& text)
{
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
    return f;
}

}  // namespace

// Ranges of two files, adjoining and not, short and long, between bytes of
// the writer's own and direct writes to its stream: the output is every
// piece in order, and the position before each piece is where it landed.
TEST(RangeWriterC, PiecesGoOutInOrderWhereThePositionSays)
{
    std::string first = "0123456789abcdefghij", second = "ABCDEFGHIJ";
    for (int i = 0; i < 30000; ++i)
        first += std::to_string(i) + "\n";
    FILE* a = FileOf(first);
    FILE* b = FileOf(second);
    FILE* out = std::tmpfile();
    std::string expected;
    {
        RangeWriterC writer(out);
        auto range = [&](FILE* f, const std::string& text, off_t start, off_t end) {
            EXPECT_EQ(writer.Position(), static_cast<off_t>(expected.size()));
            EXPECT_TRUE(writer.Range(fileno(f), start, end));
            expected += text.substr(start, end - start);
        };
        range(a, first, 0, 4);
        range(a, first, 4, 10);  // adjoins: one copy with the last
        range(b, second, 10, 10);
        range(b, second, 2, 5);
        range(a, first, 12, 20);
        EXPECT_EQ(writer.Position(), static_cast<off_t>(expected.size()));
        EXPECT_TRUE(writer.Write("--", 2));
        expected += "--";
        range(a, first, 0, 3);
        FILE* direct = writer.Stream();
        ASSERT_EQ(direct, out);
        EXPECT_EQ(ftello(direct), static_cast<off_t>(expected.size()));
        std::fputs("!!", direct);
        expected += "!!";
        range(b, second, 0, 10);
        range(a, first, 5, 100000);
        range(a, first, 100000, static_cast<off_t>(first.size()));
        EXPECT_TRUE(writer.Write("", 0));
        range(a, first, 1, 2);
        range(a, first, 70000, 150000);
        EXPECT_TRUE(writer.Flush());
    }
    EXPECT_EQ(StreamText(out), expected);
    std::fclose(a);
    std::fclose(b);
    std::fclose(out);
}

// A range that runs past the end of its file fails when it goes out.
TEST(RangeWriterC, ARangePastTheFileEndFails)
{
    FILE* a = FileOf("short");
    FILE* out = std::tmpfile();
    RangeWriterC writer(out);
    EXPECT_TRUE(writer.Range(fileno(a), 2, 40));
    errno = 0;
    EXPECT_FALSE(writer.Flush());
    EXPECT_NE(errno, 0);
    std::fclose(a);
    std::fclose(out);
}

// A long range into a file open for appending, which the kernel's copy
// refuses: it goes through the buffer, whole.
TEST(RangeWriterC, ALongRangeReachesAnAppendingFile)
{
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += std::to_string(i) + "\n";
    FILE* a = FileOf(text);
    char name[] = "/tmp/rangewriter.XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "head\n", 5), 5);
    close(fd);
    FILE* out = std::fopen(name, "a+");
    unlink(name);
    ASSERT_NE(out, nullptr);
    {
        RangeWriterC writer(out);
        EXPECT_TRUE(writer.Range(fileno(a), 0, static_cast<off_t>(text.size())));
        EXPECT_TRUE(writer.Write("tail\n", 5));
        EXPECT_TRUE(writer.Range(fileno(a), 10, 80000));
        EXPECT_TRUE(writer.Flush());
    }
    std::string want = "head\n" + text + "tail\n" + text.substr(10, 80000 - 10);
    std::string got = StreamText(out);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
    std::fclose(a);
    std::fclose(out);
}

// A short range and bytes of the writer's own, many times over (a save
// adding a status line to every message): all of it in order, gathered
// into a few large writes instead of one or more per piece.
TEST(RangeWriterC, ShortPiecesGoOutInFewWrites)
{
    std::string text;
    for (int i = 0; text.size() < 4000000; ++i)
        text += "line " + std::to_string(i) + "\n";
    FILE* a = FileOf(text);
    FILE* out = std::tmpfile();
    std::string expected;
    const int pieces = 10000;
    uint64_t writes = WriteCallsByProcess();
    {
        RangeWriterC writer(out);
        for (int i = 0; i < pieces; ++i) {
            off_t start = static_cast<off_t>(i) * 397;
            EXPECT_TRUE(writer.Range(fileno(a), start, start + 300));
            EXPECT_TRUE(writer.Write("Status: O\n", 10));
            expected += text.substr(static_cast<size_t>(start), 300) + "Status: O\n";
        }
        EXPECT_EQ(writer.Position(), static_cast<off_t>(expected.size()));
        EXPECT_TRUE(writer.Flush());
    }
    ASSERT_EQ(std::fflush(out), 0);
    EXPECT_LT(WriteCallsByProcess() - writes, static_cast<uint64_t>(pieces / 100));
    EXPECT_TRUE(StreamText(out) == expected);
    std::fclose(a);
    std::fclose(out);
}
