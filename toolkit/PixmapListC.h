// A list of pixmaps, such as the frames of an icon's animation; the list
// does not own them.
#ifndef QRV_TOOLKIT_PIXMAPLISTC_H
#define QRV_TOOLKIT_PIXMAPLISTC_H

#include "foundation/PListC.h"
#include "toolkit/PixmapC.h"

#include <ostream>

struct PixmapListTraitsC {
    static const char* Name() { return "PixmapListC"; }
    static int Compare(const PixmapC& a, const PixmapC& b) { return &a == &b ? 0 : 1; }
    static bool Equal(const PixmapC& a, const PixmapC& b) { return &a == &b; }
    static void Print(std::ostream& out, const PixmapC* p) { out << static_cast<const void*>(p); }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

class PixmapListC : public PListC<PixmapC, PixmapListTraitsC> {
public:
    using PListC::PListC;
};

#endif
