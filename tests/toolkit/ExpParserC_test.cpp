// The expression reader: every error it names, the element it frames, the
// grouping it gives, and agreement with a small left-to-right reference
// parser on random element sequences and random trees.
#include <gtest/gtest.h>

#include "toolkit/ExpParserC.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Term i holds when bit i of the object's assignment is set.
class BitTermC : public ExpTermC {
public:
    explicit BitTermC(int bit) : bit(bit) {}
    // The object is the address of an unsigned assignment: with bits 4, term c (bit 2) holds while
    // a and b don't.
    bool Matches(void* object) override { return (*static_cast<unsigned*>(object) >> bit) & 1; }
    Widget CreateLabel(Widget, ArgList, Cardinal) override { return nullptr; }
    int bit;
};

// Elements written as characters: ( ) & | ! and the terms a, b, c...
struct Elements {
    // The list holds bare pointers, so these owners must outlive it. They must also outlive a
    // parsed tree that is still to be evaluated, because its nodes point at the terms inside the
    // elements.
    std::vector<std::unique_ptr<ExpElemC>> owned;
    ExpElemListC list;

    explicit Elements(const std::string& text)
    {
        for (char c : text) {
            // Whatever isn't one of the five operator characters becomes a term, numbered from
            // 'a'.
            ExpElemKind kind = c == '('   ? ExpElemKind::LeftParen
                               : c == ')' ? ExpElemKind::RightParen
                               : c == '&' ? ExpElemKind::And
                               : c == '|' ? ExpElemKind::Or
                               : c == '!' ? ExpElemKind::Not
                                          : ExpElemKind::Term;
            std::unique_ptr<ExpTermC> term;
            if (kind == ExpElemKind::Term)
                term = std::make_unique<BitTermC>(c - 'a');
            owned.push_back(std::make_unique<ExpElemC>(kind, std::move(term)));
            // The pointer stays good when the owning vector grows, since only the unique_ptr moves
            // and not the element.
            list.Append(owned.back().get());
        }
    }
};

// What the editor's Apply does with the elements.
struct Outcome {
    std::unique_ptr<ExpNodeC> tree;
    std::string error;
    // Stays -1 when there is no error; an unmatched left parenthesis reports -1 as well.
    int framed = -1;
};

// The parentheses are checked first, and Parse runs only when they match. An error from either
// step is copied out before the parser goes away.
Outcome Read(const Elements& elems)
{
    ExpParserC parser(elems.list);
    Outcome out;
    if (parser.CheckParentheses())
        out.tree = parser.Parse();
    if (parser.Error()) {
        out.error = parser.Error();
        out.framed = parser.ErrorIndex();
        // An error and a tree exclude each other.
        EXPECT_EQ(out.tree, nullptr);
    }
    return out;
}

// The reference: expr := operand (op operand)*, operand := !* (term | ( expr )),
// read from the left; returns -1 when the text is no expression, else
// the value for the assignment.
struct Reference {
    // Held by reference, so the text must outlive the reader; Value keeps both within one call.
    const std::string& text;
    unsigned bits;
    size_t at = 0;

    // Reads one operand and leaves the position just behind it. Each '!' flips the flag, so "!!a"
    // gives a again.
    int Operand()
    {
        bool negate = false;
        while (at < text.size() && text[at] == '!') {
            negate = !negate;
            at++;
        }
        if (at >= text.size())
            return -1;
        int value;
        if (text[at] == '(') {
            at++;
            value = Expr();
            if (value < 0 || at >= text.size() || text[at] != ')')
                return -1;
            at++;
        } else if (text[at] >= 'a' && text[at] <= 'z') {
            value = (bits >> (text[at] - 'a')) & 1;
            at++;
        } else {
            return -1;
        }
        // Failures have returned before this point, so the value is 0 or 1 and the negation can't
        // turn a -1 into a valid result.
        return negate ? !value : value;
    }

    // Folds each operand into the value as soon as it is read, which gives both operators the same
    // rank: "a|b&c" with only a set is (1 or 0) and 0, so 0. It stops at the first character that
    // is no operator and leaves that to the caller.
    int Expr()
    {
        int value = Operand();
        while (value >= 0 && at < text.size() && (text[at] == '&' || text[at] == '|')) {
            char op = text[at++];
            // Read before the operators below combine it; inside their expression,
            // short-circuiting could skip the operand and leave the position wrong.
            int right = Operand();
            if (right < 0)
                return -1;
            value = op == '&' ? (value && right) : (value || right);
        }
        return value;
    }

    static int Value(const std::string& text, unsigned bits)
    {
        Reference r{text, bits};
        int value = r.Expr();
        // Text left over makes the whole invalid: "ab" yields a value for a but stops at position
        // 1 of 2.
        return r.at == text.size() ? value : -1;
    }
};

TEST(ExpParserC, ErrorsNameTheirTextAndFrameTheOffendingElement)
{
    // The framed number is an index into the elements. For a missing operator it is the element
    // before the gap: 0 in "ab", 2 (the parenthesis) in "(a)b". For a missing operand it is the
    // operator left waiting.
    const struct {
        const char* elements;
        const char* error;
        int framed;
    } cases[] = {
        {"(a", ExpParserC::UnmatchedLeft, -1},      {"a)", ExpParserC::UnmatchedRight, 1},
        {"a)(", ExpParserC::UnmatchedRight, 1},     {"()", ExpParserC::MissingExpression, 1},
        {"a&()", ExpParserC::MissingExpression, 3}, {"ab", ExpParserC::ExpectingOperator, 0},
        {"(a)b", ExpParserC::ExpectingOperator, 2}, {"&a", ExpParserC::ExpectingFirstArgument, 0},
        {"a&", ExpParserC::ExpectingOperand, 1},    {"a!", ExpParserC::ExpectingOperand, 1},
        {"(a&)", ExpParserC::ExpectingOperand, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements);
        Outcome out = Read(Elements(c.elements));
        EXPECT_EQ(out.tree, nullptr);
        EXPECT_EQ(out.error, c.error);
        EXPECT_EQ(out.framed, c.framed);
    }
    // The table compares with the parser's own constants, so a changed wording would pass there;
    // these two checks hold the text itself.
    EXPECT_STREQ(ExpParserC::ExpectingOperand,
                 "Syntax error.  Expecting ')' or terminal expression.");
    EXPECT_STREQ(ExpParserC::ExpectingFirstArgument,
                 "Syntax error.  Expecting first argument for binary operator.");
}

TEST(ExpParserC, OperatorsGroupFromTheLeftAndNotBindsNearest)
{
    // The pair "a|b&c" and "a|(b&c)" with only a set shows the grouping: false from the left, true
    // with the parentheses. "a&!b|c" with only c set is (0 and 1) or 1, so true.
    const struct {
        const char* elements;
        unsigned bits;  // a is bit 0, b bit 1, c bit 2
        bool value;
    } cases[] = {
        {"!!a", 1, true},  {"!!a", 0, false},    {"a|b&c", 1, false}, {"a|(b&c)", 1, true},
        {"!a&b", 2, true}, {"!(a&b)", 3, false}, {"((a))", 1, true},  {"a&!b|c", 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements);
        // Kept in a variable because Evaluate reaches the terms through the tree after Read has
        // returned.
        Elements elems(c.elements);
        Outcome out = Read(elems);
        ASSERT_NE(out.tree, nullptr) << out.error;
        unsigned bits = c.bits;
        EXPECT_EQ(out.tree->Evaluate(&bits), c.value);
    }
    // The last operator of a level is the root: (a OR b) AND c.
    Elements elems("a|b&c");
    Outcome out = Read(elems);
    ASSERT_NE(out.tree, nullptr);
    EXPECT_EQ(out.tree->kind, ExpNodeKind::Binary);
    EXPECT_EQ(out.tree->op, ExpOperator::And);
    // The elements are a, |, b, &, c, so index 4 is c. The node must point at that element's own
    // term and not at a copy.
    EXPECT_EQ(out.tree->right->term, elems.list[4]->term.get());
    EXPECT_EQ(out.tree->left->op, ExpOperator::Or);
}

TEST(ExpParserC, AgreesWithTheReferenceOnRandomElementSequences)
{
    // A fixed seed gives the same sequences in every run, so a failure can be repeated.
    std::mt19937 random(30115);
    const std::string alphabet = "()&|!abc";
    int valid = 0;
    for (int round = 0; round < 20000; round++) {
        std::string text;
        size_t length = 1 + random() % 12;
        for (size_t i = 0; i < length; i++)
            text += alphabet[random() % alphabet.size()];
        SCOPED_TRACE(text);
        Elements elems(text);
        Outcome out = Read(elems);
        // One assignment is enough to judge validity: the reference reads every operand whatever
        // the values are, so -1 depends on the text alone.
        bool referenceValid = Reference::Value(text, 0) >= 0;
        ASSERT_EQ(out.tree != nullptr, referenceValid) << out.error;
        ASSERT_EQ(out.error.empty(), referenceValid);
        if (!out.tree)
            continue;
        valid++;
        // Three terms have eight assignments, so the two readings are compared on the whole truth
        // table.
        for (unsigned bits = 0; bits < 8; bits++) {
            unsigned object = bits;
            ASSERT_EQ(out.tree->Evaluate(&object), Reference::Value(text, bits) == 1) << bits;
        }
    }
    // Most random sequences may be no expression at all; without this count the test could pass
    // having evaluated next to nothing.
    EXPECT_GT(valid, 200);
}

// A random expression written so that its structure survives the reading:
// a binary right operand and a negated binary get parentheses, and some
// operands get redundant ones.
std::string RandomExpression(std::mt19937& random, int depth, bool* binary)
{
    *binary = false;
    // Depth 0 forces a single term, which ends the recursion. Above that, a term, a negation, an
    // "and" and an "or" are equally likely.
    int pick = depth <= 0 ? 0 : static_cast<int>(random() % 4);
    std::string text;
    if (pick == 0) {
        text = std::string(1, static_cast<char>('a' + random() % 3));
    } else if (pick == 1) {
        bool inner;
        std::string operand = RandomExpression(random, depth - 1, &inner);
        // Without the parentheses a negated "a&b" would be written "!a&b", where the '!' takes
        // only the a.
        text = inner ? "!(" + operand + ")" : "!" + operand;
    } else {
        bool leftBinary, rightBinary;
        std::string left = RandomExpression(random, depth - 1, &leftBinary);
        std::string right = RandomExpression(random, depth - 1, &rightBinary);
        if (rightBinary)
            right = "(" + right + ")";
        // A binary left operand needs no parentheses, since reading from the left groups it first
        // anyway.
        text = left + (pick == 2 ? "&" : "|") + right;
        *binary = true;
    }
    // The added pair also clears the flag, so the caller treats the text as a single operand and
    // adds no second pair.
    if (random() % 8 == 0) {
        text = "(" + text + ")";
        *binary = false;
    }
    return text;
}

TEST(ExpParserC, DeepRandomExpressionsEvaluateAsTheReference)
{
    std::mt19937 random(5115);
    for (int round = 0; round < 500; round++) {
        bool binary;
        std::string text = RandomExpression(random, 8, &binary);
        SCOPED_TRACE(text);
        Elements elems(text);
        Outcome out = Read(elems);
        // Every generated text is a valid expression, so here a missing tree is a failure, not a
        // case to pass over.
        ASSERT_NE(out.tree, nullptr) << out.error << " at " << out.framed;
        for (unsigned bits = 0; bits < 8; bits++) {
            unsigned object = bits;
            ASSERT_EQ(out.tree->Evaluate(&object), Reference::Value(text, bits) == 1);
        }
    }
}

}  // namespace
