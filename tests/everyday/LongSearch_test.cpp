// Searches as the find paths run them (the body texts and the header
// values of a message) over the sizes users have: a body of 10 MB of
// 70-byte lines and header lines of 100,000 bytes, with ordinary patterns
// and nested ones.  Each gives the right answer, and the engine's work,
// counted in the branches it takes (EngineWork.h), stays in proportion to
// the text it searched.
#include "foundation/RegexC.h"
#include "mailstore/MsgC.h"
#include "tests/support/EngineWork.h"
#include "tests/support/EverydayStore.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Most branches a search may take per byte of its text, and for a short
// text.
const unsigned long long branchesPerByte = 400;
const unsigned long long branchesAtLeast = 1 << 20;

// Lines of words without digits, "x", "z" or "@", the last one an address.
std::string Words(size_t size, size_t lineLength)
{
    static const char* const words[] = {"the ",    "mail ",   "folder ", "message ", "agenda ",
                                        "server ", "budget ", "report ", "of ",      "and "};
    std::string text;
    unsigned state = 2463534242u;
    while (text.size() < size) {
        std::string line;
        while (line.size() < lineLength - 1) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line += words[state % 10];
        }
        line.resize(lineLength - 1);
        text += line + "\n";
    }
    return text;
}

const std::string& LongBody()
{
    static const std::string body = Words(10 << 20, 70) + "Answers to user@example.org.\n";
    return body;
}

const std::string& LongLine()
{
    static const std::string line = [] {
        std::string words = Words(100000, 100001);
        words.pop_back();
        return words;
    }();
    return line;
}

const std::string& LongRun()
{
    static const std::string run(100000, 'a');
    return run;
}

// What a search gives: a match, none, or "too complex to decide".
enum Answer { NONE = 0, FOUND = 1, TOO_COMPLEX = 2 };

struct SearchCase {
    const char* name;
    const char* pattern;
    bool inBody;              // else in the header values
    Answer answer;
    bool mayBeTooComplex;     // a nested pattern may be refused
};

const SearchCase cases[] = {
    // Over the body.
    {"DotStarZzzInBody", ".*zzz", true, NONE, false},
    {"DotStarZDigitInBody", ".*z[0-9]", true, NONE, false},
    {"WordsAtExampleInBody", "[a-z]*@example", true, FOUND, false},
    {"AnchoredLineInBody", "^Answers.*org", true, FOUND, false},
    {"TwoWordsInBody", "budget.*server", true, FOUND, false},
    {"NestedAlternativeFoundInBody", "\\(a\\|a\\)*b", true, FOUND, false},
    {"NestedAlternativeInBody", "\\(a\\|a\\)*q", true, NONE, true},
    {"NestedWordsInBody", "\\(mail \\|folder \\)*zone", true, NONE, true},
    // Over the header values: one line of 100,000 bytes of words and one
    // of as many "a"; no value holds a "q", a "z" or a "%".
    {"DotStarQInHeaders", ".*q", false, NONE, false},
    {"DotStarZzzInHeaders", ".*zzz", false, NONE, false},
    {"WordsPercentInHeaders", "[a-z]*%", false, NONE, false},
    {"TwoWordsInHeaders", "agenda.*budget", false, FOUND, false},
    {"NestedAlternativeInHeaders", "\\(a\\|a\\)*q", false, NONE, true},
    {"NestedStarInHeaders", "\\(a*\\)*q", false, NONE, true},
    {"FourStarsInHeaders", "a*a*a*a*q", false, NONE, true},
};

void PrintTo(const SearchCase& c, std::ostream* out)
{
    *out << "'" << c.pattern << "' in the " << (c.inBody ? "body" : "header values");
}

class LongSearch : public EverydayStoreTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(LongSearch, AnswersInWorkInProportionToTheText)
{
    const SearchCase c = GetParam();
    std::string box = "From sender@example.org Mon Dec 14 10:00:00 2026\n"
                      "From: Alice <alice@example.org>\nSubject: the long report\n"
                      "Message-ID: <long.body@example.org>\n\n" +
                      LongBody() +
                      "\nFrom sender@example.org Mon Dec 14 10:00:00 2026\n"
                      "From: Bob <bob@example.org>\nSubject: long lines\n"
                      "Message-ID: <long.header@example.org>\nX-Words: " +
                      LongLine() + "\nX-Token: " + LongRun() + "\n\nShort.\n";
    std::string name = Write("home/Mail/long", box);
    FolderC* folder = Open(name);
    ASSERT_NE(folder, nullptr) << reports.AllText();
    ASSERT_EQ(folder->MsgCount(), 2u);
    MsgC* message = folder->MsgAt(c.inBody ? 0 : 1);
    const size_t searched = c.inBody ? LongBody().size() : 2 * 100000 + 1000;

    CountedRunT run = CountedInChild(branchesAtLeast + branchesPerByte * searched, [&] {
        RegexC pattern(c.pattern);
        bool tooComplex = false;
        auto found = [&](const CharSpanC& text) {
            int at = pattern.Search(text, 0);
            tooComplex = tooComplex || at == RegexC::TooComplex;
            return at >= 0;
        };
        bool hit = c.inBody ? message->BodyTextFound(found) : message->HeaderValueFound(found, false);
        return hit ? FOUND : tooComplex ? TOO_COMPLEX : NONE;
    });
    std::printf("'%s': %llu branches for %zu bytes\n", c.pattern, run.branches, searched);
    ASSERT_TRUE(run.withinLimit) << "more than " << branchesPerByte
                                 << " branches of the engine per byte searched";
    if (c.mayBeTooComplex && run.result == TOO_COMPLEX)
        return;
    EXPECT_EQ(run.result, c.answer);
}

INSTANTIATE_TEST_SUITE_P(Everyday, LongSearch, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<SearchCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
