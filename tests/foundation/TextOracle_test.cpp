// Random operations on StringC and CharSpanC checked against std::string.
// The oracle states the text rules independently: an exact comparison ends
// at a NUL met in both texts (strncmp), case folding is ASCII only, a part at
// or past the end of a string refers to offset 0.
#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

std::string Text(const StringC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

// Letters of both cases, blanks, a high byte and the occasional NUL, so that
// matches, case folding and the NUL rule all occur.
std::string RandomText(std::mt19937& rng, unsigned maxLength)
{
    static const char alphabet[] = "aAbB \t\n\xC9\xE9";
    // sizeof counts the literal's closing NUL, so the last usable index is sizeof - 2. NULs come
    // from the separate draw instead, about 1 in 41 characters.
    std::uniform_int_distribution<unsigned> len(0, maxLength), pick(0, sizeof alphabet - 2),
        nul(0, 40);
    std::string s;
    for (unsigned n = len(rng); n > 0; --n)
        s += nul(rng) == 0 ? '\0' : alphabet[pick(rng)];
    return s;
}

char Fold(char c)
{
    // 'A' is 65 and 'a' is 97. High bytes pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// What strncmp (exact) or an ASCII strncasecmp says of two equal-length texts.
bool SameText(std::string a, std::string b, bool exact)
{
    // The parameters are copies, so folding leaves the caller's texts alone. As an example of the
    // NUL rule, "a\0x" equals "a\0y", but "a\0" differs from "ab".
    if (!exact) {
        std::transform(a.begin(), a.end(), a.begin(), Fold);
        std::transform(b.begin(), b.end(), b.begin(), Fold);
    }
    // Equal up to the first NUL of each, and the NULs (if any) at one place.
    return a.substr(0, a.find('\0')) == b.substr(0, b.find('\0'));
}

long Find(const std::string& t, const std::string& s, size_t start, bool exact)
{
    // An empty text has no hits, not even for an empty pattern. In a non-empty text an empty
    // pattern is found at start itself, also when start equals the size. The order of the tests
    // matters: once start > size is ruled out, the subtraction cannot wrap.
    if (t.empty() || start > t.size() || s.size() > t.size() - start)
        return -1;
    for (size_t p = start; p + s.size() <= t.size(); ++p) {
        if (SameText(t.substr(p, s.size()), s, exact))
            return static_cast<long>(p);
    }
    return -1;
}

long FindLast(const std::string& t, const std::string& s, size_t start, bool exact)
{
    // Here start is the index of the last character a hit may cover, so a pattern longer than
    // start + 1 cannot fit.
    if (t.empty() || start >= t.size() || s.size() > start + 1)
        return -1;
    // With start 4 and a pattern of 2, the first place tried is 3, covering 3 and 4. The index is
    // signed so that the loop can end below 0.
    for (long p = static_cast<long>(start + 1 - s.size()); p >= 0; --p) {
        if (SameText(t.substr(static_cast<size_t>(p), s.size()), s, exact))
            return p;
    }
    return -1;
}

unsigned Count(const std::string& t, const std::string& s, size_t start, bool exact)
{
    unsigned n = 0;
    // An empty pattern counts as 0, although Find reports a hit for it.
    if (s.empty() || start > t.size())
        return 0;
    for (size_t p = start; p + s.size() <= t.size();) {
        if (SameText(t.substr(p, s.size()), s, exact)) {
            ++n;
            // Hits do not overlap: "aa" occurs twice in "aaaa", not three times.
            p += s.size();
        } else {
            ++p;
        }
    }
    return n;
}

int Sign(int n)
{
    // Comparison results are checked by sign only, since their size carries no meaning.
    return (n > 0) - (n < 0);
}

}  // namespace

TEST(TextOracle, SearchFamilyAgreesWithTheModel)
{
    // The fixed seed repeats the same rounds with a given standard library, so the round number in
    // a failure message is enough to find the case again.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 4000; ++round) {
        std::string t = RandomText(rng, 24);
        std::string s = RandomText(rng, 3);
        // Every third round cuts the pattern, 0 to 3 characters, out of the text itself.
        if (round % 3 == 0 && !t.empty()) {
            size_t at = rng() % t.size();
            s = t.substr(at, rng() % 4);  // make hits likely
        }
        StringC str;
        str.Append(t.data(), static_cast<unsigned>(t.size()));
        CharSpanC span(t.data(), static_cast<unsigned>(t.size()));
        CharSpanC pat(s.data(), static_cast<unsigned>(s.size()));
        // Positions run up to size + 2, so the end of the text and places past it are tried too.
        unsigned pos = static_cast<unsigned>(rng() % (t.size() + 3));
        bool exact = rng() % 2;
        SCOPED_TRACE(testing::Message()
                     << "round " << round << " pos " << pos << " exact " << exact);

        // Turns a returned pointer into an offset, with -1 for null, to match what the model
        // returns.
        auto at = [&](const char* p, const char* base) {
            return p ? static_cast<long>(p - base) : -1L;
        };
        EXPECT_EQ(at(span.Find(pat, pos, exact), span.data), Find(t, s, pos, exact));
        EXPECT_EQ(at(str.Find(pat, pos, exact), str.data), Find(t, s, pos, exact));
        EXPECT_EQ(at(span.FindLast(pat, pos, exact), span.data), FindLast(t, s, pos, exact));
        EXPECT_EQ(span.Count(pat, pos, exact), Count(t, s, pos, exact));
        // The position is tested first because substr throws past the end and the unsigned
        // subtraction would wrap.
        bool starts = pos <= t.size() && s.size() <= t.size() - pos &&
                      SameText(t.substr(pos, s.size()), s, exact);
        EXPECT_EQ(str.StartsWith(pat, pos, exact), starts);
        // For EndsWith, pos is the index of the last character, as in FindLast: the pattern must
        // cover pos + 1 - size up to pos. A pos equal to the text size is therefore already out of
        // range.
        bool ends = pos < t.size() && s.size() <= pos + 1 &&
                    SameText(t.substr(pos + 1 - s.size(), s.size()), s, exact);
        EXPECT_EQ(span.EndsWith(pat, pos, exact), ends);
        // Equals compares the whole rest of the text from pos, so the lengths must agree as well.
        bool equals = pos <= t.size() && s.size() == t.size() - pos &&
                      SameText(t.substr(pos), s, exact);
        EXPECT_EQ(span.Equals(pat, pos, exact), equals);
        char c = s.empty() ? 'a' : s[0];
        long cAt = -1;
        for (size_t i = pos; i < t.size() && cAt < 0; ++i) {
            if (exact ? t[i] == c : Fold(t[i]) == Fold(c))
                cAt = static_cast<long>(i);
        }
        EXPECT_EQ(at(span.Find(c, pos, exact), span.data), cAt);
        // std::string::compare orders bytes as unsigned and does not stop at a NUL, so Compare
        // must rank C9 after 'a' and see differences behind a NUL, unlike the searches above.
        EXPECT_EQ(Sign(span.Compare(pat)), t.empty() && s.empty() ? 0 : Sign(t.compare(s)));
    }
}

TEST(TextOracle, StringEditsAgreeWithTheModel)
{
    std::mt19937 rng(4711);
    StringC s;
    std::string model;
    // Both strings carry over from step to step, so each edit meets the length and the buffer that
    // earlier ones left behind.
    for (int step = 0; step < 20000; ++step) {
        std::string chunk = RandomText(rng, 40);
        // Offsets reach up to 4 past the end, to try the out-of-range rules of the edits below.
        unsigned a = static_cast<unsigned>(rng() % (model.size() + 5));
        unsigned b = static_cast<unsigned>(rng() % 8);
        switch (rng() % 10) {
        case 0:
            s.Append(chunk.data(), static_cast<unsigned>(chunk.size()));
            model += chunk;
            break;
        case 1:
            s += chunk.empty() ? '\0' : chunk[0];
            model += chunk.empty() ? '\0' : chunk[0];
            break;
        case 2:
            s.Set(chunk.data(), static_cast<unsigned>(chunk.size()));
            model = chunk;
            break;
        case 3:
            // Clear keeps the first a characters. With a at or beyond the length the text stays as
            // it is; resize alone would pad the model with NULs, hence the test.
            s.Clear(a);
            if (a < model.size())
                model.resize(a);
            break;
        case 4:
            s.CutHead(b);
            model.erase(0, std::min<size_t>(b, model.size()));
            break;
        case 5:
            s.CutTail(b);
            model.resize(model.size() - std::min<size_t>(b, model.size()));
            break;
        case 6: {
            // A part at or past the end refers to an empty part at offset 0.
            s(a, b) = CharSpanC(chunk.data(), static_cast<unsigned>(chunk.size()));
            size_t offset = a < model.size() ? a : 0;
            size_t count = a < model.size() ? std::min<size_t>(b, model.size() - a) : 0;
            model.replace(offset, count, chunk);
            break;
        }
        case 7:
            // An empty model would make the modulo below divide by zero.
            if (!model.empty()) {
                unsigned from = a % static_cast<unsigned>(model.size());
                // The source span points into the buffer that the assignment shifts or replaces;
                // the model copies the piece first. In "abcdef", putting the 3 characters from
                // offset 3 over the 2 at offset 1 gives "adefdef".
                s(b, 2) = s.Span(from, 3);  // the new text lies inside the string
                std::string inserted = model.substr(from, 3);
                size_t offset = b < model.size() ? b : 0;
                size_t count = b < model.size() ? std::min<size_t>(2, model.size() - b) : 0;
                model.replace(offset, count, inserted);
            }
            break;
        case 8: {
            std::string pattern = chunk.substr(0, 2);
            std::string with = RandomText(rng, 3);
            s.ReplaceAll(CharSpanC(pattern.data(), static_cast<unsigned>(pattern.size())),
                         CharSpanC(with.data(), static_cast<unsigned>(with.size())));
            // An empty pattern must leave the string alone. In the loop below it would also hit at
            // the same place forever, because from would not advance.
            if (!pattern.empty()) {
                std::string out;
                size_t from = 0;
                // The model searches the old text and collects the result separately, so inserted
                // text can never be matched. For "aaaa" with "aa" to "a", the hits are at 0 and 2
                // and the result is "aa".
                for (long hit; (hit = Find(model, pattern, from, true)) >= 0;) {
                    out += model.substr(from, static_cast<size_t>(hit) - from) + with;
                    from = static_cast<size_t>(hit) + pattern.size();
                }
                model = out + model.substr(std::min(from, model.size()));
            }
            break;
        }
        case 9:
            s.Trim();
            {
                size_t first = model.find_first_not_of(" \t\n");
                size_t last = model.find_last_not_of(" \t\n");
                // A text of blanks alone has no first non-blank character and becomes empty.
                model = first == std::string::npos ? "" : model.substr(first, last - first + 1);
            }
            break;
        }
        // The test stops at the first difference, since all later steps build on this state.
        ASSERT_EQ(Text(s), model) << "step " << step;
        // After each edit the buffer must exist, end with a NUL at length, and have room for that
        // NUL within the capacity.
        ASSERT_TRUE(s.data && s.data[s.length] == '\0' && s.length < s.capacity) << "step " << step;
        // Starting over beyond 4000 characters keeps the full comparison in each step cheap and
        // brings back edits on short strings.
        if (model.size() > 4000) {
            model.clear();
            s.Clear(0);
        }
    }
}
