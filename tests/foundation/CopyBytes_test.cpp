/*
 * Checks that a bounded copy between two stdio streams moves exactly the bytes asked for and tells
 * its outcomes apart: done, short input, failed read, failed write. Temporary files hold the data,
 * and device files provoke the errors.
 */
#include <gtest/gtest.h>

#include "foundation/CopyBytes.h"
#include "tests/support/StreamText.h"

#include <cstdio>
#include <string>

namespace {

// Steps of 7 modulo 26 pass through all the letters before repeating. A block of 65536 is not a
// multiple of 26, so a skipped or repeated block changes the text.
std::string Pattern(size_t n)
{
    std::string text(n, '\0');
    for (size_t i = 0; i < n; i++)
        text[i] = static_cast<char>('a' + (i * 7) % 26);
    return text;
}

}  // namespace

// Lengths around the block size, from a position inside the input.
TEST(CopyBytes, CopiesTheRunAskedForFromWhereTheInputStands)
{
    const size_t block = 1 << 16;
    for (size_t length : {size_t(0), size_t(1), block - 1, block, block + 1, 3 * block + 5}) {
        SCOPED_TRACE(length);
        std::string text = Pattern(length + 20);
        FILE* in = std::tmpfile();
        FILE* out = std::tmpfile();
        ASSERT_TRUE(in && out);
        std::fwrite(text.data(), 1, text.size(), in);
        // Besides choosing the start, the seek is required between writing and reading the same
        // stream.
        std::fseek(in, 10, SEEK_SET);
        // The pattern has only lowercase letters, so '#' surviving shows that an empty copy leaves
        // last alone.
        char last = '#';
        EXPECT_EQ(CopyBytes(in, out, static_cast<long>(length), last), CopyEnd::Done);
        EXPECT_EQ(StreamText(out), text.substr(10, length));
        EXPECT_EQ(last, length ? text[10 + length - 1] : '#');
        EXPECT_EQ(std::ftell(in), static_cast<long>(10 + length));
        std::fclose(in);
        std::fclose(out);
    }
}

TEST(CopyBytes, TellsAShortInputFromAFailedWrite)
{
    FILE* in = std::tmpfile();
    FILE* out = std::tmpfile();
    ASSERT_TRUE(in && out);
    std::fputs("abc", in);
    std::rewind(in);
    char last = '#';
    EXPECT_EQ(CopyBytes(in, out, 10, last), CopyEnd::ShortInput);
    EXPECT_EQ(StreamText(out), "abc");
    EXPECT_EQ(last, 'c');
    std::fclose(out);

    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_TRUE(full);
    std::string big = Pattern(1 << 17);
    std::rewind(in);
    std::fwrite(big.data(), 1, big.size(), in);
    std::rewind(in);
    EXPECT_EQ(CopyBytes(in, full, static_cast<long>(big.size()), last), CopyEnd::WriteFailed);
    std::fclose(full);

    // A stream opened only for writing makes the read itself fail, which differs from reaching the
    // end.
    FILE* unreadable = std::fopen("/dev/null", "w");
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(CopyBytes(unreadable, out = std::tmpfile(), 5, last), CopyEnd::ReadFailed);
    std::fclose(unreadable);
    std::fclose(out);
    std::fclose(in);
}
