// The work of a search, counted in the matcher's steps: over a long line or
// a large body it stays in proportion to the text, whatever the pattern, and
// the answers are those of the C library's engine in its Emacs syntax.
#include "regex/RegexEngine.h"
#include "regex/RegexStepCounterC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A compiled pattern with a fastmap, searched forwards over a whole text.
class SearchedC {
public:
    explicit SearchedC(const std::string& pattern)
    {
        buffer_.fastmap = map_;
        error = vre_compile_pattern(pattern.data(), static_cast<int>(pattern.size()), &buffer_);
    }
    ~SearchedC() { delete[] buffer_.code; }
    SearchedC(const SearchedC&) = delete;
    SearchedC& operator=(const SearchedC&) = delete;

    int Search(const std::string& text)
    {
        const int size = static_cast<int>(text.size());
        return vre_search_text(&buffer_, text.data(), size, 0, size, &registers);
    }

    int Match(const std::string& text, int position)
    {
        return vre_match_text(&buffer_, text.data(), static_cast<int>(text.size()), position,
                              &registers);
    }

    const char* error;
    vre_registers registers = {};

private:
    vre_pattern_buffer buffer_;
    unsigned char map_[256];
};

}  // namespace

TEST(RegexSearchSteps, CounterCountsTheStepsAndAttemptsOfEveryCallWhileItLives)
{
    SearchedC pattern("ab");
    RegexStepCounterC outer;
    {
        RegexStepCounterC inner;
        ASSERT_EQ(pattern.Search("xxab"), 2);
        EXPECT_EQ(inner.Attempts(), 1);
        EXPECT_EQ(inner.Steps(), 3);  // two bytes and the end
    }
    ASSERT_EQ(pattern.Match("ax", 0), -1);
    EXPECT_EQ(outer.Attempts(), 2);
    EXPECT_EQ(outer.Steps(), 5);
}
