// A node of a parsed Boolean expression: a binary AND or OR, a unary NOT,
// or a terminal on a term.  A node owns its operands; the terms belong to
// the editor's elements, so a tree is good only while those elements live.
#ifndef QRV_TOOLKIT_EXPNODEC_H
#define QRV_TOOLKIT_EXPNODEC_H

#include "toolkit/ExpTermC.h"

#include <memory>

enum class ExpNodeKind : int { Binary = 0, Unary = 1, Terminal = 2 };
enum class ExpOperator : int { And = 0, Or = 1, Not = 2 };

class ExpNodeC {
public:
    static std::unique_ptr<ExpNodeC> MakeBinary(std::unique_ptr<ExpNodeC> left, ExpOperator op,
                                                std::unique_ptr<ExpNodeC> right);
    static std::unique_ptr<ExpNodeC> MakeNot(std::unique_ptr<ExpNodeC> operand);
    static std::unique_ptr<ExpNodeC> MakeTerminal(ExpTermC* term);

    // The tree's value for the object: AND and OR short-circuit from the
    // left, NOT negates, a terminal asks its term; any malformed node is
    // false.
    bool Evaluate(void* object) const;

    ExpNodeKind kind;
    ExpOperator op;
    std::unique_ptr<ExpNodeC> left;   // binary only
    std::unique_ptr<ExpNodeC> right;  // the right operand, or a NOT's operand
    ExpTermC* term = nullptr;         // terminal only; not owned

private:
    ExpNodeC(ExpNodeKind kind, ExpOperator op) : kind(kind), op(op) {}
};

#endif
