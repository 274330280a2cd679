// The elements of an edited expression in display order.  The list does
// not own them: the editor deletes each element it takes out.
#ifndef QRV_TOOLKIT_EXPELEMLISTC_H
#define QRV_TOOLKIT_EXPELEMLISTC_H

#include "foundation/PListC.h"
#include "toolkit/ExpElemC.h"

#include <ostream>

struct ExpElemListTraitsC {
    static const char* Name() { return "ExpElemListC"; }
    // Display order is the list's own; elements have no order of their own.
    static int Compare(const ExpElemC&, const ExpElemC&) { return 0; }
    static bool Equal(const ExpElemC& a, const ExpElemC& b) { return a == b; }
    static void Print(std::ostream& out, const ExpElemC* elem)
    {
        if (elem)
            out << static_cast<int>(elem->kind);
    }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = false;
};

class ExpElemListC : public PListC<ExpElemC, ExpElemListTraitsC> {
public:
    using PListC::PListC;
};

#endif
