// The separator-line test walks the pattern's shape by hand: it must give
// the answer of the pattern the Unix folder compiles for every line, cut
// pieces of long lines included.
#include "foundation/FromLinePattern.h"
#include "foundation/RegexC.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Puts a compiled pattern behind the global FromLinePattern for the length of one test, so that
// IsFromLine can be compared with a real match of the same pattern. The test framework builds a
// new fixture for each test, so a test may change the global without affecting the next.
class FromLineTest : public ::testing::Test {
protected:
    void SetUp() override { FromLinePattern = &pattern; }
    // The global points into this fixture, so it must be cleared before the fixture is destroyed
    // or it would dangle.
    void TearDown() override { FromLinePattern = nullptr; }

    // Gives the reference answer: the exact, case-sensitive prefix "From " and then a match of the
    // pattern from position 0. The span is built with the line's size, so an embedded NUL does not
    // shorten it.
    bool ByPattern(const std::string& line)
    {
        CharSpanC text(line.data(), static_cast<unsigned>(line.size()));
        return text.StartsWith("From ", 5, 0, true) && pattern.Match(text, 0) >= 0;
    }

    RegexC pattern{FromLinePatternText};
};

TEST_F(FromLineTest, AgreesWithThePatternOnEveryShape)
{
    // Most lines differ from a good separator in a detail or two: the year, the digits and colons
    // of the time, tabs or doubled blanks, the "at host" form, high bytes. No expected answers are
    // listed, since ByPattern supplies them.
    const std::string lines[] = {
        "From a Mon Jan 25 10:00:00 1999\n",
        "From a Mon Jan 25 10:00:00 1999",
        "From a Mon Jan 25 10:00:00\n",
        "From a Mon Jan 25 10:00:00 ",
        "From a Mon Jan 25 10:00 1999\n",
        "From a Mon Jan 25 10:00: x\n",
        "From a Mon Jan 25 10:00:0 x\n",
        "From a Mon Jan 25 10:000 x\n",
        "From a Mon Jan 25 10:0000 x\n",
        "From a Mon Jan 25 10::00 x\n",
        "From a Mon Jan 25 1:00:00 x\n",
        "From a\tMon\t\tJan 25\t10:00:00\tx\n",
        "From  a Mon Jan 25 10:00:00 x\n",
        "From a b Mon Jan 25 10:00:00 x\n",
        "From user at host  Tue Jul 10 11:29:44 2012\n",
        "From user at host.example.org Tue Jul 10 11:29:44 2012\n",
        "From user\tat\thost Tue Jul 10 11:29:44 2012\n",
        "From user at at Tue Jul 10 11:29:44 2012\n",
        "From at at host Tue Jul 10 11:29:44 2012\n",
        "From user at  Tue Jul 10 11:29:44 2012\n",
        "From user at host Tue Jul 10 11:29\n",
        "From user ate host Tue Jul 10 11:29:44 2012\n",
        "From user At host Tue Jul 10 11:29:44 2012\n",
        "From user by host Tue Jul 10 11:29:44 2012\n",
        "From user at host and more Tue Jul 10 11:29:44 2012\n",
        "From a at Mon Jan 25 10:00:00 x\n",
        "From a Mon1 Jan 25 10:00:00 x\n",
        "From a Mon Jan 2a 10:00:00 x\n",
        "From here on\n",
        "From \n",
        "From ",
        "from a Mon Jan 25 10:00:00 x\n",
        "From a\nMon Jan 25 10:00:00 x\n",
        "From \xe9t\xe9 Mon Jan 25 10:00:00 x\n",
        "From a M\xe9n Jan 25 10:00:00 x\n",
        std::string("From a\0b Mon Jan 25 10:00:00 x\n", 32),
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(IsFromLine(CharSpanC(line.data(), static_cast<unsigned>(line.size()))),
                  ByPattern(line));
    }
}

// Lines built slot by slot from the shapes each part of a separator line
// may or may not have, and cut at any length.
TEST_F(FromLineTest, AgreesWithThePatternOnRandomLines)
{
    // One entry is taken from each slot in order. Empty entries let a part vanish, and near misses
    // such as "10:000" or "Ja-n" probe where the hand-written walk must stop.
    const std::vector<std::vector<std::string>> slots = {
        {"a", "bob@x", "", "\xe9", "a:b", "\n", "\r", "bob at x", "bob at", "b at  x", "b at\n"},
        {" ", "\t", "  ", "", "x"},
        {"Mon", "M", "", "M1", "1", "\xe9"},
        {" ", "\t ", "", "\n"},
        {"Jan", "J", "", "Ja-n"},
        {" ", "", "\t"},
        {"25", "7", "", "2x", "x"},
        {" ", "", "\t\t"},
        {"10:00", "10:00:00", "10:00:", "10:00:0", "10:000", "10:0000", "1:00", "10:0", "",
         "10::0"},
        {" ", "\t", "", "\n", "x"},
        {"1999\n", "", "\n", "x y z"},
    };
    // The fixed seed repeats the same lines on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
        std::string line = "From ";
        for (const auto& choices : slots)
            line += choices[random() % choices.size()];
        // Cuts about a quarter of the lines. The new length runs from 5, which leaves just "From
        // ", up to the full length: a line of 30 bytes gets 5 plus 0 to 25. The line has at least
        // 5 bytes, so the divisor is at least 1.
        if (random() % 4 == 0)
            line.resize(5 + random() % (line.size() - 4));
        SCOPED_TRACE(line);
        ASSERT_EQ(IsFromLine(CharSpanC(line.data(), static_cast<unsigned>(line.size()))),
                  ByPattern(line));
    }
}

TEST_F(FromLineTest, WithoutThePatternEveryFromLineCounts)
{
    // Undoes what SetUp installed. With no pattern to consult, the "From " prefix alone decides.
    FromLinePattern = nullptr;
    EXPECT_TRUE(IsFromLine(CharSpanC("From here on\n")));
    EXPECT_FALSE(IsFromLine(CharSpanC(">From here on\n")));
}

// The writer's own escape asks for one ">" before a whole separator; an
// envelope line in a header block is any depth of ">" before "From ".
TEST_F(FromLineTest, EscapedSeparatorRules)
{
    // The two flags are the expected answers for the two rules. ">From here on" separates them:
    // its prefix satisfies the looser rule, but what follows the ">" is no whole separator. A line
    // with no ">" at all passes only the looser rule, as a depth of zero.
    struct Case {
        const char* line;
        bool oneBeforeFromLine;
        bool anyBeforeFrom;
    };
    const Case cases[] = {
        {">From a Mon Jan 25 10:00:00 1999\n", true, true},
        {">>From a Mon Jan 25 10:00:00 1999\n", false, true},
        {"From a Mon Jan 25 10:00:00 1999\n", false, true},
        {">From here on\n", false, true},
        {">>>From \n", false, true},
        {">from a Mon Jan 25 10:00:00 1999\n", false, false},
        {"> From a Mon Jan 25 10:00:00 1999\n", false, false},
        {">", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsEscapedFromLine(CharSpanC(c.line), EscapedFrom::OneBeforeFromLine),
                  c.oneBeforeFromLine);
        EXPECT_EQ(IsEscapedFromLine(CharSpanC(c.line), EscapedFrom::AnyBeforeFrom),
                  c.anyBeforeFrom);
    }
}

}  // namespace
