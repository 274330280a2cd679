/*
 * Exercises text spans at their edges: null and empty spans, bytes above 0x7F, embedded NULs, and
 * positions at or past the end. Expected results are often pointers into the span's own data,
 * because searches and cuts give places in the same bytes and not copies. Optional arguments
 * select a start position and whether case matters. The last two tests need the operating system:
 * a protected page shows which bytes are read, and a full pipe shows how a short write is
 * reported.
 */
#include "foundation/CharSpanC.h"
#include "foundation/IndexRangeC.h"
#include "foundation/StringC.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// A null span becomes an empty string without handing a null pointer to std::string. The explicit
// length keeps embedded NULs in the result.
static std::string Text(const CharSpanC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

TEST(CharSpanC, ThreeWayComparisonIsUnsignedBytes)
{
    struct Case {
        CharSpanC a, b;
        int sign;
    } cases[] = {
        {CharSpanC("", 0), CharSpanC(nullptr, 0), 0},
        {CharSpanC("a"), CharSpanC("ab"), -1},
        {CharSpanC("b"), CharSpanC("a"), 1},
        {CharSpanC("\xE9"), CharSpanC("A"), 1},
        {CharSpanC("a\0b", 3), CharSpanC("a\0c", 3), -1},  // NUL does not end it
        {CharSpanC(nullptr, 0), CharSpanC("x"), -1},
    };
    for (const Case& c : cases) {
        int r = c.a.Compare(c.b);
        // Reduces the result to -1, 0 or 1, so the table fixes only the sign and not the size of
        // the difference.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << Text(c.a) << " vs " << Text(c.b);
    }
    EXPECT_EQ(Compare("abc", CharSpanC("abd")), -1);
    StringC s("b");
    EXPECT_GT(Compare("c", s), 0);
    EXPECT_GT(Compare("a", s(0, 1)), 0);  // the part stays on the left
}

TEST(CharSpanC, SearchFamilyEdgeCases)
{
    CharSpanC hello("hello");
    EXPECT_EQ(hello.Find("lo", 2, 0, true), hello.data + 3);
    // From index 4 only "o" is left, so "lo" no longer fits, although it starts at 3.
    EXPECT_EQ(hello.Find("lo", 4), nullptr);
    EXPECT_EQ(hello.FindLast('l', 4), hello.data + 3);
    // The backward search includes its start position: index 2 is itself an "l".
    EXPECT_EQ(hello.FindLast("l", 1, 2, true), hello.data + 2);
    EXPECT_EQ(hello.Find("", 2), hello.data + 2);
    EXPECT_EQ(CharSpanC("", 0).Find("", 0), nullptr);
    // Matches do not overlap: "aa" is counted at 0 and 2, where overlapping matches would give 3.
    EXPECT_EQ(CharSpanC("aaaa").Count("aa"), 2u);
    EXPECT_EQ(CharSpanC("aAaa").Count('a', 1, false), 3u);
    EXPECT_TRUE(CharSpanC("From me").StartsWith("FROM ", 0, false));
    EXPECT_FALSE(CharSpanC("From me").StartsWith("FROM ", 0, true));
    CharSpanC continued("line\\");
    EXPECT_TRUE(continued.EndsWith("\\", continued.length - 1));
    EXPECT_FALSE(continued.EndsWith("line\\x", continued.length - 1));
    EXPECT_FALSE(CharSpanC("abc").Equals("ab"));
    EXPECT_TRUE(CharSpanC("abc").Equals("BC", 1, false));
    // Equals takes the whole rest of the span from the position: at 2 that is "c", but at 1 it is
    // "bc", which a single 'b' does not equal.
    EXPECT_TRUE(CharSpanC("abc").Equals('c', 2));
    EXPECT_FALSE(CharSpanC("abc").Equals('b', 1));
    // A start equal to the length is still valid and leaves an empty rest; one further is refused
    // even for an empty prefix.
    EXPECT_TRUE(CharSpanC("abc").StartsWith("", 3));
    EXPECT_FALSE(CharSpanC("abc").StartsWith("", 4));
    EXPECT_TRUE(CharSpanC("ab\0x", 4).StartsWith("ab\0y", 4, 0, true));  // NUL ends it
    EXPECT_TRUE(CharSpanC("\xC9t\xE9").Equals("\xC9T\xE9", 0, false));
    EXPECT_FALSE(CharSpanC("\xC9").Equals("\xE9", 0, false));  // ASCII folding only
    CharSpanC none(nullptr, 0);
    EXPECT_FALSE(none.StartsWith("", 0));
    EXPECT_EQ(none.Find('a'), nullptr);
    EXPECT_EQ(none.Count("a"), 0u);
}

TEST(CharSpanC, NextWordHonoursBackslashes)
{
    CharSpanC text("  one\\ two three");
    CharSpanC word = text.NextWord(0, " ");
    EXPECT_EQ(Text(word), "one\\ two");
    // The second search starts where the first word ended: the word begins at 2 and has 8 bytes,
    // its backslash included, so the position is 10.
    CharSpanC next = text.NextWord(static_cast<unsigned>(word.data + word.length - text.data), ' ');
    EXPECT_EQ(Text(next), "three");
    CharSpanC end = text.NextWord(text.length, " ");
    EXPECT_EQ(end.length, 0u);
    // At the end of the text the empty word points at the last byte, not one past it.
    EXPECT_EQ(end.data, text.data + text.length - 1);
    // With the separators given as a string a NUL ends the word as well; with a single character
    // the NUL is ordinary text.
    EXPECT_EQ(Text(CharSpanC("a\0b", 3).NextWord(0, ",")), "a");
    EXPECT_EQ(Text(CharSpanC("a\0b", 3).NextWord(0, ',')), std::string("a\0b", 3));
}

TEST(CharSpanC, CuttingAndTrimming)
{
    CharSpanC s("abcde");
    CharSpanC past = s(10, 2);
    EXPECT_EQ(past.data, s.data + 4);
    EXPECT_EQ(past.length, 0u);
    EXPECT_EQ(Text(s(1, 99)), "bcde");
    // The range acts as a start and a length: (2, 2) gives the two bytes from index 2.
    EXPECT_EQ(Text(s(IndexRangeC(2, 2))), "cd");
    EXPECT_EQ(s(IndexRangeC(-1, -1)).length, 0u);
    EXPECT_EQ(s.CutHead(8), 5u);
    EXPECT_EQ(s.length, 0u);
    CharSpanC t("abcde");
    EXPECT_EQ(t.CutTail(2), 2u);
    EXPECT_EQ(Text(t), "abc");
    CharSpanC none(nullptr, 0);
    // A null span hands back the full count asked for, whereas the five-byte span above clipped 8
    // to 5.
    EXPECT_EQ(none.CutHead(3), 3u);
    CharSpanC blanks("\t ab \n");
    blanks.Trim();
    EXPECT_EQ(Text(blanks), "ab");
    CharSpanC cr(" ab\r");
    cr.Trim();
    EXPECT_EQ(Text(cr), "ab\r");
}

TEST(CharSpanC, NulTerminationIsNeverReadAcrossAPage)
{
    long page = sysconf(_SC_PAGESIZE);
    // One readable page followed by an inaccessible one: reading the byte
    // after a span that ends at the page boundary would fault.
    char* area = static_cast<char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(area + page, page, PROT_NONE), 0);
    memset(area, 'x', page);
    area[10] = '\0';
    // The byte after this span lies in the inaccessible page, so the answer must come without
    // reading it. The two shorter spans end inside the page, where the next byte can be looked at.
    EXPECT_FALSE(CharSpanC(area, static_cast<unsigned>(page)).IsNulTerminated());
    EXPECT_TRUE(CharSpanC(area, 10).IsNulTerminated());
    EXPECT_FALSE(CharSpanC(area, 9).IsNulTerminated());
    munmap(area, 2 * page);
}

TEST(CharSpanC, WritesReportShortWrites)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Nobody reads from the pipe, so a blocking write of more than its capacity would hang the
    // test. Non-blocking, it stops short and the failure can be seen.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    int size = fcntl(fds[1], F_GETPIPE_SZ);
    std::string big(static_cast<size_t>(size) + 4096, 'z');
    EXPECT_TRUE(CharSpanC("", 0).Write(fds[1]));
    EXPECT_TRUE(CharSpanC("ok").Write(fds[1]));
    EXPECT_FALSE(CharSpanC(big.data(), static_cast<unsigned>(big.size())).Write(fds[1]));
    close(fds[0]);
    close(fds[1]);

    char dir[] = "/tmp/spantestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/out";
    EXPECT_TRUE(CharSpanC("span\0text", 9).WriteFile(path.c_str()));
    StringC back;
    ASSERT_TRUE(back.ReadFile(path.c_str()));
    EXPECT_EQ(back.length, 9u);
    EXPECT_FALSE(CharSpanC("x").WriteFile((std::string(dir) + "/no/such").c_str()));
    unlink(path.c_str());
    rmdir(dir);
}
