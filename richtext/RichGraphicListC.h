// The graphics embedded in one widget's document, in the order added; the
// list does not own them (their runs do).
#ifndef QRV_RICHTEXT_RICHGRAPHICLISTC_H
#define QRV_RICHTEXT_RICHGRAPHICLISTC_H

#include "foundation/PListC.h"

#include <ostream>

class RichGraphicC;

struct RichGraphicListTraitsC {
    static const char* Name() { return "RichGraphicListC"; }
    static int Compare(const RichGraphicC& a, const RichGraphicC& b) { return &a == &b ? 0 : 1; }
    static bool Equal(const RichGraphicC& a, const RichGraphicC& b) { return &a == &b; }
    static void Print(std::ostream& out, const RichGraphicC* g)
    {
        out << static_cast<const void*>(g);
    }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

class RichGraphicListC : public PListC<RichGraphicC, RichGraphicListTraitsC> {
public:
    using PListC::PListC;
};

#endif
