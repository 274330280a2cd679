// A list of strings held by value (copies): ordered and compared byte for
// byte.
#ifndef QRV_FOUNDATION_STRINGLISTC_H
#define QRV_FOUNDATION_STRINGLISTC_H

#include "foundation/OListC.h"
#include "foundation/StringC.h"
#include <ostream>

struct StringListTraitsC {
    static const char* Name() { return "StringListC"; }
    // Keeps only the sign of the comparison: 7 becomes 1, -7 becomes -1, and 0 stays 0.
    static int Compare(const StringC& a, const StringC& b)
    {
        int c = a.Compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    static bool Equal(const StringC& a, const StringC& b) { return a.Compare(b) == 0; }
    static void Print(std::ostream& out, const StringC& x)
    {
        // Written by length, so NUL bytes inside the text are printed too. A string without a
        // buffer prints nothing.
        if (x.data)
            out.write(x.data, x.length);
    }
    static constexpr unsigned shrinkFactor = 28;
};

class StringListC : public OListC<StringC, StringListTraitsC> {
public:
    using OListC::OListC;
};

#endif
