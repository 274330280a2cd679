// The text pool: every kept text stays where it was put, whole and
// NUL-terminated, however many texts follow it, long ones included, until
// the pool is cleared.
#include "foundation/TextPoolC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextPoolC, KeptTextsStayAsTheyWereWhateverFollows)
{
    TextPoolC pool;
    std::vector<std::pair<const char*, std::string>> kept;
    // Enough short texts to fill several blocks, a long one among them,
    // an empty one and one with a NUL inside.
    for (int n = 0; n < 5000; ++n) {
        std::string text = "subject " + std::to_string(n) + std::string(n % 37, 'x');
        if (n == 100)
            text = std::string(100000, 'L');
        if (n == 200)
            text.clear();
        if (n == 300)
            text = std::string("a\0b", 3);
        kept.emplace_back(pool.Keep(CharSpanC(text.data(), static_cast<unsigned>(text.size()))),
                          text);
    }
    for (const auto& [at, text] : kept) {
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(std::string(at, text.size()), text);
        EXPECT_EQ(at[text.size()], '\0');
    }
    pool.Clear();
    const char* again = pool.Keep(CharSpanC("after", 5));
    EXPECT_STREQ(again, "after");
}
