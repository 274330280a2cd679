// A list of integers held by value.
#ifndef QRV_FOUNDATION_INTLISTC_H
#define QRV_FOUNDATION_INTLISTC_H

#include "foundation/OListC.h"

#include <ostream>

// Supplies OListC with how integers are ordered, matched and printed. Compare tests with < and >
// because a subtraction could overflow, as INT_MIN minus 1 does, and give the wrong sign.
struct IntListTraitsC {
    static const char* Name() { return "IntListC"; }
    static int Compare(const int& a, const int& b) { return a < b ? -1 : (a > b ? 1 : 0); }
    static bool Equal(const int& a, const int& b) { return a == b; }
    static void Print(std::ostream& out, const int& x) { out << x; }
    static constexpr unsigned shrinkFactor = 4;
};

class IntListC : public OListC<int, IntListTraitsC> {
public:
    using OListC::OListC;
};

#endif
