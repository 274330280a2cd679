// Reads the elements of an edited Boolean expression into a tree.
//
// The grammar has no precedence: AND and OR are equal and group from the
// left (a OR b AND c is (a OR b) AND c), NOT binds to the nearest operand,
// and parentheses group.  The elements are read from the right, so the last
// operator of a level becomes its root.
//
// A failure never throws: it leaves no tree, one error text and the index
// of the offending element.
#ifndef QRV_TOOLKIT_EXPPARSERC_H
#define QRV_TOOLKIT_EXPPARSERC_H

#include "toolkit/ExpElemListC.h"
#include "toolkit/ExpNodeC.h"

#include <memory>

class ExpParserC {
public:
    static constexpr const char* UnmatchedRight =
        "Right parenthesis is missing a corresponding left.";
    static constexpr const char* UnmatchedLeft = "Not enough right parentheses in expression.";
    static constexpr const char* MissingExpression = "Missing expression.";
    static constexpr const char* ExpectingOperand =
        "Syntax error.  Expecting ')' or terminal expression.";
    static constexpr const char* ExpectingOperator = "Syntax error.  Expecting AND or OR.";
    static constexpr const char* ExpectingFirstArgument =
        "Syntax error.  Expecting first argument for binary operator.";

    explicit ExpParserC(const ExpElemListC& elems) : elems(elems) {}

    // Counts the parentheses from the left.  False with UnmatchedRight at
    // the first right parenthesis without a left one, or with UnmatchedLeft
    // (no element) when left ones remain open at the end.
    bool CheckParentheses();

    // The tree of the elements first to last; null when last < first, and
    // null with an error when they do not form an expression.
    std::unique_ptr<ExpNodeC> Parse(int first, int last);
    // The tree of all elements.
    std::unique_ptr<ExpNodeC> Parse() { return Parse(0, static_cast<int>(elems.Size()) - 1); }

    // The error of the last failure, null when there was none.
    const char* Error() const { return error; }
    // The element the error is about, -1 when none.
    int ErrorIndex() const { return errorIndex; }

private:
    std::unique_ptr<ExpNodeC> Fail(const char* text, int index);
    ExpElemKind Kind(int i) const { return elems[static_cast<unsigned>(i)]->kind; }
    // The last operand of first..last, its NOTs included; *rest is the index
    // just left of it.
    std::unique_ptr<ExpNodeC> ParseOperand(int first, int last, int* rest);

    const ExpElemListC& elems;
    const char* error = nullptr;
    int errorIndex = -1;
};

#endif
