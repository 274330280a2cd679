/*
 * Turns a flat element list into a tree by recursion from the right end. Parse takes the last
 * operand through ParseOperand, then the operator left of it, then parses the remaining elements
 * as the left argument; a parenthesized group goes back into Parse. Fail records the error, and
 * its null result travels up through the callers.
 */
#include "toolkit/ExpParserC.h"

bool ExpParserC::CheckParentheses()
{
    int depth = 0;
    for (int i = 0; i < static_cast<int>(elems.Size()); i++) {
        if (Kind(i) == ExpElemKind::LeftParen) {
            depth++;
        } else if (Kind(i) == ExpElemKind::RightParen && --depth < 0) {
            Fail(UnmatchedRight, i);
            return false;
        }
    }
    if (depth > 0) {
        Fail(UnmatchedLeft, -1);
        return false;
    }
    return true;
}

std::unique_ptr<ExpNodeC> ExpParserC::Fail(const char* text, int index)
{
    error = text;
    errorIndex = index;
    return nullptr;
}

std::unique_ptr<ExpNodeC> ExpParserC::ParseOperand(int first, int last, int* rest)
{
    std::unique_ptr<ExpNodeC> operand;
    if (Kind(last) == ExpElemKind::RightParen) {
        // For ( a OR ( b ) ) with last at 6, depth becomes 2 at index 5, 1 at index 3 and 0 at
        // index 0, so open ends at 0.
        int depth = 1;
        int open = last - 1;
        for (; open >= first; open--) {
            if (Kind(open) == ExpElemKind::RightParen)
                depth++;
            else if (Kind(open) == ExpElemKind::LeftParen && --depth == 0)
                break;
        }
        if (open < first)
            return Fail(UnmatchedRight, last);
        if (open == last - 1)
            return Fail(MissingExpression, last);
        operand = Parse(open + 1, last - 1);
        if (!operand)
            return nullptr;
        *rest = open - 1;
    } else if (Kind(last) == ExpElemKind::Term) {
        operand = ExpNodeC::MakeTerminal(elems[static_cast<unsigned>(last)]->term.get());
        *rest = last - 1;
    } else {
        return Fail(ExpectingOperand, last);
    }
    // The NOTs are taken before Parse looks for a binary operator, which is why they bind tighter.
    while (*rest >= first && Kind(*rest) == ExpElemKind::Not) {
        operand = ExpNodeC::MakeNot(std::move(operand));
        --*rest;
    }
    return operand;
}

std::unique_ptr<ExpNodeC> ExpParserC::Parse(int first, int last)
{
    if (last < first)
        return nullptr;
    int at = last;
    std::unique_ptr<ExpNodeC> operand = ParseOperand(first, last, &at);
    // With at left of first, the operand filled the whole range and is itself the result.
    if (!operand || at < first)
        return operand;
    ExpElemKind kind = Kind(at);
    if (kind != ExpElemKind::And && kind != ExpElemKind::Or)
        return Fail(ExpectingOperator, at);
    if (at == first)
        return Fail(ExpectingFirstArgument, at);
    // For a OR b AND c, at is 3, so elements 0 to 2 become the left argument.
    std::unique_ptr<ExpNodeC> left = Parse(first, at - 1);
    if (!left)
        return nullptr;
    ExpOperator op = kind == ExpElemKind::And ? ExpOperator::And : ExpOperator::Or;
    return ExpNodeC::MakeBinary(std::move(left), op, std::move(operand));
}
