// A list of untyped pointers held as values: ordered by address, equal when
// the same address.  The pointees are not owned.
#ifndef QRV_FOUNDATION_PTRLISTC_H
#define QRV_FOUNDATION_PTRLISTC_H

#include "foundation/OListC.h"

#include <cstdint>
#include <ostream>

struct PtrListTraitsC {
    static const char* Name() { return "PtrListC"; }
    static int Compare(void* const& a, void* const& b)
    {
        uintptr_t x = reinterpret_cast<uintptr_t>(a);
        uintptr_t y = reinterpret_cast<uintptr_t>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    static bool Equal(void* const& a, void* const& b) { return a == b; }
    static void Print(std::ostream& out, void* const& x) { out << x; }
    static constexpr unsigned shrinkFactor = 4;
};

class PtrListC : public OListC<void*, PtrListTraitsC> {
public:
    using OListC::OListC;
};

#endif
