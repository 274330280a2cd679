// A list of floating-point numbers held by value.
#ifndef QRV_FOUNDATION_FLOATLISTC_H
#define QRV_FOUNDATION_FLOATLISTC_H

#include "foundation/OListC.h"

#include <ostream>

// Supplies OListC with how floats are ordered, matched and printed. Compare tests with < and > and
// does not subtract: 0.25 against 0.5 gives -1, where a difference cut to int would give 0.
struct FloatListTraitsC {
    static const char* Name() { return "FloatListC"; }
    static int Compare(const float& a, const float& b) { return a < b ? -1 : (a > b ? 1 : 0); }
    static bool Equal(const float& a, const float& b) { return a == b; }
    static void Print(std::ostream& out, const float& x) { out << x; }
    static constexpr unsigned shrinkFactor = 4;
};

class FloatListC : public OListC<float, FloatListTraitsC> {
public:
    using OListC::OListC;
};

#endif
