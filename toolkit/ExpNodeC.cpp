/*
 * Builds the nodes of an expression tree and evaluates the tree recursively against one object.
 * The factories take over their operands and leave unused links null. Evaluation tests a link
 * before following it, so an incomplete node is false.
 */
#include "toolkit/ExpNodeC.h"

std::unique_ptr<ExpNodeC> ExpNodeC::MakeBinary(std::unique_ptr<ExpNodeC> left, ExpOperator op,
                                               std::unique_ptr<ExpNodeC> right)
{
    std::unique_ptr<ExpNodeC> node(new ExpNodeC(ExpNodeKind::Binary, op));
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

std::unique_ptr<ExpNodeC> ExpNodeC::MakeNot(std::unique_ptr<ExpNodeC> operand)
{
    std::unique_ptr<ExpNodeC> node(new ExpNodeC(ExpNodeKind::Unary, ExpOperator::Not));
    node->right = std::move(operand);
    return node;
}

std::unique_ptr<ExpNodeC> ExpNodeC::MakeTerminal(ExpTermC* term)
{
    // The And is only a filler: the constructor wants an operator, and Evaluate does not read it
    // for a terminal.
    std::unique_ptr<ExpNodeC> node(new ExpNodeC(ExpNodeKind::Terminal, ExpOperator::And));
    node->term = term;
    return node;
}

bool ExpNodeC::Evaluate(void* object) const
{
    switch (kind) {
    case ExpNodeKind::Binary:
        if (!left || !right)
            return false;
        if (op == ExpOperator::And)
            return left->Evaluate(object) && right->Evaluate(object);
        if (op == ExpOperator::Or)
            return left->Evaluate(object) || right->Evaluate(object);
        return false;
    case ExpNodeKind::Unary:
        // A NOT without an operand is false, but a NOT over an incomplete node is true, because
        // that node's false is negated.
        return op == ExpOperator::Not && right && !right->Evaluate(object);
    case ExpNodeKind::Terminal:
        return term && term->Matches(object);
    }
    return false;
}
