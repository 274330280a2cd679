// Searches as the find paths run them (the body texts and the header
// values of a message) over the sizes users have: a body of 10 MB of
// 70-byte lines and header lines of 100,000 bytes, with ordinary patterns
// and nested ones.  Each gives the right answer, and the engine's work,
// counted in steps (EngineWork.h), stays in proportion to the text: at a
// tenth of the size it is bounded per byte searched, and ten times the
// text may cost at most fifteen times that (the growth WorkGrowth.h
// allows), where work in the square of a line's length costs a hundred
// times.
#include "foundation/RegexC.h"
#include "mailstore/MsgC.h"
#include "tests/support/EngineWork.h"
#include "tests/support/EverydayStore.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Most steps a search may take per byte of the smaller text, and for a
// short text.
const unsigned long long stepsPerByte = 400;
const unsigned long long stepsAtLeast = 1 << 20;
const unsigned long long growthAllowed = 15;

// Lines of words without digits, "q", "z" or "@", then an address.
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

// A message with a body of size bytes, and one with header lines of
// lineLength bytes: one of words, one of as many "a".  No header value
// holds a "q", a "z" or a "%".
std::string Messages(size_t size, size_t lineLength)
{
    std::string line = Words(lineLength, lineLength + 1);
    line.pop_back();
    return "From sender@example.org Mon Dec 14 10:00:00 2026\n"
           "From: Alice <alice@example.org>\nSubject: the long report\n"
           "Message-ID: <long.body@example.org>\n\n" +
           Words(size, 70) + "Answers to user@example.org.\n" +
           "\nFrom sender@example.org Mon Dec 14 10:00:00 2026\n"
           "From: Bob <bob@example.org>\nSubject: long lines\n"
           "Message-ID: <long.header@example.org>\nX-Words: " +
           line + "\nX-Token: " + std::string(lineLength, 'a') + "\n\nShort.\n\n";
}

// The folder file: the messages at a tenth of the size, then at the size.
const std::string& FolderText()
{
    static const std::string text = Messages(1 << 20, 10000) + Messages(10 << 20, 100000);
    return text;
}

// What a search gives: a match, none, or "too complex to decide".
enum Answer { NONE = 0, FOUND = 1, TOO_COMPLEX = 2 };

struct SearchCase {
    const char* name;
    const char* pattern;
    bool inBody;  // else in the header values
    Answer answer;
    bool mayBeTooComplex;  // a nested pattern may be refused
};

const SearchCase cases[] = {
    {"DotStarZzzInBody", ".*zzz", true, NONE, false},
    {"DotStarZDigitInBody", ".*z[0-9]", true, NONE, false},
    {"WordsAtExampleInBody", "[a-z]*@example", true, FOUND, false},
    {"AnchoredLineInBody", "^Answers.*org", true, FOUND, false},
    {"TwoWordsInBody", "budget.*server", true, FOUND, false},
    {"NestedAlternativeFoundInBody", "\\(a\\|a\\)*b", true, FOUND, false},
    {"NestedAlternativeInBody", "\\(a\\|a\\)*q", true, NONE, true},
    {"NestedWordsInBody", "\\(mail \\|folder \\)*zone", true, NONE, true},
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

class LongSearch : public EverydayStoreTest, public testing::WithParamInterface<SearchCase> {
protected:
    // The search of the case through the find path, in a child that ends
    // once it took more than limit steps.
    CountedRunT Search(MsgC* message, unsigned long long limit)
    {
        const SearchCase c = GetParam();
        return CountedInChild(limit, [&] {
            RegexC pattern(c.pattern);
            bool tooComplex = false;
            auto found = [&](const CharSpanC& text) {
                int at = pattern.Search(text, 0);
                tooComplex = tooComplex || at == RegexC::TooComplex;
                return at >= 0;
            };
            bool hit = c.inBody ? message->BodyTextFound(found)
                                : message->HeaderValueFound(found, false);
            return hit ? FOUND : tooComplex ? TOO_COMPLEX : NONE;
        });
    }

    void CheckAnswer(const CountedRunT& run)
    {
        if (!(GetParam().mayBeTooComplex && run.result == TOO_COMPLEX)) {
            EXPECT_EQ(run.result, GetParam().answer);
        }
    }
};

TEST_P(LongSearch, AnswersInWorkInProportionToTheText)
{
    const SearchCase c = GetParam();
    FolderC* folder = Open(Write("home/Mail/long", FolderText()));
    ASSERT_NE(folder, nullptr) << reports.AllText();
    ASSERT_EQ(folder->MsgCount(), 4u);
    const unsigned first = c.inBody ? 0 : 1;
    MsgC* smaller = folder->MsgAt(first);
    MsgC* larger = folder->MsgAt(first + 2);
    // What the search reads: the body, or the two long header lines.
    const unsigned long long smallerBytes = c.inBody ? (1 << 20) : 2 * 10000;

    const unsigned long long limit = stepsAtLeast + stepsPerByte * smallerBytes;
    CountedRunT run = Search(smaller, limit);
    ASSERT_TRUE(run.withinLimit) << "more than " << stepsPerByte
                                 << " steps of the engine per byte over " << smallerBytes
                                 << " bytes";
    CheckAnswer(run);

    const unsigned long long grown = growthAllowed * std::max(run.steps, stepsAtLeast);
    CountedRunT largerRun = Search(larger, grown);
    std::printf("'%s': %llu steps for %llu bytes, %s at ten times the size\n", c.pattern, run.steps,
                smallerBytes,
                largerRun.withinLimit ? std::to_string(largerRun.steps).c_str() : "too many");
    ASSERT_TRUE(largerRun.withinLimit)
        << "ten times the text took more than " << growthAllowed << " times the steps";
    CheckAnswer(largerRun);
}

INSTANTIATE_TEST_SUITE_P(Everyday, LongSearch, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<SearchCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
