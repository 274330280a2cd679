// The engine's allocations that fail: it asks with std::nothrow, so this
// program replaces the global allocation functions and can refuse the n-th
// such request.
#include "regex/RegexEngine.h"

#include <gtest/gtest.h>

#include "tests/support/ReplacedAllocation.h"

#include <string>

namespace {

struct BufferT {
    BufferT() { buffer.fastmap = map; }
    ~BufferT() { vre_free_pattern(&buffer); }
    const char* Compile(const std::string& pattern)
    {
        return vre_compile_pattern(pattern.data(), static_cast<int>(pattern.size()), &buffer);
    }
    vre_pattern_buffer buffer;
    unsigned char map[256];
};

}  // namespace

TEST(RegexAllocation, CodeAreaThatCannotBeHadIsOutOfMemory)
{
    BufferT first;
    RefuseNothrowRequest(0);
    EXPECT_STREQ(first.Compile("abc"), "Out of memory");
    EXPECT_EQ(first.buffer.code, nullptr);
    EXPECT_EQ(first.buffer.allocated, 0);
    EXPECT_EQ(vre_search_text(&first.buffer, "abc", 3, 0, 3, nullptr), -1);
    EXPECT_EQ(first.Compile("abc"), nullptr);  // a later compilation starts afresh
    EXPECT_EQ(vre_search_text(&first.buffer, "xabc", 4, 0, 4, nullptr), 1);

    BufferT growing;
    RefuseNothrowRequest(1);  // the initial 256 bytes, then refuse the growth
    EXPECT_STREQ(growing.Compile(std::string(200, 'x')), "Out of memory");
    EXPECT_EQ(growing.buffer.code, nullptr);
    EXPECT_EQ(growing.buffer.used, 0);
}

TEST(RegexAllocation, FailureStackBlockThatCannotBeHadIsMinusTwo)
{
    // Points per byte outgrow the frame, and the log of register positions
    // outgrows its own.  (A loop over one byte test keeps one point for its
    // whole run.)
    for (const char* pattern : {"\\(y\\|z\\)*x", "\\(.\\)*x"}) {
        SCOPED_TRACE(pattern);
        BufferT p;
        ASSERT_EQ(p.Compile(pattern), nullptr);
        const std::string line = std::string(300, 'y') + "x";
        const int size = static_cast<int>(line.size());
        vre_registers registers;
        registers.start[0] = 77;
        EXPECT_EQ(vre_match_text(&p.buffer, line.data(), size, 0, &registers), 301);
        for (int granted : {0, 1}) {
            RefuseNothrowRequest(granted);
            registers.start[0] = 77;
            EXPECT_EQ(vre_match_text(&p.buffer, line.data(), size, 0, &registers), -2);
            EXPECT_EQ(registers.start[0], 77);
        }
        RefuseNothrowRequest(0);
        EXPECT_EQ(vre_search_text(&p.buffer, line.data(), size, 0, size, nullptr), -2);
        EXPECT_EQ(vre_match_text(&p.buffer, line.data(), size, 0, nullptr), 301);
    }
}

TEST(RegexAllocation, LongCodeWithoutWalkMemoryStillMatches)
{
    // More than 512 bytes of code: the first-byte walks need heap memory.
    std::string sets;
    for (int i = 0; i < 20; ++i)
        sets += "[a-z]";
    const std::string subject = "12 abcdefghijklmnopqrstxxy";
    const int size = static_cast<int>(subject.size());
    BufferT searched;
    ASSERT_EQ(searched.Compile(sets + "x*y"), nullptr);
    RefuseNothrowRequest(0);  // the fastmap walk: the search goes without a map
    EXPECT_EQ(vre_search_text(&searched.buffer, subject.data(), size, 0, size, nullptr), 3);
    EXPECT_EQ(searched.buffer.fastmap_valid, 0);

    BufferT matched;
    ASSERT_EQ(matched.Compile(sets + "x*y"), nullptr);
    RefuseNothrowRequest(0);  // the loop's walk: the loop keeps a point per iteration
    EXPECT_EQ(vre_match_text(&matched.buffer, subject.data(), size, 3, nullptr), 23);
    EXPECT_NE(vre_dump_code(matched.buffer).find(": jump"), std::string::npos);
    EXPECT_NE(vre_dump_code(searched.buffer).find(": update_jump"), std::string::npos);
}
