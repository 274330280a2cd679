// Random patterns over a small alphabet, matched by the engine and by a
// plain backtracking matcher over the pattern's tree, which tries the same
// alternatives in the same order: first alternative first, loops and "?"
// preferring to take their operand.  An iteration that consumes nothing ends
// its loop.  The reference keeps its group registers on the path it is
// trying, putting them back as it backtracks, and so says what every group
// and every back reference must be.
#include "regex/RegexEngine.h"
#include "regex/RegexInternal.h"
#include "regex/RegexStepCounterC.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct AltT;

enum AtomKindT {
    kChar,
    kAny,
    kSet,
    kGroup,
    kLineStart,
    kLineEnd,
    kTextStart,
    kTextEnd,
    kWordStart,
    kWordEnd,
    kWordEdge,
    kNotWordEdge,
    kWordChar,
    kNotWordChar,
    kBackref
};

struct PieceT {
    explicit PieceT(AtomKindT k) : kind(k) {}
    AtomKindT kind;
    char c = 0;
    std::string set;  // set text, e.g. "[^a]"
    std::shared_ptr<AltT> group;
    int reg = 0;      // a group's register, or the one a back reference repeats
    std::string ops;  // postfix operators, innermost first
};

struct AltT {
    std::vector<std::vector<PieceT>> branches;
};

using ContT = std::function<bool(int)>;

struct GroupsT {
    int start[VRE_REGISTERS];
    int end[VRE_REGISTERS];
};

class ReferenceC {
public:
    explicit ReferenceC(const std::string& subject) : s_(subject) {}

    // Length of the match at position, or -1.  On a match, groups holds
    // registers 1 to 9 as the engine reports them: -1 and -1 for a group
    // that did not take part.
    int MatchAt(const AltT& pattern, int position, GroupsT* groups = nullptr)
    {
        for (int r = 0; r < VRE_REGISTERS; ++r)
            path_.start[r] = path_.end[r] = -1;
        int end = -1;
        const bool found = Alt(pattern, position, [&](int e) {
            end = e;
            if (groups)
                for (int r = 1; r < VRE_REGISTERS; ++r) {
                    const bool set = path_.end[r] != -1;
                    groups->start[r] = set ? path_.start[r] : -1;
                    groups->end[r] = set ? path_.end[r] : -1;
                }
            return true;
        });
        return found ? end - position : -1;
    }

private:
    bool IsWord(int at) const
    {
        if (at < 0 || at >= static_cast<int>(s_.size()))
            return false;
        const char c = s_[at];
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    bool InSet(const std::string& set, char c) const
    {
        const bool complement = set[1] == '^';
        bool member = false;
        for (size_t i = complement ? 2 : 1; i + 1 < set.size(); ++i) {
            if (i + 2 < set.size() - 1 && set[i + 1] == '-') {
                member |= c >= set[i] && c <= set[i + 2];
                i += 2;
            } else {
                member |= c == set[i];
            }
        }
        return member != complement;
    }

    bool Alt(const AltT& alt, int p, const ContT& k)
    {
        for (const auto& branch : alt.branches)
            if (Seq(branch, 0, p, k))
                return true;
        return false;
    }
    bool Seq(const std::vector<PieceT>& seq, size_t i, int p, const ContT& k)
    {
        if (i == seq.size())
            return k(p);
        return Piece(seq[i], seq[i].ops.size(), p, [&](int q) { return Seq(seq, i + 1, q, k); });
    }
    bool Piece(const PieceT& piece, size_t ops, int p, const ContT& k)
    {
        if (ops == 0)
            return Atom(piece, p, k);
        auto inner = [&](int at, const ContT& next) { return Piece(piece, ops - 1, at, next); };
        switch (piece.ops[ops - 1]) {
        case '?':
            return inner(p, k) || k(p);
        case '*':
            return Star(inner, p, k);
        default:
            return inner(p, [&](int q) { return Star(inner, q, k); });
        }
    }
    template <typename InnerT>
    bool Star(const InnerT& inner, int p, const ContT& k)
    {
        bool ended = false;
        const bool found = inner(p, [&](int q) {
            if (q != p)
                return Star(inner, q, k);
            if (ended)
                return false;
            ended = true;
            return k(p);
        });
        return found || (!ended && k(p));
    }
    bool Atom(const PieceT& a, int p, const ContT& k)
    {
        const int n = static_cast<int>(s_.size());
        const bool more = p < n;
        switch (a.kind) {
        case kChar:
            return more && s_[p] == a.c && k(p + 1);
        case kAny:
            return more && s_[p] != '\n' && k(p + 1);
        case kSet:
            return more && InSet(a.set, s_[p]) && k(p + 1);
        case kWordChar:
            return more && IsWord(p) && k(p + 1);
        case kNotWordChar:
            return more && !IsWord(p) && k(p + 1);
        case kGroup:
            return Group(a, p, k);
        case kBackref:
            return Backref(a.reg, p, k);
        case kLineStart:
            return (p == 0 || s_[p - 1] == '\n') && k(p);
        case kLineEnd:
            return (p == n || s_[p] == '\n') && k(p);
        case kTextStart:
            return p == 0 && k(p);
        case kTextEnd:
            return p == n && k(p);
        case kWordStart:
            return IsWord(p) && !IsWord(p - 1) && k(p);
        case kWordEnd:
            return IsWord(p - 1) && !IsWord(p) && k(p);
        case kWordEdge:
            return (p == 0 || p == n || IsWord(p - 1) != IsWord(p)) && k(p);
        case kNotWordEdge:
            return p != 0 && p != n && IsWord(p - 1) == IsWord(p) && k(p);
        }
        return false;
    }

    // A register takes the position it is set to only on the path that
    // goes on from there.
    bool Set(int* slot, int p, const std::function<bool()>& k)
    {
        const int old = *slot;
        *slot = p;
        if (k())
            return true;
        *slot = old;
        return false;
    }
    bool Group(const PieceT& a, int p, const ContT& k)
    {
        if (a.reg == 0)
            return Alt(*a.group, p, k);
        return Set(&path_.start[a.reg], p, [&] {
            return Alt(*a.group, p,
                       [&](int q) { return Set(&path_.end[a.reg], q, [&] { return k(q); }); });
        });
    }
    bool Backref(int r, int p, const ContT& k)
    {
        if (path_.end[r] == -1)
            return false;
        int q = p;
        for (int i = path_.start[r]; i < path_.end[r]; ++i, ++q)
            if (q >= static_cast<int>(s_.size()) || s_[q] != s_[i])
                return false;
        return k(q);
    }

    const std::string& s_;
    GroupsT path_ = {};
};

class GeneratorC {
public:
    // Without back references when backrefs is false.
    explicit GeneratorC(unsigned seed, bool backrefs = true) : random_(seed), backrefs_(backrefs) {}

    std::shared_ptr<AltT> Pattern()
    {
        groups_ = 0;
        return Alt(3);
    }

    // A line of size bytes: a short unit of "a", "b" and space repeated,
    // then a few bytes of a subject.
    std::string Line(int size)
    {
        static const char units[] = "aab ";
        std::string unit;
        for (int i = 1 + Below(3); i > 0; --i)
            unit += units[Below(4)];
        std::string line;
        while (static_cast<int>(line.size()) < size)
            line += unit;
        return line + Subject(4);
    }

    std::string Subject(int longest = 8)
    {
        static const char alphabet[] = "aab b\n";
        std::string s;
        const int length = Below(longest + 1);
        for (int i = 0; i < length; ++i)
            s += alphabet[Below(6)];
        return s;
    }

    static std::string Render(const AltT& alt)
    {
        std::string out;
        for (size_t b = 0; b < alt.branches.size(); ++b) {
            if (b)
                out += "\\|";
            for (const PieceT& piece : alt.branches[b])
                out += Render(piece);
        }
        return out;
    }

private:
    int Below(int n) { return static_cast<int>(random_() % n); }

    std::shared_ptr<AltT> Alt(int depth)
    {
        auto alt = std::make_shared<AltT>();
        const int branches = Below(4) == 0 ? 2 + Below(2) : 1;
        for (int b = 0; b < branches; ++b) {
            std::vector<PieceT> seq;
            if (Below(8) == 0)
                seq.push_back(PieceT(kLineStart));
            const int pieces = Below(4);
            for (int i = 0; i < pieces; ++i)
                seq.push_back(Piece(depth));
            if (Below(8) == 0)
                seq.push_back(PieceT(kLineEnd));
            alt->branches.push_back(std::move(seq));
        }
        return alt;
    }

    PieceT Piece(int depth)
    {
        static const char* const sets[] = {"[ab]", "[^a]", "[b]", "[^ab]", "[a-b]"};
        static const AtomKindT tests[] = {kTextStart, kTextEnd,     kWordStart, kWordEnd,
                                          kWordEdge,  kNotWordEdge, kWordChar,  kNotWordChar};
        PieceT piece(kChar);
        const int choice = Below(14);
        if (choice >= 12 && !backrefs_) {
            piece.c = 'a';
        } else if (choice >= 12) {
            // Mostly a group already opened, sometimes one that comes later
            // or never: the reference then fails, as the engine must.
            piece.kind = kBackref;
            piece.reg = 1 + Below(groups_ < 9 ? groups_ + 1 : 9);
        } else if (choice < 4) {
            piece.c = choice < 3 ? 'a' : 'b';
        } else if (choice == 4) {
            piece.kind = kAny;
        } else if (choice == 5) {
            piece.kind = kSet;
            piece.set = sets[Below(5)];
        } else if (choice < 9 && depth > 0 && groups_ < 9) {
            piece.kind = kGroup;
            piece.reg = ++groups_;
            piece.group = Alt(depth - 1);
        } else if (choice < 11) {
            piece.kind = tests[Below(8)];
        } else {
            piece.c = 'b';
        }
        // Three repeats in a row are enough to show how they combine; more
        // would only slow the reference, which nests them literally.
        while (piece.ops.size() < 3 && Below(3) == 0)
            piece.ops += "*+?"[Below(3)];
        return piece;
    }

    static std::string Render(const PieceT& piece)
    {
        static const char* const text[] = {"",    ".",   "",    "",    "^",   "$",   "\\`",
                                           "\\'", "\\<", "\\>", "\\b", "\\B", "\\w", "\\W"};
        std::string out;
        if (piece.kind == kChar)
            out = piece.c;
        else if (piece.kind == kSet)
            out = piece.set;
        else if (piece.kind == kGroup)
            out = "\\(" + Render(*piece.group) + "\\)";
        else if (piece.kind == kBackref)
            out = "\\" + std::to_string(piece.reg);
        else
            out = text[piece.kind];
        return out + piece.ops;
    }

    std::mt19937 random_;
    bool backrefs_;
    int groups_ = 0;
};

}  // namespace

// The groups of a match as "1:0-2 2:-1--1 ...", for comparing and showing.
std::string GroupsText(const int* start, const int* end)
{
    std::string out;
    for (int r = 1; r < VRE_REGISTERS; ++r)
        out += std::to_string(r) + ":" + std::to_string(start[r]) + "-" + std::to_string(end[r]) +
               " ";
    return out;
}

TEST(RegexRandom, EngineAgreesWithReferenceMatcher)
{
    GeneratorC generator(20261215);
    int matches = 0;
    int backrefMatches = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::shared_ptr<AltT> tree = generator.Pattern();
        const std::string pattern = GeneratorC::Render(*tree);
        vre_pattern_buffer buffer;
        unsigned char map[256];
        buffer.fastmap = map;
        ASSERT_EQ(vre_compile_pattern(pattern.data(), static_cast<int>(pattern.size()), &buffer),
                  nullptr)
            << pattern;
        const bool hasBackref = pattern.find_first_of("123456789") != std::string::npos;
        for (int i = 0; i < 6; ++i) {
            const std::string subject = generator.Subject();
            const std::string where = "'" + pattern + "' on '" + subject + "'";
            const int n = static_cast<int>(subject.size());
            ReferenceC reference(subject);
            GroupsT expectedGroups;
            int expectedPosition = -1;
            int expectedLength = -1;
            for (int p = 0; p <= n && expectedPosition < 0; ++p) {
                expectedLength = reference.MatchAt(*tree, p, &expectedGroups);
                if (expectedLength >= 0)
                    expectedPosition = p;
            }
            int backwardPosition = -1;
            for (int p = n; p >= 0 && backwardPosition < 0; --p)
                if (reference.MatchAt(*tree, p) >= 0)
                    backwardPosition = p;

            vre_registers registers;
            const int position = vre_search_text(&buffer, subject.data(), n, 0, n, &registers);
            ASSERT_EQ(position, expectedPosition) << where;
            if (position >= 0) {
                ++matches;
                backrefMatches += hasBackref;
                ASSERT_EQ(registers.end[0] - registers.start[0], expectedLength) << where;
                ASSERT_EQ(GroupsText(registers.start, registers.end),
                          GroupsText(expectedGroups.start, expectedGroups.end))
                    << where;
            }
            ASSERT_EQ(vre_search_text(&buffer, subject.data(), n, n, -n, nullptr), backwardPosition)
                << "backwards: " << where;
            const int middle = n / 2;
            const int length = vre_match_text(&buffer, subject.data(), n, middle, &registers);
            ASSERT_EQ(length, reference.MatchAt(*tree, middle, &expectedGroups))
                << "at " << middle << ": " << where;
            if (length >= 0) {
                ASSERT_EQ(GroupsText(registers.start, registers.end),
                          GroupsText(expectedGroups.start, expectedGroups.end))
                    << "at " << middle << ": " << where;
            }
        }
        vre_free_pattern(&buffer);
    }
    // The generator makes patterns that do match, back references among them.
    EXPECT_GT(matches, 5000);
    EXPECT_GT(backrefMatches, 1000);
}

// A search passes over start positions where it can tell that no match
// begins: after a failed attempt, the rest of the run a leading repeat
// took, and the stretches that lack a literal every match holds.  Over
// longer subjects of runs and lines it must find what matching at each
// position in turn finds first, registers and all.
TEST(RegexRandom, SearchFindsTheFirstPositionThatMatches)
{
    GeneratorC generator(20261217);
    int matches = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string pattern = GeneratorC::Render(*generator.Pattern());
        vre_pattern_buffer buffer;
        unsigned char map[256];
        buffer.fastmap = map;
        ASSERT_EQ(vre_compile_pattern(pattern.data(), static_cast<int>(pattern.size()), &buffer),
                  nullptr)
            << pattern;
        for (int i = 0; i < 4; ++i) {
            const std::string subject = generator.Subject(40);
            const int n = static_cast<int>(subject.size());
            const int start = n * i / 4;
            const std::string where = "'" + pattern + "' on '" + subject + "' from " +
                                      std::to_string(start);
            vre_registers expected;
            int first = -1;
            for (int p = start; p <= n && first < 0; ++p)
                if (vre_match_text(&buffer, subject.data(), n, p, &expected) >= 0)
                    first = p;
            vre_registers found;
            ASSERT_EQ(vre_search_text(&buffer, subject.data(), n, start, n - start, &found), first)
                << where;
            if (first < 0)
                continue;
            ++matches;
            ASSERT_EQ(found.end[0], expected.end[0]) << where;
            ASSERT_EQ(GroupsText(found.start, found.end), GroupsText(expected.start, expected.end))
                << where;
        }
        vre_free_pattern(&buffer);
    }
    EXPECT_GT(matches, 3000);
}

namespace {

// Every answer one buffer gives on a subject: the first match forwards and
// backwards, and the match at each position, with registers.
std::string Answers(vre_pattern_buffer* buffer, const std::string& subject)
{
    const int n = static_cast<int>(subject.size());
    vre_registers r;
    auto registers = [&](int result) {
        return result < 0 ? std::string()
                          : std::to_string(r.start[0]) + "-" + std::to_string(r.end[0]) + " " +
                                GroupsText(r.start, r.end);
    };
    int found = vre_search_text(buffer, subject.data(), n, 0, n, &r);
    std::string out = "search " + std::to_string(found) + " " + registers(found) + "\n";
    found = vre_search_text(buffer, subject.data(), n, n, -n, &r);
    out += "backwards " + std::to_string(found) + " " + registers(found) + "\n";
    for (int p = 0; p <= n; ++p) {
        const int length = vre_match_text(buffer, subject.data(), n, p, &r);
        out += "at " + std::to_string(p) + ": " + std::to_string(length) + " " + registers(length) +
               "\n";
    }
    return out;
}

struct CompiledT {
    explicit CompiledT(const std::string& pattern)
    {
        buffer.fastmap = map;
        error = vre_compile_pattern(pattern.data(), static_cast<int>(pattern.size()), &buffer);
    }
    ~CompiledT() { vre_free_pattern(&buffer); }
    vre_pattern_buffer buffer;
    unsigned char map[256];
    const char* error;
};

}  // namespace

// Patterns without back references are decided by a matcher that
// remembers the states it saw fail.  It must give what backtracking without
// a step budget gives, match and registers, each on code of its own, so
// that it also meets the loops before their first run rewrites them.
TEST(RegexRandom, RememberingMatcherAgreesWithBacktracking)
{
    GeneratorC generator(20261218, false);
    int matches = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string pattern = GeneratorC::Render(*generator.Pattern());
        CompiledT backtracking(pattern);
        CompiledT remembering(pattern);
        ASSERT_EQ(backtracking.error, nullptr) << pattern;
        for (int i = 0; i < 6; ++i) {
            const std::string subject = generator.Subject(12);
            vre_use_matcher(VRE_BACKTRACKING_ONLY);
            const std::string expected = Answers(&backtracking.buffer, subject);
            vre_use_matcher(VRE_REMEMBERING_ONLY);
            const std::string answers = Answers(&remembering.buffer, subject);
            vre_use_matcher(VRE_CHOSEN_MATCHER);
            ASSERT_EQ(answers, expected) << "'" << pattern << "' on '" << subject << "'";
            matches += expected.compare(0, 9, "search -1") != 0;
        }
    }
    EXPECT_GT(matches, 6000);
}

// No pattern without a back reference is refused over a long line, and
// the work stays in proportion to the line times the code.
TEST(RegexRandom, PatternsWithoutBackReferencesAreDecidedOverLongLines)
{
    GeneratorC generator(20261219, false);
    for (int round = 0; round < 400; ++round) {
        const std::string pattern = GeneratorC::Render(*generator.Pattern());
        CompiledT compiled(pattern);
        ASSERT_EQ(compiled.error, nullptr) << pattern;
        const std::string line = generator.Line(3000);
        const long long n = static_cast<long long>(line.size());
        RegexStepCounterC counter;
        const int size = static_cast<int>(n);
        ASSERT_NE(vre_search_text(&compiled.buffer, line.data(), size, 0, size, nullptr), -2)
            << pattern;
        ASSERT_NE(vre_search_text(&compiled.buffer, line.data(), size, size, -size, nullptr), -2)
            << pattern;
        ASSERT_NE(vre_match_text(&compiled.buffer, line.data(), size, 0, nullptr), -2) << pattern;
        // A few steps per byte for each instruction of the code at most.
        EXPECT_LE(counter.Steps(), 8 * (n + 1) * compiled.buffer.used) << pattern;
    }
}
