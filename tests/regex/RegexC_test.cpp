#include "foundation/RegexC.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(RegexC, SearchMatchAndSubMatches)
{
    RegexC address("\\([a-z]+\\)@\\([a-z.]+\\)");
    const StringC text("To: joe@example.org, ann@host");
    ASSERT_EQ(address.Search(text, 0, static_cast<int>(text.length)), 4);
    EXPECT_EQ(address.matchCount, 3);
    const IndexRangeC user = address[1];
    EXPECT_EQ(user.firstIndex, 4);
    EXPECT_EQ(user.length, 3);
    EXPECT_TRUE(text.Span(address[2]).Equals(CharSpanC("example.org")));
    EXPECT_EQ(address.Search(text, 25, -25), 23);  // backwards: the latest start
    EXPECT_EQ(address.Search(CharSpanC(text), 26), -1);
    EXPECT_EQ(address.matchCount, 0);
    EXPECT_EQ(address.Search("x ann@h", 0, 7), 2);

    RegexC word("[a-z]*");
    EXPECT_EQ(word.Match(text, 4), 3);
    EXPECT_EQ(word.Match(CharSpanC(text), 0), 0);
    EXPECT_EQ(word.Match("ab", 0), 2);
    // A NUL-terminated subject is matched with its NUL.
    RegexC withNul("b.");
    EXPECT_EQ(withNul.Match("ab", 1), 2);
    EXPECT_EQ(withNul.Match(StringC("ab"), 1), -1);
    EXPECT_EQ(withNul.length, 2u);
}

TEST(RegexC, MatchCountStopsAtTheFirstUnsetRegister)
{
    RegexC p("\\(a\\)?\\(b\\)");
    ASSERT_EQ(p.Match("b", 0), 1);
    EXPECT_EQ(p.matchCount, 1);
    EXPECT_EQ(p.registers.start[2], 0);
    EXPECT_EQ(p.registers.end[2], 1);
}

TEST(RegexC, SubMatchOutOfRangeIsReportedAndEmpty)
{
    RegexC p("\\(x\\)y");
    CaptureStderr();
    EXPECT_EQ(p.Search("abc", 0, 3), -1);
    IndexRangeC r = p[0];
    EXPECT_EQ(GetCapturedStderr(), "RegexC[0]: reference out of bounds. List is empty.\n");
    EXPECT_EQ(r.firstIndex, 0);
    EXPECT_EQ(r.length, 0);

    ASSERT_EQ(p.Search("axy", 0, 3), 1);
    ASSERT_EQ(p.matchCount, 2);
    CaptureStderr();
    r = p[2];
    EXPECT_EQ(GetCapturedStderr(), "RegexC[2]: reference out of bounds. Valid range is 0:1\n");
    EXPECT_EQ(r.length, 0);
}

TEST(RegexC, TooComplexIsToldApartFromNoMatch)
{
    RegexC p("\\(.\\)*x\\1");
    ASSERT_EQ(p.Match("abxb", 0), 4);
    EXPECT_EQ(p.matchCount, 2);
    EXPECT_FALSE(p.LastTooComplex());
    // With a back reference, a failure point per byte: more than the
    // backtracking matcher keeps.
    const std::string line = std::string(1100000, 'y') + "xy";
    EXPECT_EQ(p.Match(line.c_str(), 0), RegexC::TooComplex);
    EXPECT_EQ(p.matchCount, 0);
    EXPECT_TRUE(p.LastTooComplex());
    EXPECT_TRUE(RegexC(p).LastTooComplex());
    EXPECT_EQ(p.Search(line.c_str(), 0, 10), RegexC::TooComplex);
    EXPECT_EQ(p.matchCount, 0);
    EXPECT_EQ(p.Search("ab", 0, 2), RegexC::NoMatch);
    EXPECT_FALSE(p.LastTooComplex());
    EXPECT_EQ(p.Search(CharSpanC(line.c_str()), 0), RegexC::TooComplex);
    EXPECT_TRUE(p.LastTooComplex());
    EXPECT_EQ(p.Match(StringC("yxy"), 0), 3);
    EXPECT_FALSE(p.LastTooComplex());
    // Without one the pattern is decided, registers and all.
    RegexC plain("\\(.\\)*x");
    EXPECT_EQ(plain.Match(line.c_str(), 0), 1100001);
    EXPECT_FALSE(plain.LastTooComplex());
    EXPECT_EQ(plain[1].firstIndex, 1099999);
    EXPECT_EQ(plain[1].length, 1);
}

// A pattern with a back reference whose backtracking would take time
// exponential in the text runs out of its step budget instead: the match
// fails at once, and the user hears of the pattern once.  Without the back
// reference the same pattern is decided.
TEST(RegexC, CostlyPatternFailsWithinItsBudgetAndIsToldOnce)
{
    CapturingReporter reports;
    RegexC nested("\\(a*\\)*b\\1");
    const std::string as = std::string(10000, 'a') + "cb";
    EXPECT_EQ(nested.Match(as.c_str(), 0), RegexC::TooComplex);
    EXPECT_EQ(nested.matchCount, 0);
    EXPECT_EQ(nested.Search(as.c_str(), 0, static_cast<int>(as.size())), RegexC::TooComplex);
    EXPECT_EQ(RegexC("x*\\(a*\\)*b\\1").Search(CharSpanC(as.c_str()), 0), RegexC::TooComplex);
    ASSERT_EQ(reports.Entries().size(), 2u);
    EXPECT_NE(reports.Entries()[0].text.find("\"\\(a*\\)*b\\1\""), std::string::npos);
    EXPECT_EQ(reports.Entries()[0].type, WARNING_MESSAGE);
    // Text without a "b" has no match: the search need not try a position.
    EXPECT_EQ(nested.Search(std::string(10000, 'a').c_str(), 0, 10000), RegexC::NoMatch);
    // Within the budget the same pattern still decides, either way.
    EXPECT_EQ(nested.Match((std::string(20, 'a') + "b").c_str(), 0), 21);
    EXPECT_EQ(nested.Match(std::string(12, 'a').c_str(), 0), RegexC::NoMatch);
    // An ordinary search over a long line decides within the budget of
    // the whole search.
    const std::string line(8000, 'y');
    RegexC unanchored(".*x");
    EXPECT_EQ(unanchored.Search(line.c_str(), 0, static_cast<int>(line.size())), RegexC::NoMatch);
    EXPECT_EQ(unanchored.Search((line + "x").c_str(), 0, static_cast<int>(line.size()) + 1), 0);
    RegexC decided("\\(a*\\)*b");
    EXPECT_EQ(decided.Match(as.c_str(), 0), RegexC::NoMatch);
    EXPECT_EQ(decided.Search(as.c_str(), 0, static_cast<int>(as.size())), 10001);
    EXPECT_EQ(decided[1].firstIndex, 10001);
    EXPECT_EQ(decided[1].length, 0);
    EXPECT_EQ(reports.Entries().size(), 2u);
}

TEST(RegexC, FailedCompilationIsReportedOnceAndMatchesNothing)
{
    CaptureStderr();
    RegexC p("\\(unclosed");
    EXPECT_EQ(GetCapturedStderr(), "Badly placed parenthesis\n");
    CaptureStderr();
    EXPECT_EQ(p.Search("(unclosed", 0, 9), -1);
    EXPECT_EQ(p.Match("(unclosed", 0), -1);
    EXPECT_EQ(p.Search(CharSpanC("unclosed"), 0), -1);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(p.Equals(CharSpanC("\\(unclosed")));
    EXPECT_EQ(p.matchCount, 0);

    CaptureStderr();
    EXPECT_STREQ(p.Compile(), "Badly placed parenthesis");
    p = "[a-";
    EXPECT_EQ(GetCapturedStderr(),
              "Badly placed parenthesis\nRegular expression ends prematurely\n");
    p = "fixed";
    EXPECT_EQ(p.Compile(), nullptr);
    EXPECT_EQ(p.Search("a fixed b", 0, 9), 2);

    // Not compiled at all: matches nothing either.
    RegexC empty;
    EXPECT_EQ(empty.length, 0u);
    EXPECT_EQ(empty.buffer.allocated, 64);
    EXPECT_EQ(empty.Search("abc", 0, 3), -1);
    empty = StringC("b");
    EXPECT_EQ(empty.Search("abc", 0, 3), 1);
    RegexC emptyPattern("");
    EXPECT_EQ(emptyPattern.Search("abc", 1, 2), 1);
}

TEST(RegexC, CopiesAreIndependent)
{
    RegexC source("\\(b+\\)c");
    ASSERT_EQ(source.Search("abbc", 0, 4), 1);
    ASSERT_NE(source.buffer.fastmap, nullptr);
    const std::string code = vre_dump_code(source.buffer);

    RegexC copy(source);
    EXPECT_NE(copy.buffer.code, source.buffer.code);
    EXPECT_NE(copy.buffer.fastmap, source.buffer.fastmap);
    EXPECT_EQ(copy.matchCount, 2);
    EXPECT_EQ(copy.registers.start[1], 1);
    EXPECT_EQ(copy.Search("xxbc", 0, 4), 2);
    EXPECT_EQ(source.registers.start[1], 1);
    EXPECT_EQ(source.registers.end[1], 3);
    EXPECT_EQ(vre_dump_code(source.buffer), code);

    // Assignment releases the target's code and fastmap (the leak checker
    // watches) and takes the source's pattern and state.
    RegexC target("zz*");
    ASSERT_EQ(target.Search("zz", 0, 2), 0);
    target = source;
    EXPECT_TRUE(target.Equals(CharSpanC("\\(b+\\)c")));
    EXPECT_EQ(target.Search("bc", 0, 2), 0);
    target = target;
    EXPECT_EQ(target.Search("bbc", 0, 3), 0);
    EXPECT_EQ(target.matchCount, 2);
    RegexC unsearched("q");
    target = unsearched;
    EXPECT_EQ(target.buffer.fastmap, nullptr);
    EXPECT_EQ(target.Match("q", 0), 1);
}

// What the pattern is known to hold, and that a byte search agrees with the
// expression over a few subjects.
TEST(RegexC, LiteralsThePatternIsOrHolds)
{
    const struct {
        const char* pattern;
        RegexLiteral kind;
        const char* bytes;
    } cases[] = {
        {"abc", RegexLiteral::Whole, "abc"},
        {"", RegexLiteral::Whole, ""},
        {"a\\.b", RegexLiteral::Whole, "a.b"},
        {"^abc", RegexLiteral::Held, "abc"},
        {"\\(foo\\)bar", RegexLiteral::Held, "foobar"},
        {"x[0-9]+yz", RegexLiteral::Held, "yz"},
        {"a*", RegexLiteral::Unknown, ""},
        {"ab\\|cd", RegexLiteral::Unknown, ""},
        {"[", RegexLiteral::Unknown, ""},
    };
    const char* subjects[] = {"abc", "xabcx", "a.b", "axb", "foobar", "x12yz", "ab cd", "\nabc"};
    CaptureStderr();
    for (const auto& c : cases) {
        RegexC pattern(c.pattern);
        const RegexLiteralC known = pattern.Literal();
        EXPECT_EQ(known.kind, c.kind) << c.pattern;
        EXPECT_EQ(known.bytes, c.bytes) << c.pattern;
        for (const char* subject : subjects) {
            const StringC text(subject);
            const bool held = std::string(subject).find(known.bytes) != std::string::npos;
            const bool found = pattern.Search(CharSpanC(text), 0) >= 0;
            // A whole literal is found exactly where its bytes are; a held
            // one is in every text the expression finds.
            const bool agrees = known.kind == RegexLiteral::Whole  ? found == held
                                : known.kind == RegexLiteral::Held ? !found || held
                                                                   : true;
            EXPECT_TRUE(agrees) << c.pattern << " in " << subject;
        }
    }
    GetCapturedStderr();
}

TEST(RegexC, FindCaseless)
{
    const char* text = "Content-TYPE";
    const struct {
        const char* text;
        const char* needle;
        int position;  // -1: null
    } cases[] = {
        {text, "type", 8},  {text, "CONTENT", 0},   {text, "", 0},
        {"", "", 0},        {"ab", "abc", -1},      {"abab", "BA", 1},
        {"a-b", "A_B", -1}, {"\xc4x", "\xe4X", -1},  // only ASCII letters fold
    };
    for (const auto& c : cases) {
        const char* found = FindCaseless(c.text, c.needle);
        if (c.position < 0)
            EXPECT_EQ(found, nullptr) << c.text << " / " << c.needle;
        else
            EXPECT_EQ(found, c.text + c.position) << c.text << " / " << c.needle;
    }
}
