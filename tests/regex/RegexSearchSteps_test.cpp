// The work of a search, counted in the matcher's steps: over a long line or
// a large body it stays in proportion to the text, whatever the pattern, and
// the answers are those of the C library's engine in its Emacs syntax.
#include "regex/RegexEngine.h"
#include "regex/RegexStepCounterC.h"

#include <gtest/gtest.h>

#include <regex.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A compiled pattern with a fastmap, searched forwards over a whole text.
class SearchedC {
public:
    explicit SearchedC(const std::string& pattern)
    {
        buffer_.fastmap = map_;
        error = vre_compile_pattern(pattern.data(), static_cast<int>(pattern.size()), &buffer_);
    }
    ~SearchedC() { vre_free_pattern(&buffer_); }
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

// The C library's answer: the position of the first match and its
// registers, -1 and -1 for the unset ones.
struct LibcAnswerT {
    int position;
    std::vector<int> starts;
    std::vector<int> ends;
};

LibcAnswerT LibcSearch(const std::string& pattern, const std::string& text)
{
    re_syntax_options = RE_SYNTAX_EMACS;
    re_pattern_buffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    EXPECT_EQ(re_compile_pattern(pattern.data(), pattern.size(), &buffer), nullptr) << pattern;
    re_registers registers;
    std::memset(&registers, 0, sizeof registers);
    const int size = static_cast<int>(text.size());
    LibcAnswerT answer{re_search(&buffer, text.data(), size, 0, size, &registers), {}, {}};
    for (unsigned r = 0; answer.position >= 0 && r < registers.num_regs && r < VRE_REGISTERS; ++r) {
        answer.starts.push_back(static_cast<int>(registers.start[r]));
        answer.ends.push_back(static_cast<int>(registers.end[r]));
    }
    regfree(&buffer);
    std::free(registers.start);
    std::free(registers.end);
    return answer;
}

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

namespace {

// Most work a search of an ordinary pattern may take per byte of its text.
const long long kStepsPerByte = 16;

struct LongSearchT {
    const char* pattern;
    const std::string& text;
    int position;  // -1: no match
    // The C library's engine tries runs before "+" from every start: it
    // takes time in the square of the run, and is not asked then.
    bool askLibc = true;
    // Patterns that backtrack without end are decided by remembering what
    // failed, which takes a few times the steps.
    long long stepsPerByteFactor = 1;
};

// Each search finds what the C library finds, registers and all, in steps
// in proportion to the text.
void CheckLongSearches(const std::vector<LongSearchT>& cases)
{
    for (const LongSearchT& c : cases) {
        SCOPED_TRACE(std::string("'") + c.pattern + "' over " + std::to_string(c.text.size()) +
                     " bytes");
        SearchedC searched(c.pattern);
        ASSERT_EQ(searched.error, nullptr);
        RegexStepCounterC counter;
        ASSERT_EQ(searched.Search(c.text), c.position);
        EXPECT_LE(counter.Steps(), c.stepsPerByteFactor * kStepsPerByte *
                                       static_cast<long long>(c.text.size()));
        if (!c.askLibc)
            continue;
        const LibcAnswerT libc = LibcSearch(c.pattern, c.text);
        ASSERT_EQ(libc.position, c.position);
        for (size_t r = 0; r < libc.starts.size(); ++r) {
            EXPECT_EQ(searched.registers.start[r], libc.starts[r]) << "register " << r;
            EXPECT_EQ(searched.registers.end[r], libc.ends[r]) << "register " << r;
        }
    }
}

// A 10 MB body of 70-byte lines of words, with neither digits nor "@".
std::string Body()
{
    static const char* const words[] = {"the ",    "mail ",   "folder ", "message ", "zone ",
                                        "server ", "puzzle ", "report ", "of ",      "and "};
    std::string body;
    unsigned state = 2463534242u;
    while (body.size() < (10u << 20)) {
        std::string line;
        while (line.size() < 69) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line += words[state % 10];
        }
        line.resize(69);
        body += line + '\n';
    }
    return body;
}

}  // namespace

// A search tries the positions of a line in turn; an attempt from each of
// them that runs to the end of the line made one search over a long line
// take time in the square of its length.
TEST(RegexSearchSteps, OrdinaryPatternsOverALongLine)
{
    const std::string as(100000, 'a');
    const std::string ascb = as + "cb";
    const std::string ascab = as + "cab";
    const std::string asAddress = as + " x@example";
    const std::string asx = as + "x";
    CheckLongSearches({
        {"a*b", ascb, 100001},
        {"a+b", ascab, 100001, false},
        {"[a-z]*@example", asAddress, 100001},
        {".*x[0-9]", asx, -1},
    });
}

// Patterns a user writes whose backtracking takes time in the square of a
// line or more, over lines a stranger may send: decided as the C library
// decides them, in steps in proportion to the line.
TEST(RegexSearchSteps, PatternsThatBacktrackWithoutEndOverALongLine)
{
    auto line = [](const std::string& unit, const std::string& tail) {
        std::string text;
        while (text.size() < 10000)
            text += unit;
        return text + tail;
    };
    const std::string abs = line("ab", "xc");
    const std::string hosts = line("mail.", "-example");
    const std::string hostsThenName = line("mail.", "example");
    const std::string asb = line("a", "b");
    const std::string asbbc = line("a", "b bc");
    const std::string ascb = line("a", "cb");
    const std::string asbc = line("a", "bc");
    const std::string asb7 = line("a", "b7");
    CheckLongSearches({
        {"\\(ab\\)*c", abs, 10001, true, 3},
        {"\\([a-z]+\\.\\)*example", hosts, 10001, true, 3},
        {"\\([a-z]+\\.\\)*example", hostsThenName, 0, true, 3},
        {"\\(a\\)*bc", asbbc, 10002, true, 3},
        {"\\(a\\)*bc", asbc, 0, true, 3},
        {"\\(a*\\)*b", ascb, 10001, true, 3},
        {"a.*b.*c", ascb, -1, true, 3},
        {"\\(a\\|aa\\)*b[0-9]", asb, -1, true, 3},
        {"\\(a\\|aa\\)*b[0-9]", asb7, 0, true, 3},
    });
}

TEST(RegexSearchSteps, OrdinaryPatternsOverALargeBody)
{
    const std::string body = Body();
    const std::string address = body + "mail to user@example.org\n";
    const std::string spam = body + "mail to x@spam.example\n";
    const int tail = static_cast<int>(body.size());
    CheckLongSearches({
        {".*z[0-9]", body, -1},
        {".*zzz", body, -1},
        {"[a-z]*@example", address, tail + 8},
        {".*@spam\\.example", spam, tail},
        {"[a-z ]*x@", spam, tail},
    });
}

// Where a literal every match holds is missing from the rest of the text,
// or of the line when a match cannot hold a newline, no position of it is
// tried: a pattern that backtracks without end from every start as much
// as one that runs to the end of the line.
TEST(RegexSearchSteps, ALiteralEveryMatchHoldsIsLookedForBeforeAnyAttempt)
{
    const std::string as(100000, 'a');
    const std::string asThenX = as + "\nx";
    const std::string body = Body();
    const struct {
        const char* pattern;
        const std::string& text;
        int position;
        int attempts;
    } cases[] = {
        {".*x", as, -1, 0},
        {"a*b", as, -1, 0},
        {"[a-z]*@example", as, -1, 0},
        {"\\(a\\|a\\)*b", as, -1, 0},
        {".*x", asThenX, 100001, 1},
        {".*zzz", body, -1, 0},
        {"\\(\\w*\\)*zzz", body, -1, 0},
        {"\\(.\\|\n\\)*zzz", body, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.pattern + "' over " + std::to_string(c.text.size()) +
                     " bytes");
        SearchedC searched(c.pattern);
        ASSERT_EQ(searched.error, nullptr);
        RegexStepCounterC counter;
        EXPECT_EQ(searched.Search(c.text), c.position);
        EXPECT_EQ(counter.Attempts(), c.attempts);
        EXPECT_LE(counter.Steps(), kStepsPerByte * static_cast<long long>(c.text.size()));
    }
}

// Nested repeats backtrack without end over runs that both loops take,
// from every start of the run.  Such a search is decided all the same, in
// steps in proportion to the text, not after the square of them or more.
TEST(RegexSearchSteps, NestedRepeatsAreDecidedInStepsInProportionToTheText)
{
    std::string runs;
    while (runs.size() < 100000)
        runs += std::string(16, 'a') + "c";
    runs += "b";
    for (const char* pattern : {"\\(a\\|a\\)*b", "\\(a*\\)*b"}) {
        SCOPED_TRACE(pattern);
        SearchedC searched(pattern);
        RegexStepCounterC counter;
        EXPECT_EQ(searched.Search(runs), static_cast<int>(runs.size()) - 1);
        EXPECT_LE(counter.Steps(), kStepsPerByte * 4 * static_cast<long long>(runs.size()));
    }
}
