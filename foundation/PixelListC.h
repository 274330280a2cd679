// A list of X pixel values held by value.
#ifndef QRV_FOUNDATION_PIXELLISTC_H
#define QRV_FOUNDATION_PIXELLISTC_H

#include "foundation/OListC.h"

#include <ostream>

// Instantiates OListC for unsigned long values, ordered and matched by number.
struct PixelListTraitsC {
    static const char* Name() { return "PixelListC"; }
    static int Compare(const unsigned long& a, const unsigned long& b)
    {
        // Compares instead of subtracting: an unsigned difference wraps when a is smaller, and may
        // not fit an int.
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    static bool Equal(const unsigned long& a, const unsigned long& b) { return a == b; }
    static void Print(std::ostream& out, const unsigned long& x) { out << x; }
    static constexpr unsigned shrinkFactor = 4;
};

class PixelListC : public OListC<unsigned long, PixelListTraitsC> {
public:
    using OListC::OListC;
};

#endif
