/*
 * Checks that text lengths at the 32-bit limit end in the installed new handler, seen as its
 * message and exit status.
 */
#include "foundation/StringC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

static void OutOfMemory()
{
    std::fputs("out of memory\n", stderr);
    std::exit(1);
}

TEST(LengthLimitDeathTest, TextsLongerThanThirtyTwoBitsFailCleanly)
{
    // The length check comes before any byte is read or copied.
    static const char text[] = "abc";
    // Two bytes plus 0xFFFFFFFE make 0x100000000, which would wrap to 0 in 32 bits.
    EXPECT_EXIT(
        {
            std::set_new_handler(OutOfMemory);
            StringC s("xy");
            s.Append(text, 0xFFFFFFFEu);
        },
        testing::ExitedWithCode(1), "^out of memory\n$");
    EXPECT_EXIT(
        {
            std::set_new_handler(OutOfMemory);
            StringC s;
            s.Reserve(0xFFFFFFFFu, false);
        },
        testing::ExitedWithCode(1), "^out of memory\n$");
}
