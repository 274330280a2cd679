/*
 * Checks the vre_ functions against hand-picked patterns whose expected positions, lengths, group
 * bounds, error texts and instruction listings are written out. PatternT compiles a pattern and
 * keeps the registers of its last call, while CheckSearches runs tables of cases through it; tests
 * that need a second subject part, a translation table or a recompile call the engine directly. A
 * search yields a start position, a match yields a length, and both give -1 for no match. Running
 * a pattern can rewrite its loops, so a listing taken before the first search may differ from one
 * taken after it.
 */
#include "regex/RegexEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A compiled pattern with a fastmap, as the searching callers keep it.
class PatternT {
public:
    // The map has to be attached before compiling. It lives inside this object, so buffer.fastmap
    // is a pointer into the object itself. A failed compile does not throw; the text stays in
    // error for the test to inspect.
    explicit PatternT(const std::string& pattern, bool withFastmap = true)
    {
        if (withFastmap)
            buffer.fastmap = map;
        error = vre_compile_pattern(pattern.data(), static_cast<int>(pattern.size()), &buffer);
    }
    ~PatternT() { vre_free_pattern(&buffer); }
    // A copy would keep a fastmap pointer into the other object's map, and both destructors would
    // free the same compiled pattern.
    PatternT(const PatternT&) = delete;
    PatternT& operator=(const PatternT&) = delete;

    // The range is size - start, which makes the position just past the last byte the final start
    // tried. That is how "x*$" can be found at 2 in "ab".
    int Search(const std::string& subject, int start = 0)
    {
        const int size = static_cast<int>(subject.size());
        return vre_search_text(&buffer, subject.data(), size, start, size - start, &registers);
    }
    // A negative range searches backwards from start, and a range of 0 tries start alone.
    int Search(const std::string& subject, int start, int range)
    {
        return vre_search_text(&buffer, subject.data(), static_cast<int>(subject.size()), start,
                               range, &registers);
    }
    // The result is a length, not a position, and nothing but the given position is tried:
    // "\\(a\\|\\)*" on "aab" gives 2.
    int Match(const std::string& subject, int position = 0)
    {
        return vre_match_text(&buffer, subject.data(), static_cast<int>(subject.size()), position,
                              &registers);
    }
    // Meaningful just after a successful call. A failed one leaves the registers as they were, so
    // this would report the previous match, or 0 on a new object.
    int Length() const { return registers.end[0] - registers.start[0]; }

    vre_pattern_buffer buffer;
    unsigned char map[256] = {};
    vre_registers registers = {};
    const char* error = nullptr;
};

// For a case that expects no match, length is not compared and stands as 0.
struct SearchCaseT {
    const char* pattern;
    std::string subject;
    int position;  // -1: no match
    int length;
};

void CheckSearches(const std::vector<SearchCaseT>& cases)
{
    for (const SearchCaseT& c : cases) {
        SCOPED_TRACE(std::string("pattern '") + c.pattern + "' on '" + c.subject + "'");
        // Both rounds must agree, since the fastmap may change how fast a start is rejected but
        // not which one wins. Compiling again inside the loop gives each round code whose loops
        // have not yet been rewritten by a run.
        for (bool withFastmap : {true, false}) {
            PatternT p(c.pattern, withFastmap);
            // A fatal assertion leaves just this helper: the remaining cases of the table are
            // skipped, yet the calling test goes on to its next statement.
            ASSERT_EQ(p.error, nullptr);
            EXPECT_EQ(p.Search(c.subject), c.position);
            if (c.position >= 0) {
                EXPECT_EQ(p.Length(), c.length);
            }
        }
    }
}

}  // namespace

// These rows fix the default syntax. A leading "*" is an ordinary character, so "*a" takes two
// bytes of "x*a", and bare "(", "|" and "{" are literals too. "^" and "$" are anchors at the edge
// of an alternative and literals in the middle, as "a$b" shows.
TEST(RegexEngine, SyntaxOfLiteralsOperatorsAndSets)
{
    // Inside a set a backslash is an ordinary member: "[\\]]" is the set holding a backslash,
    // followed by a literal "]", hence two bytes at position 1. A reversed range such as "[z-a]"
    // has no members. "_" is not a word character, so "\\w\\w*" takes just "ab" out of "__ab_".
    // Both ends of the text count as word edges, which leaves "\\B" no place to match in "a".
    CheckSearches({
        {"abc", "xxabcx", 2, 3},
        {"a.c", "a\nc abc", 4, 3},
        {"a*", "bbb", 0, 0},
        {"ba*", "xbaab", 1, 3},
        {"a+", "bab", 1, 1},
        {"a+", "bbb", -1, 0},
        {"ab?c", "xac abc", 1, 2},
        {"*a", "x*a", 1, 2},
        {"\\(*a\\)", "x*a", 1, 2},
        {"x\\|+a", "b+a", 1, 2},
        {"\\*\\+\\?\\.\\[\\^\\$\\\\", "*+?.[^$\\", 0, 8},
        {"(a)|{b}", "(a)|{b}", 0, 7},
        {"[]a]", "x]", 1, 1},
        {"[]a]", "xa", 1, 1},
        {"[^]a]", "]a\n", 2, 1},
        {"[^]a]", "]ab", 2, 1},
        {"[a-]", "x-", 1, 1},
        {"[z-a]", "az-", -1, 0},
        {"[\\]]", "]\\]", 1, 2},
        {"[a-c-e]", "xx-", 2, 1},
        {"[0-9][0-9]*", "ab 2024 x", 3, 4},
        {"a$b", "a$b", 0, 3},
        {"a$", "ab a\nb", 3, 1},
        {"a$", "ba", 1, 1},
        {"x\\|^y", "zy", -1, 0},
        {"x\\|^y", "z\ny", 2, 1},
        {"^From ", "x From \nFrom a", 8, 5},
        {"a^*", "a^^", 0, 2},
        {"^*a", "*a", -1, 0},
        {"^*a", "a", 0, 1},
        {"ab\\|cd\\|ef", "xxefcd", 2, 2},
        {"a\\(b\\|c\\)*d", "xabcbd", 1, 5},
        {"\\w\\w*", "__ab_", 2, 2},
        {"\\W", "ab_", 2, 1},
        {"\\bx", " x", 1, 1},
        {"\\b", " x", 0, 0},
        {"\\B", "ab", 1, 0},
        {"\\B", "a", -1, 0},
        {"\\B", "", -1, 0},
        {"\\<b", "ab b", 3, 1},
        {"a\\>", "aa a", 1, 1},
        {"\\`a", "ba", -1, 0},
        {"a\\'", "aba", 2, 1},
        {"", "abc", 0, 0},
        {"\\(\\)", "abc", 0, 0},
    });
}

TEST(RegexEngine, RegistersAndBackReferencesFollowThePathThatMatched)
{
    // What an abandoned path wrote is put back when the matcher backtracks.
    const struct {
        const char* pattern;
        std::string subject;
        int position;  // -1: no match
        int length;
        // Start and end offsets, the end exclusive. The pair -1, -1 stands for a group that took
        // no part in the match, which differs from an empty group such as {2, 2}.
        int group1[2];
        int group2[2];
    } cases[] = {
        // A greedy loop: the failed third iteration started group 1 at 4.
        {"\\(ab\\)*c", "ababc", 0, 5, {2, 4}, {-1, -1}},
        // A loop that keeps a point per iteration gives its last one back.
        {"\\(a\\)*a", "aa", 0, 2, {0, 1}, {-1, -1}},
        // The second iteration's optional group failed on its "b".
        {"\\(a\\(b\\)?\\)+", "aba", 0, 3, {2, 3}, {1, 2}},
        {"\\(a\\)\\|b", "b", 0, 1, {-1, -1}, {-1, -1}},
        // A back reference sees only groups of its own path.
        {"\\(a\\)x\\|\\1", "a", -1, 0, {-1, -1}, {-1, -1}},
        {"\\(a\\)x\\|\\1", "ax", 0, 2, {0, 1}, {-1, -1}},
        {"\\(a\\)b\\|a\\1*", "aaa", 0, 1, {-1, -1}, {-1, -1}},
        {"\\(a\\)b\\|\\(a\\)\\2", "aa", 0, 2, {-1, -1}, {0, 1}},
        {"\\(a*\\)\\(x\\|b\\1\\)", "aaba", 1, 3, {1, 2}, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("pattern '") + c.pattern + "' on '" + c.subject + "'");
        // Take "\\(a\\)b\\|a\\1*" on "aaa": the first alternative records group 1 as 0 to 1 and
        // then fails on "b". With that record undone, "\\1*" in the second alternative has nothing
        // to repeat and matches zero times, so the length is 1, not 3.
        PatternT p(c.pattern);
        ASSERT_EQ(p.error, nullptr);
        ASSERT_EQ(p.Search(c.subject), c.position);
        // With no match the registers still hold their initial zeros, so there are no group bounds
        // to compare.
        if (c.position < 0)
            continue;
        EXPECT_EQ(p.Length(), c.length);
        EXPECT_EQ(p.registers.start[1], c.group1[0]);
        EXPECT_EQ(p.registers.end[1], c.group1[1]);
        EXPECT_EQ(p.registers.start[2], c.group2[0]);
        EXPECT_EQ(p.registers.end[2], c.group2[1]);
    }

    // Skipping an optional group must show up as -1 without shifting the number of the group after
    // it.
    PatternT optional("\\(a\\)?\\(b\\)");
    ASSERT_EQ(optional.Search("b"), 0);
    EXPECT_EQ(optional.registers.start[1], -1);
    EXPECT_EQ(optional.registers.end[1], -1);
    EXPECT_EQ(optional.registers.start[2], 0);
    EXPECT_EQ(optional.registers.end[2], 1);

    // Groups after the ninth do not capture; nested groups number by their opening.
    PatternT eleven(
        "\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)\\(j\\)\\(k\\)");
    // The leading "_" makes group r match the byte at index r, which gives the loop below its
    // simple numbers. The tenth and eleventh groups still have to match, as the length of 11
    // shows; they are just not recorded.
    ASSERT_EQ(eleven.Search("_abcdefghijk"), 1);
    EXPECT_EQ(eleven.Length(), 11);
    for (int r = 1; r <= 9; ++r) {
        EXPECT_EQ(eleven.registers.start[r], r);
        EXPECT_EQ(eleven.registers.end[r], r + 1);
    }
    PatternT nested("x\\(a\\(b\\)\\)\\1\\2");
    // Group 1 is "ab" at 1 to 3 and group 2 the "b" at 2 to 3. Then "\\1" takes 3 to 5 and "\\2"
    // takes 5 to 6, for six bytes in total.
    ASSERT_EQ(nested.Search("xababb"), 0);
    EXPECT_EQ(nested.registers.start[1], 1);
    EXPECT_EQ(nested.registers.end[1], 3);
    EXPECT_EQ(nested.registers.start[2], 2);
    EXPECT_EQ(nested.Length(), 6);

    PatternT noGroups("b");
    // The 7 is planted to show that a successful search also resets registers of groups the
    // pattern does not have; a caller reusing its registers sees no leftovers.
    noGroups.registers.start[3] = 7;
    ASSERT_EQ(noGroups.Search("ab"), 1);
    EXPECT_EQ(noGroups.registers.start[0], 1);
    EXPECT_EQ(noGroups.registers.end[0], 2);
    EXPECT_EQ(noGroups.registers.start[3], -1);

    // A failed attempt writes nothing.
    PatternT fails("\\(a\\)x");
    // The group does open and close around "a" before "x" fails on "b", so the surviving 42 shows
    // that bounds reach the caller's registers on success and not while matching.
    fails.registers.start[1] = 42;
    EXPECT_EQ(fails.Match("ab"), -1);
    EXPECT_EQ(fails.registers.start[1], 42);
}

// In "\\(a*\\)b\\1" on "aaba" the start at 0 fails: the group takes "aa" and one "a" follows the
// "b", while a shorter group is not followed by "b". From 1 the group is "a" and the match is
// "aba".
TEST(RegexEngine, BackReferences)
{
    CheckSearches({
        {"\\(a*\\)b\\1", "aabaa", 0, 5},
        {"\\(a*\\)b\\1", "aaba", 1, 3},
        {"\\(.\\)\\1", "abccd", 2, 2},
        {"\\1\\(a\\)", "aa", -1, 0},  // nothing recorded yet in this attempt
        // A stale end from an earlier attempt must not serve the back
        // reference: at position 1 the group's end is unset again.
        {"\\(a\\)b\\|c\\1", "acab", 2, 2},
    });
    PatternT stale("\\(a\\)b\\|c\\1");
    // With null registers the engine still has to track groups for its own back references, and
    // must still clear them between start positions.
    EXPECT_EQ(vre_search_text(&stale.buffer, "acab", 4, 0, 4, nullptr), 2);
}

// A loop may drop its earlier failure points when what follows cannot begin with a byte the loop
// takes. Back references and zero-width tests name no such byte, so here the loop must be able to
// give bytes back. In "x*\\Bx" on "xxx" the loop takes three, "\\B" fails at the end of the text,
// and giving one back lets "\\B" and "x" match at 2.
TEST(RegexEngine, LoopsFollowedByWhatTheirFirstBytesCannotJudgeGiveBack)
{
    CheckSearches({
        {"\\(a\\)a*\\1", "aa", 0, 2},
        {"a*\\<", "aab", 0, 0},
        {"a*\\>", "aab", 3, 0},
        {"a*\\b", "aab", 0, 0},
        {"x*\\Bx", "xxx", 0, 3},
        {"a*\\(\\`\\)", "aa", 0, 0},
        {"a*\\(^\\)", "aa", 0, 0},
        {"a*b", "aaab", 0, 4},
        {"\\(a\\)b*\\1", "abba", 0, 4},
    });
    // A loop at the end keeps one failure point: long lines stay matchable.
    PatternT tail("x.*");
    const std::string line = "x" + std::string(100000, 'y');
    ASSERT_EQ(tail.Search(line), 0);
    EXPECT_EQ(tail.Length(), 100001);
    // This has to come after the search: a loop is compiled as loop_jump, and its first run
    // replaces that with the kind that suits what follows it.
    EXPECT_NE(vre_dump_code(tail.buffer).find("update_jump"), std::string::npos);
}

// An iteration that consumes nothing ends its loop, or these patterns would repeat at one position
// forever. Ending the loop must not lose other choices: in "\\(\\|a\\)*b" on "aab" the empty
// alternative comes first, and backtracking into the second one still has to reach length 3.
TEST(RegexEngine, LoopsOverEmptyBodiesEndInsteadOfSpinning)
{
    CheckSearches({
        {"a**", "aaa", 0, 3},
        {"a**b", "aab", 0, 3},
        {"\\(a*\\)*", "b", 0, 0},
        {"\\(a*\\)*b", "aab", 0, 3},
        {"\\(a\\|\\)*", "aab", 0, 2},
        {"\\(\\|a\\)*b", "aab", 0, 3},
        {"\\(\\|\\)*x", "yx", 1, 1},
        {"\\b*", "ab", 0, 0},
        {"\\(\\)*a", "ba", 1, 1},
        {"\\(\\)+a", "ba", 1, 1},
        {"\\(a?\\)+b", "aab", 0, 3},
        {"\\(a*\\)+$", "aa", 0, 2},
    });
    // The empty iteration that ends the loop is on the path that matched.
    PatternT p("\\(a\\|\\)*");
    // The first two iterations take 0 to 1 and 1 to 2. The third meets "b", takes the empty
    // alternative at 2 and ends the loop, so the group reads 2 to 2 and not 1 to 2.
    ASSERT_EQ(p.Match("aab"), 2);
    EXPECT_EQ(p.registers.start[1], 2);
    EXPECT_EQ(p.registers.end[1], 2);
}

TEST(RegexEngine, FailureStackGrowsToAMillionPointsThenIsMinusTwo)
{
    // Loops that keep a failure point per byte over long lines.  Past a
    // million points only a pattern with a back reference is refused; any
    // other goes on to be decided.
    const struct {
        const char* pattern;
        std::string subject;
        // -2 means that the engine gave up undecided, which callers must keep apart from -1, a
        // definite no match.
        int position;
        int length;
    } cases[] = {
        {".*x", std::string(100000, 'y') + "x", 0, 100001},
        {".*x", std::string(1000000, 'y') + "x", 0, 1000001},
        {"a*\\<", std::string(5000, 'a'), 0, 0},
        {"\\(.\\)*x", std::string(100000, 'y') + "x", 0, 100001},
        {".*x", std::string(1100000, 'y') + "x", 0, 1100001},
        {".*x", "ab\n" + std::string(1100000, 'y') + "x", 3, 1100001},
        {"\\(.\\)*x\\1", std::string(1100000, 'y') + "xy", -2, 0},
        // Two points per byte: one for the loop, one for the alternation.
        {"\\(y\\|z\\)*x", std::string(500000, 'y') + "x", 0, 500001},
        {"\\(y\\|z\\)*x", std::string(600000, 'y') + "x", 0, 600001},
        {"\\(y\\|z\\)*x\\1", std::string(600000, 'y') + "xy", -2, 0},
    };
    for (const auto& c : cases) {
        // The trace gives the size in place of the subject, which can be over a million bytes
        // long.
        SCOPED_TRACE(std::string(c.pattern) + " on " + std::to_string(c.subject.size()) + " bytes");
        PatternT p(c.pattern);
        // The alternation rows sit on both sides of the limit: at two points per byte, 500000
        // bytes need about a million and 600000 need about 1.2 million. With "\\1" added, the
        // longer one is refused.
        ASSERT_EQ(p.Search(c.subject), c.position);
        if (c.position >= 0) {
            EXPECT_EQ(p.Length(), c.length);
        }
    }
    PatternT group("\\(.\\)*x");
    // "." also takes the final "x", so the loop first runs to the end and then gives that
    // iteration back. The group must return with it to the last "y", at 99999 to 100000.
    ASSERT_EQ(group.Match(std::string(100000, 'y') + "x"), 100001);
    EXPECT_EQ(group.registers.start[1], 99999);
    EXPECT_EQ(group.registers.end[1], 100000);
}

TEST(RegexEngine, CompilationErrorsAndLimits)
{
    // That makes 101 alternatives, the largest number accepted here; the table adds one more
    // "\\|a" to go over the limit.
    const std::string hundredBars = [] {
        std::string s = "a";
        for (int i = 0; i < 100; ++i)
            s += "\\|a";
        return s;
    }();
    // Nested 99 deep and accepted; wrapping it in one more pair of parentheses is refused.
    const std::string ninetyNineGroups = std::string() + [] {
        std::string s;
        for (int i = 0; i < 99; ++i)
            s += "\\(";
        s += "a";
        for (int i = 0; i < 99; ++i)
            s += "\\)";
        return s;
    }();
    // One "[ab]" is 4 pattern bytes but 33 bytes of code, so 1000 of them make 33000. That is fine
    // in a straight line and too far for a jump. The substr lengths count pattern bytes: 3960
    // keeps 990 sets, or 32670 bytes of code, which a jump can span, while 3980 keeps 995 sets, or
    // 32835, which it cannot.
    std::string manySets;
    for (int i = 0; i < 1000; ++i)
        manySets += "[ab]";
    const struct {
        std::string pattern;
        // Null when the pattern must compile.
        const char* error;
    } cases[] = {
        {"\\(", "Badly placed parenthesis"},
        {"\\)", "Badly placed parenthesis"},
        {"a\\(b\\)\\)", "Badly placed parenthesis"},
        {"\\(a\\(b\\)", "Badly placed parenthesis"},
        {"\\0", "Bad match register number"},
        {"a\\", "Regular expression ends prematurely"},
        {"[", "Regular expression ends prematurely"},
        {"[^", "Regular expression ends prematurely"},
        {"[a-", "Regular expression ends prematurely"},
        {"[ab", "Regular expression ends prematurely"},
        {hundredBars, nullptr},
        {hundredBars + "\\|a", "Regular expression too complex"},
        {ninetyNineGroups, nullptr},
        {"\\(" + ninetyNineGroups + "\\)", "Regular expression too complex"},
        // Jumps over more than 32767 bytes of code cannot be expressed.
        {manySets, nullptr},
        {"\\(" + manySets + "\\)*", "Regular expression too complex"},
        {manySets + "\\|a", "Regular expression too complex"},
        {"x?" + manySets.substr(0, 3960), nullptr},
        {"\\(" + manySets.substr(0, 3960) + "\\)?", nullptr},
        {"\\(" + manySets.substr(0, 3980) + "\\)?", "Regular expression too complex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern.substr(0, 40));
        PatternT p(c.pattern);
        if (c.error)
            EXPECT_STREQ(p.error, c.error);
        else
            EXPECT_EQ(p.error, nullptr);
        // The complete flag has to agree with the returned error, since it is what remains in the
        // buffer to tell usable code from a partial compile.
        EXPECT_EQ(p.buffer.complete, c.error ? 0 : 1);
    }

    // What failed to compile matches nothing and is never run.
    PatternT broken("\\(a");
    EXPECT_EQ(broken.Search("a"), -1);
    EXPECT_EQ(broken.Match("a"), -1);
    // Two bytes for group_start with its number and two for char 'a'; the end instruction was
    // never added.
    EXPECT_EQ(broken.buffer.used, 4);  // the code describes what was compiled
}

// The numbers in a listing are byte offsets, so changing the size of one instruction moves the
// targets after it. Jumps take 3 bytes, char and the group marks 2, a set 33. For "\\(a\\)+" the
// placeholder_jump at 0 skips the failure_jump at 3, which forces one pass through the body;
// loop_jump 3 then comes back to the failure_jump, making later passes optional.
TEST(RegexEngine, CompiledCode)
{
    const struct {
        const char* pattern;
        const char* code;
    } cases[] = {
        {"a*", "0: failure_jump 8\n3: char 'a'\n5: loop_jump 0\n8: end\n"},
        {"ab\\|c",
         "0: failure_jump 10\n3: char 'a'\n5: char 'b'\n7: jump 12\n10: char 'c'\n12: end\n"},
        {"\\(a\\)+", "0: placeholder_jump 6\n3: failure_jump 15\n6: group_start 1\n8: char 'a'\n"
                     "10: group_end 1\n12: loop_jump 3\n15: end\n"},
        {"x?y", "0: failure_jump 5\n3: char 'x'\n5: char 'y'\n7: end\n"},
        {"[a-c_]\\w\\W", "0: set [_a-c]\n33: class 1\n35: not_class 1\n37: end\n"},
        {"^a$\\|\\`\\'", "0: failure_jump 10\n3: line_start\n4: char 'a'\n6: line_end\n7: jump 12\n"
                         "10: text_start\n11: text_end\n12: end\n"},
        {"\\<\\>\\b\\B\\1", "0: word_start\n1: word_end\n2: word_edge\n3: not_word_edge\n"
                            "4: backref 1\n6: end\n"},
        {"a^*", "0: char 'a'\n2: char '^'\n4: end\n"},
        {"\\(a\\|b\\)*c",
         "0: failure_jump 20\n3: group_start 1\n5: failure_jump 13\n8: char 'a'\n10: jump 15\n"
         "13: char 'b'\n15: group_end 1\n17: loop_jump 0\n20: char 'c'\n22: end\n"},
    };
    for (const auto& c : cases) {
        // The listing is taken before any search, so loops still show as loop_jump.
        PatternT p(c.pattern);
        ASSERT_EQ(p.error, nullptr) << c.pattern;
        EXPECT_EQ(vre_dump_code(p.buffer), c.code) << c.pattern;
    }

    // The first run of a loop decides its kind for good.
    PatternT greedy("a*b");
    // "b" cannot begin with what the loop takes, so giving back an "a" never helps. The jump now
    // goes to 3, past the failure_jump at 0, and no further failure point is pushed per iteration.
    ASSERT_EQ(greedy.Search("aab"), 0);
    EXPECT_EQ(vre_dump_code(greedy.buffer),
              "0: failure_jump 8\n3: char 'a'\n5: update_jump 3\n8: char 'b'\n10: end\n");
    PatternT keeping("a*a");
    // Here the "a" after the loop may need a byte the loop took. The jump goes back to 0, so each
    // pass pushes a failure point to return to.
    ASSERT_EQ(keeping.Search("aa"), 0);
    EXPECT_EQ(vre_dump_code(keeping.buffer),
              "0: failure_jump 8\n3: char 'a'\n5: jump 0\n8: char 'a'\n10: end\n");
}

TEST(RegexEngine, RepeatsOfRepeatsCompileAsOneRepeat)
{
    const struct {
        const char* pattern;
        const char* same;
    } cases[] = {
        {"a**b", "a*b"},
        {"a*+b", "a*b"},
        {"a*?b", "a*b"},
        {"a+*b", "a*b"},
        {"a++b", "a+b"},
        {"a+?b", "a*b"},
        {"a?*b", "a*b"},
        {"a?+b", "a*b"},
        {"a??b", "a?b"},
        {"a*+?*b", "a*b"},
        {"\\(ab\\)+*", "\\(ab\\)*"},
        // A repeat of a group holding a repeat stays two loops.
        {"\\(a*\\)*", "\\(a*\\)*"},
    };
    for (const auto& c : cases) {
        PatternT p(c.pattern);
        PatternT same(c.same);
        ASSERT_EQ(p.error, nullptr) << c.pattern;
        // Neither pattern has been run at this point, so the listings compare what the compiler
        // produced, untouched by loop rewriting.
        EXPECT_EQ(vre_dump_code(p.buffer), vre_dump_code(same.buffer)) << c.pattern;
    }
    EXPECT_NE(vre_dump_code(PatternT("\\(a*\\)*").buffer), vre_dump_code(PatternT("a*").buffer));

    // Nested loops would try every split of the run between them.
    PatternT p("a**b");
    // A run of 40 can be cut into non-empty pieces in 2 to the 39th ways, so trying them would in
    // practice never finish. The failing subject is the one that matters, as a match would stop at
    // the first split.
    EXPECT_EQ(p.Search(std::string(40, 'a')), -1);
    EXPECT_EQ(p.Search(std::string(40, 'a') + "b"), 0);
    EXPECT_EQ(p.Length(), 41);
}

TEST(RegexEngine, FastmapCanBeEmptyAndAnchor)
{
    const struct {
        const char* pattern;
        // The bytes a match can begin with, in ascending order, because the test collects them by
        // counting from 0 to 255.
        const char* members;
        // 0 when a match takes at least one byte, 1 when it may be empty, and 2 when it can be
        // empty just at a line end, as with "x*$". In that last case the newline joins the map,
        // since an empty match may sit in front of it. "\\1" alone counts as 1, with an empty map.
        int canBeEmpty;
        // 1 for a pattern that must begin at a line start, 2 for one that must begin at the start
        // of the text, otherwise 0.
        int anchor;
    } cases[] = {
        {"abc", "a", 0, 0},        {"a\\|b*c", "abc", 0, 0}, {"x*", "x", 1, 0},
        {"x*$", "\nx", 2, 0},      {"^From", "F", 0, 1},     {"\\`a", "a", 0, 2},
        {"\\(a\\)\\1", "a", 0, 0}, {"\\1", "", 1, 0},        {"\\<[bc]", "bc", 0, 0},
    };
    for (const auto& c : cases) {
        PatternT p(c.pattern);
        vre_compile_fastmap(&p.buffer);
        ASSERT_EQ(p.buffer.fastmap_valid, 1) << c.pattern;
        std::string members;
        for (int b = 0; b < 256; ++b)
            if (p.map[b])
                members += static_cast<char>(b);
        EXPECT_EQ(members, c.members) << c.pattern;
        EXPECT_EQ(p.buffer.can_be_empty, c.canBeEmpty) << c.pattern;
        EXPECT_EQ(p.buffer.anchor, c.anchor) << c.pattern;
    }
    PatternT any(".");
    vre_compile_fastmap(&any.buffer);
    // "." stands for any byte but the newline. Bytes 0 and 255 check that neither a terminator nor
    // a sign gets in the way.
    EXPECT_EQ(any.map['\n'], 0);
    EXPECT_EQ(any.map[0], 1);
    EXPECT_EQ(any.map[255], 1);
}

TEST(RegexEngine, SearchDirectionsRangesAndAnchors)
{
    // "a" sits at 1 and 3 of "xaxa". From 2 with range -2 the starts are 2, 1 and 0 in that order,
    // so 1 wins; from 2 with range 0 just the "x" at 2 is tried.
    PatternT a("a");
    const std::string s = "xaxa";
    EXPECT_EQ(a.Search(s, 0, 4), 1);
    EXPECT_EQ(a.Search(s, 2, 2), 3);
    EXPECT_EQ(a.Search(s, 2, 0), -1);
    EXPECT_EQ(a.Search(s, 3, -3), 3);
    EXPECT_EQ(a.Search(s, 2, -2), 1);
    EXPECT_EQ(a.Search(s, 0, 0), -1);
    // Ranges reaching one past either end are clamped to the subject.
    EXPECT_EQ(a.Search(s, 2, 3), 3);
    EXPECT_EQ(a.Search(s, 2, -3), 1);
    PatternT end("$");
    EXPECT_EQ(end.Search("ab", 0, 3), 2);
    EXPECT_EQ(end.Search("ab", 2, -3), 2);
    PatternT empty("b*");
    // Going backwards, the first position tried wins, so the empty match at 2 is reported before
    // the "b" at 1 is looked at.
    EXPECT_EQ(empty.Search("ab", 2, -3), 2);

    // A text-start anchor: only position 0, in either direction.
    PatternT start("\\`a");
    EXPECT_EQ(start.Search("ab", 0, 2), 0);
    EXPECT_EQ(start.Search("ab", 1, 1), -1);
    EXPECT_EQ(start.Search("ab", 1, -1), 0);
    EXPECT_EQ(start.Search("ab", 2, -3), 0);
    // A range of -1 from 2 covers 2 and 1 and stops short of 0, the one place this anchor can
    // hold.
    EXPECT_EQ(start.Search("ab", 2, -1), -1);
    // A line-start anchor tries line starts only, backwards too.
    PatternT line("^b");
    EXPECT_EQ(line.Search("ab\nb", 0, 4), 3);
    // The "b" at 4 is tried first but does not begin a line; the one at 3 follows the newline.
    EXPECT_EQ(line.Search("ab\nbb", 4, -4), 3);
    EXPECT_EQ(line.Search("b", 0, 0), 0);
    // A pattern that can be empty only at a line end still finds the end.
    PatternT tail("x*$");
    // There is no byte at position 2 to look up in the fastmap, so the end of the text has to be
    // tried without it.
    EXPECT_EQ(tail.Search("ab", 0, 2), 2);
    EXPECT_EQ(tail.Search("ab", 2, -2), 2);
}

// A search judges start positions by the leading byte tests of every
// alternative: ways of unequal length near the end, sets, classes and
// zero-width tests in the ways, more ways than it keeps, and literals found
// whole must still find the first match.
TEST(RegexEngine, SearchesSkipOnlyStartsNoAlternativeCanBegin)
{
    // "invoice\\|ur" on "invoicur" shows the danger of skipping by the longer alternative: seven
    // bytes no longer fit at 6, yet "ur" does. In "ab\\>c\\|b" the first alternative cannot match
    // at all, because "b" followed by "c" is no word end, and it must not hide the "b" at 1.
    CheckSearches({
        {"invoice\\|ur", "xx invoic ur", 10, 2},
        {"invoice\\|ur", "invoicur", 6, 2},
        {"meeting\\|me", "a mee", 2, 2},
        {"[0-9][0-9]:[0-9][0-9]", "1:23 12:3 12:34", 10, 5},
        {"[0-9][0-9]:[0-9][0-9]", "12:3", -1, 0},
        {"x\\wz\\|.q", "x_z\nq xaz", 6, 3},
        {"a\\<bc\\|^d", "abc d\nd", 6, 1},
        {"ab\\>c\\|b", "abc", 1, 1},
        {"abcdefghij\\|zz", "abcdefghiX abcdefghij", 11, 10},
        {"a1\\|a2\\|a3\\|a4\\|a5\\|a6\\|a7\\|a8\\|a9", "a0 a9", 3, 2},
        {"ab?c", "abac ac", 2, 2},
        {"ab*c", "abbd ac", 5, 2},
        {"\\(ab\\|cd\\)e", "abcde", 2, 3},
        {"password", "passwor pass password", 13, 8},
        {"password", "passwor", -1, 0},
        {"From ", "From:From From ", 5, 5},
    });

    // A literal across the seam of a two-part subject.
    PatternT literal("password");
    vre_registers r;
    // "password" covers 2 to 10 of the joined text. A stop of 10 just admits its last byte, and a
    // stop of 9 cuts it off.
    EXPECT_EQ(vre_search_2(&literal.buffer, "a pass", 6, "word", 4, 0, 10, &r, 10), 2);
    EXPECT_EQ(vre_search_2(&literal.buffer, "a pass", 6, "word", 4, 0, 10, &r, 9), -1);
}

// After an attempt fails, a search passes over the rest of the run its
// leading repeat took, and it passes over the stretches that lack a
// literal every match holds: the rest of the line, when a match cannot
// hold a newline.  It must still find the first match wherever a run, a
// line, the stop or a part of the subject ends.
TEST(RegexEngine, SearchesPassOverRunsAndLinesOnlyWhereNoMatchCanBegin)
{
    // For "a*ab" on "aaac aab" the attempt at 0 runs through the three "a" and fails at "c".
    // Starts at 1 and 2 would meet the same "c", so they can be passed over, and the match is at
    // 5. Skipping whole lines is wrong for "a[^x]*b", whose match may hold a newline, and
    // "b\\|a.*z" has no literal common to both ways.
    CheckSearches({
        {"a*b", "aacb", 3, 1},
        {"a*ab", "aaac aab", 5, 3},
        {"a+b", "aacab", 3, 2},
        {"[^x]*x", "ab\ncx", 0, 5},
        {".*b", "aa\nab", 3, 2},
        {"a*\\(b\\)\\1", "aabc abb", 5, 3},
        {"a.*b", "a\nb a", -1, 0},
        {"a[^x]*b", "a\nb", 0, 3},
        {"x\\(ab\\|cd\\)y", "xcdy", 0, 4},
        {"\\(ab\\)+c", "abab abc", 5, 3},
        {"a\\(bc\\)?d", "abd ad", 4, 2},
        {"[0-9]+ items", "12 item\n3 items", 8, 7},
        {".*one.*two", "one\ntwo one two", 4, 11},
        {"b\\|a.*z", "a\nb", 2, 1},
    });

    vre_registers r;
    PatternT trailing(".*word");
    EXPECT_EQ(vre_search_2(&trailing.buffer, "a pass", 6, "word", 4, 0, 10, &r, 10), 0);
    EXPECT_EQ(vre_search_2(&trailing.buffer, "a pass", 6, "word", 4, 0, 10, &r, 9), -1);
    PatternT run("a*b");
    // The run of "a" reaches the stop at 2, so the "b" behind it must not be seen.
    EXPECT_EQ(vre_search_2(&run.buffer, "aab", 3, nullptr, 0, 0, 3, &r, 2), -1);
    // The run of three "a" crosses from one part into the other and still counts as one run, so
    // the match begins at 0.
    EXPECT_EQ(vre_search_2(&run.buffer, "aa", 2, "ab", 2, 0, 4, &r, 4), 0);

    unsigned char fold[256];
    for (int c = 0; c < 256; ++c)
        fold[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    PatternT folded("a*b");
    // The table is attached after compiling. That works here because the pattern is already in
    // lower case, the form to which the table maps the subject.
    folded.buffer.translate = fold;
    EXPECT_EQ(vre_search_text(&folded.buffer, "aAac AB", 7, 0, 7, &r), 5);
}

// What a search keeps of its last pattern must follow the code and the
// table: a buffer compiled anew, or a table changed in place, is judged
// afresh.
TEST(RegexEngine, SearchesFollowRecompiledCodeAndChangedTables)
{
    vre_pattern_buffer b;
    unsigned char map[256];
    b.fastmap = map;
    const std::string subject = "the meeting, not the invoice";
    const int size = static_cast<int>(subject.size());
    // The same buffer is compiled twice without being freed in between. Anything remembered from
    // searching the first pattern would miss "meeting" at 4 on the second pass.
    for (const char* pattern : {"invoice\\|holiday", "meeting\\|urgent"}) {
        ASSERT_EQ(vre_compile_pattern(pattern, static_cast<int>(std::strlen(pattern)), &b),
                  nullptr);
        EXPECT_EQ(vre_search_text(&b, subject.data(), size, 0, size, nullptr),
                  pattern[0] == 'i' ? 21 : 4);
    }

    unsigned char table[256];
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>(c);
    b.translate = table;
    const char* folded = "meeting\\|invoice";
    ASSERT_EQ(vre_compile_pattern(folded, static_cast<int>(std::strlen(folded)), &b), nullptr);
    // The table still maps each byte to itself, so the capitals do not match and the lower-case
    // word at 8 is found.
    EXPECT_EQ(vre_search_text(&b, "MEETING invoice", 15, 0, 15, nullptr), 8);
    // The table changes behind an unchanged pointer and without a recompile, so comparing
    // addresses would not reveal it. The compiled code stays valid, because the pattern holds
    // lower-case letters, whose entries are left alone.
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = static_cast<unsigned char>(c + 32);
    EXPECT_EQ(vre_search_text(&b, "MEETING invoice", 15, 0, 15, nullptr), 0);
    vre_free_pattern(&b);
}

TEST(RegexEngine, TwoPartSubjects)
{
    PatternT p("bc");
    vre_registers r;
    // Positions count through both parts as one text: "b" is the last byte of the first part, "c"
    // the first of the second, and the match is 1 to 3.
    EXPECT_EQ(vre_search_2(&p.buffer, "ab", 2, "cd", 2, 0, 4, &r, 4), 1);
    EXPECT_EQ(r.end[0], 3);
    // Nothing at or past the stop is consumed.
    EXPECT_EQ(vre_search_2(&p.buffer, "ab", 2, "cd", 2, 0, 2, &r, 2), -1);
    PatternT line("^c");
    EXPECT_EQ(vre_search_2(&line.buffer, "ab\n", 3, "cd", 2, 0, 5, &r, 5), 3);
    // The start of the second part is not a line start in itself; what counts is the byte before
    // it, here "b".
    EXPECT_EQ(vre_search_2(&line.buffer, "ab", 2, "cd", 2, 0, 4, &r, 4), -1);
    PatternT word("b\\>");
    // The word test also has to look across the seam: "c" continues the word and the space in the
    // next line ends it.
    EXPECT_EQ(vre_search_2(&word.buffer, "ab", 2, "cd", 2, 0, 4, &r, 4), -1);
    EXPECT_EQ(vre_search_2(&word.buffer, "ab", 2, " d", 2, 0, 4, &r, 4), 1);
    PatternT backref("\\(a.\\)\\1");
    // The joined text is "abab". The group at 0 to 2 lies across the seam, so the back reference
    // has to compare bytes that come from different parts.
    EXPECT_EQ(vre_match_2(&backref.buffer, "a", 1, "bab", 3, 0, &r, 4), 4);
    EXPECT_EQ(r.start[1], 0);
    EXPECT_EQ(r.end[1], 2);
    PatternT greedy("x.*");
    EXPECT_EQ(vre_match_2(&greedy.buffer, "xy", 2, "zz\nq", 4, 0, &r, 6), 4);
    // The stop ends the loop as the newline did above: 3 bytes, "xyz", are taken.
    EXPECT_EQ(vre_match_2(&greedy.buffer, "xy", 2, "zz\nq", 4, 0, &r, 3), 3);
}

TEST(RegexEngine, TranslationTable)
{
    unsigned char fold[256];
    for (int c = 0; c < 256; ++c)
        fold[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (const char* pattern : {"SUBJECT: [A-C]x", "subject: [a-c]X"}) {
        vre_pattern_buffer b;
        unsigned char map[256];
        b.fastmap = map;
        // Set before compiling, so that the pattern goes through the table as well as the subject.
        // This lets the upper-case pattern, set range included, find mixed-case text.
        b.translate = fold;
        ASSERT_EQ(vre_compile_pattern(pattern, static_cast<int>(std::strlen(pattern)), &b),
                  nullptr);
        EXPECT_EQ(vre_search_text(&b, "re: Subject: bX", 15, 0, 15, nullptr), 4) << pattern;
        EXPECT_EQ(vre_search_text(&b, "re: Subject: dX", 15, 0, 15, nullptr), -1) << pattern;
        vre_free_pattern(&b);
    }
}

// The syntax is a setting outside the buffer that is read while compiling. With
// VRE_CONTROL_ESCAPES a register number has two digits, so "\\01" is group 1 and "\\10" is out of
// range.
TEST(RegexEngine, SyntaxOptions)
{
    const struct {
        int syntax;
        const char* pattern;
        std::string subject;
        int position;
        int length;
        const char* error;
    } cases[] = {
        {VRE_PLAIN_PARENS, "(a)\\1", "xaa", 1, 2, nullptr},
        {VRE_PLAIN_PARENS, "\\(a\\)", "(a)", 0, 3, nullptr},
        {VRE_PLAIN_BAR, "a|b", "xb", 1, 1, nullptr},
        {VRE_PLAIN_BAR, "a\\|b", "a|b", 0, 3, nullptr},
        {VRE_ESCAPED_PLUS_QUESTION, "a+b?", "a+b?", 0, 4, nullptr},
        {VRE_ESCAPED_PLUS_QUESTION, "xa\\+", "xaa", 0, 3, nullptr},
        {VRE_NEWLINE_ALTERNATES, "a\nb", "xb", 1, 1, nullptr},
        {0, "^a\\|b", "xb", 1, 1, nullptr},
        {VRE_TIGHT_BAR, "^a\\|b", "xb", -1, 0, nullptr},  // "^" applies to both
        {VRE_TIGHT_BAR, "^a\\|b", "b", 0, 1, nullptr},
        {VRE_STRICT_OPERATORS, "*a", "", -1, 0, "Badly placed special character"},
        {VRE_STRICT_OPERATORS, "a\\|?", "", -1, 0, "Badly placed special character"},
        {VRE_STRICT_OPERATORS, "a^b", "a^b", -1, 0, nullptr},
        {VRE_STRICT_OPERATORS, "a$\\|b", "a", 0, 1, nullptr},
        {VRE_CONTROL_ESCAPES, "\\t\\x41\\n", "\tA\n", 0, 3, nullptr},
        {VRE_CONTROL_ESCAPES, "\\x4g", "", -1, 0, "Bad hexadecimal number"},
        {VRE_CONTROL_ESCAPES, "\\x4", "", -1, 0, "Bad hexadecimal number"},
        {VRE_CONTROL_ESCAPES, "\\(a\\)\\01", "aa", 0, 2, nullptr},
        {VRE_CONTROL_ESCAPES, "\\(a\\)\\10", "", -1, 0, "Bad match register number"},
        {VRE_PLAIN_WORD_ESCAPES, "\\w\\<\\`", "w<`", 0, 3, nullptr},
        {0, "\\w\\<\\`", "w<`", -1, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // vre_choose_syntax returns the previous setting, so expecting 0 also checks that the case
        // before put the default back.
        EXPECT_EQ(vre_choose_syntax(c.syntax), 0);
        PatternT p(c.pattern);
        // Restored right after the compile and before the fatal assertion below, which would
        // otherwise leave the option in force for later tests. Searching under the default shows
        // that the choice is fixed in the compiled code.
        EXPECT_EQ(vre_choose_syntax(0), c.syntax);
        if (c.error) {
            EXPECT_STREQ(p.error, c.error);
            continue;
        }
        ASSERT_EQ(p.error, nullptr);
        EXPECT_EQ(p.Search(c.subject), c.position);
        if (c.position >= 0) {
            EXPECT_EQ(p.Length(), c.length);
        }
    }
}

TEST(RegexEngine, StaticPair)
{
    // The order of calls matters throughout this test. A null pattern means the one compiled
    // before: with none there yet it is an error, and after a successful compile it returns null.
    // This first check therefore needs a process in which no static pattern has been compiled.
    EXPECT_STREQ(vre_compile_static(nullptr), "Out of memory");
    EXPECT_EQ(vre_find_static("anything"), 0);
    EXPECT_EQ(vre_compile_static("^Subject: .*urgent"), nullptr);
    EXPECT_EQ(vre_compile_static(nullptr), nullptr);
    // The answer is 1 for found, not a position; the match itself begins at 8, after the newline.
    EXPECT_EQ(vre_find_static("From: x\nSubject: very urgent\n"), 1);
    EXPECT_EQ(vre_find_static("Subject: later\nurgent"), 0);
    EXPECT_STREQ(vre_compile_static("\\("), "Badly placed parenthesis");
    EXPECT_EQ(vre_find_static("("), 0);
}

// EXPECT_DEATH runs its statement in a child process, so p stays usable from one line to the next.
// For a subject of 2 bytes a search may reach from -1 to 3, one past either end: 0 with range 4
// reaches 4 and 1 with range -3 reaches -2, so both stop the program.
TEST(RegexEngineDeathTest, PreconditionsStopTheProgram)
{
    PatternT p("a");
    EXPECT_DEATH(p.Match("ab", 3), "failed condition");
    EXPECT_DEATH(p.Search("ab", 3, 0), "failed condition");
    EXPECT_DEATH(p.Search("ab", 0, 4), "failed condition");
    EXPECT_DEATH(p.Search("ab", 1, -3), "failed condition");
    // Position 1 lies beyond the stop at 0, though it is inside the subject.
    EXPECT_DEATH(vre_match_2(&p.buffer, "ab", 2, "", 0, 1, nullptr, 0), "failed condition");
    EXPECT_DEATH(vre_match_2(&p.buffer, "ab", -1, "", 0, 0, nullptr, 0), "failed condition");
}
