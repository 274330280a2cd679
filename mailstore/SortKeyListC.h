// A list of sort keys in the order given; the sort manager owns the keys.
#ifndef QRV_MAILSTORE_SORTKEYLISTC_H
#define QRV_MAILSTORE_SORTKEYLISTC_H

#include "foundation/PListC.h"
#include "mailstore/SortKeyC.h"

#include <ostream>

// Gives a pointer list of sort keys its ordering, equality and printed form. Compare goes by code,
// then puts ascending before descending, while Equal goes by address, so two separate DATE(D) keys
// compare as 0 yet are not equal.
struct SortKeyListTraitsC {
    static const char* Name() { return "SortKeyListC"; }
    static int Compare(const SortKeyC& a, const SortKeyC& b)
    {
        return a.code < b.code
                   ? -1
                   : (a.code > b.code ? 1 : (a.reverse > b.reverse) - (a.reverse < b.reverse));
    }
    static bool Equal(const SortKeyC& a, const SortKeyC& b) { return &a == &b; }
    // A null key prints nothing; a descending date key prints as 6(D).
    static void Print(std::ostream& out, const SortKeyC* key)
    {
        if (key)
            out << key->code << (key->reverse ? "(D)" : "(A)");
    }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

class SortKeyListC : public PListC<SortKeyC, SortKeyListTraitsC> {
public:
    using PListC::PListC;
};

#endif
