// Random patterns over a small alphabet, matched by the engine and by a
// plain backtracking matcher over the pattern's tree, which tries the same
// alternatives in the same order: first alternative first, loops and "?"
// preferring to take their operand.  An iteration that consumes nothing ends
// its loop.
#include "foundation/regex/RegexEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct AltT;

enum AtomKindT {
    kChar, kAny, kSet, kGroup, kLineStart, kLineEnd, kTextStart, kTextEnd,
    kWordStart, kWordEnd, kWordEdge, kNotWordEdge, kWordChar, kNotWordChar
};

struct PieceT {
    explicit PieceT(AtomKindT k) : kind(k) {}
    AtomKindT kind;
    char c = 0;
    std::string set;              // set text, e.g. "[^a]"
    std::shared_ptr<AltT> group;
    std::string ops;              // postfix operators, innermost first
};

struct AltT {
    std::vector<std::vector<PieceT>> branches;
};

using ContT = std::function<bool(int)>;

class ReferenceC {
public:
    explicit ReferenceC(const std::string& subject) : s_(subject) {}

    // Length of the match at position, or -1.
    int MatchAt(const AltT& pattern, int position)
    {
        int end = -1;
        if (Alt(pattern, position, [&](int e) { end = e; return true; }))
            return end - position;
        return -1;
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
        case kChar: return more && s_[p] == a.c && k(p + 1);
        case kAny: return more && s_[p] != '\n' && k(p + 1);
        case kSet: return more && InSet(a.set, s_[p]) && k(p + 1);
        case kWordChar: return more && IsWord(p) && k(p + 1);
        case kNotWordChar: return more && !IsWord(p) && k(p + 1);
        case kGroup: return Alt(*a.group, p, k);
        case kLineStart: return (p == 0 || s_[p - 1] == '\n') && k(p);
        case kLineEnd: return (p == n || s_[p] == '\n') && k(p);
        case kTextStart: return p == 0 && k(p);
        case kTextEnd: return p == n && k(p);
        case kWordStart: return IsWord(p) && !IsWord(p - 1) && k(p);
        case kWordEnd: return IsWord(p - 1) && !IsWord(p) && k(p);
        case kWordEdge: return (p == 0 || p == n || IsWord(p - 1) != IsWord(p)) && k(p);
        case kNotWordEdge: return p != 0 && p != n && IsWord(p - 1) == IsWord(p) && k(p);
        }
        return false;
    }

    const std::string& s_;
};

class GeneratorC {
public:
    explicit GeneratorC(unsigned seed) : random_(seed) {}

    std::shared_ptr<AltT> Pattern()
    {
        groups_ = 0;
        return Alt(3);
    }

    std::string Subject()
    {
        static const char alphabet[] = "aab b\n";
        std::string s;
        const int length = Below(9);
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
        static const AtomKindT tests[] = {kTextStart, kTextEnd, kWordStart, kWordEnd,
                                          kWordEdge, kNotWordEdge, kWordChar, kNotWordChar};
        PieceT piece(kChar);
        const int choice = Below(12);
        if (choice < 4) {
            piece.c = choice < 3 ? 'a' : 'b';
        } else if (choice == 4) {
            piece.kind = kAny;
        } else if (choice == 5) {
            piece.kind = kSet;
            piece.set = sets[Below(5)];
        } else if (choice < 9 && depth > 0 && groups_ < 9) {
            ++groups_;
            piece.kind = kGroup;
            piece.group = Alt(depth - 1);
        } else if (choice < 11) {
            piece.kind = tests[Below(8)];
        } else {
            piece.c = 'b';
        }
        while (Below(3) == 0)
            piece.ops += "*+?"[Below(3)];
        return piece;
    }

    static std::string Render(const PieceT& piece)
    {
        static const char* const text[] = {"", ".", "", "", "^", "$", "\\`", "\\'",
                                           "\\<", "\\>", "\\b", "\\B", "\\w", "\\W"};
        std::string out;
        if (piece.kind == kChar)
            out = piece.c;
        else if (piece.kind == kSet)
            out = piece.set;
        else if (piece.kind == kGroup)
            out = "\\(" + Render(*piece.group) + "\\)";
        else
            out = text[piece.kind];
        return out + piece.ops;
    }

    std::mt19937 random_;
    int groups_ = 0;
};

} // namespace

TEST(RegexRandom, EngineAgreesWithReferenceMatcher)
{
    GeneratorC generator(20261215);
    int matches = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::shared_ptr<AltT> tree = generator.Pattern();
        const std::string pattern = GeneratorC::Render(*tree);
        vre_pattern_buffer buffer;
        unsigned char map[256];
        buffer.fastmap = map;
        ASSERT_EQ(vre_compile_pattern(pattern.data(), static_cast<int>(pattern.size()), &buffer),
                  nullptr)
            << pattern;
        for (int i = 0; i < 6; ++i) {
            const std::string subject = generator.Subject();
            const int n = static_cast<int>(subject.size());
            ReferenceC reference(subject);
            int expectedPosition = -1;
            int expectedLength = -1;
            for (int p = 0; p <= n && expectedPosition < 0; ++p) {
                expectedLength = reference.MatchAt(*tree, p);
                if (expectedLength >= 0)
                    expectedPosition = p;
            }
            int backwardPosition = -1;
            for (int p = n; p >= 0 && backwardPosition < 0; --p)
                if (reference.MatchAt(*tree, p) >= 0)
                    backwardPosition = p;

            vre_registers registers;
            const int position = vre_search_text(&buffer, subject.data(), n, 0, n, &registers);
            ASSERT_EQ(position, expectedPosition) << "'" << pattern << "' on '" << subject << "'";
            if (position >= 0) {
                ++matches;
                ASSERT_EQ(registers.end[0] - registers.start[0], expectedLength)
                    << "'" << pattern << "' on '" << subject << "'";
            }
            ASSERT_EQ(vre_search_text(&buffer, subject.data(), n, n, -n, nullptr), backwardPosition)
                << "backwards: '" << pattern << "' on '" << subject << "'";
            const int middle = n / 2;
            ASSERT_EQ(vre_match_text(&buffer, subject.data(), n, middle, nullptr),
                      reference.MatchAt(*tree, middle))
                << "at " << middle << ": '" << pattern << "' on '" << subject << "'";
        }
        delete[] buffer.code;
    }
    EXPECT_GT(matches, 5000);   // the generator makes patterns that do match
}
