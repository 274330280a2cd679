// One element of an edited Boolean expression, as the editor shows it: a
// parenthesis, an operator or a term, with the label that shows it and the
// label's size as read at the last layout.
#ifndef QRV_TOOLKIT_EXPELEMC_H
#define QRV_TOOLKIT_EXPELEMC_H

#include "toolkit/ExpTermC.h"

#include <X11/Intrinsic.h>

#include <memory>

enum class ExpElemKind : int { LeftParen = 0, RightParen = 1, And = 2, Or = 3, Not = 4, Term = 5 };

class ExpElemC {
public:
    // term: kind Term only; the element owns it.
    ExpElemC(ExpElemKind kind, std::unique_ptr<ExpTermC> term = nullptr, Widget label = nullptr)
        : kind(kind), term(std::move(term)), label(label)
    {
    }

    // Equal kind, label and term.
    bool operator==(const ExpElemC& other) const
    {
        return kind == other.kind && label == other.label && term == other.term;
    }

    bool IsOperator() const { return kind == ExpElemKind::And || kind == ExpElemKind::Or; }

    ExpElemKind kind;
    std::unique_ptr<ExpTermC> term;
    Widget label;
    Dimension width = 0;
    Dimension height = 0;
};

#endif
