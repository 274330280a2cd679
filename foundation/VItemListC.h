// The list of view items (VItemC): what a view box keeps its items in and
// what everybody who hands items around passes, the mail store's message
// rows included.  The item class lives in the toolkit, above this layer; the
// list needs of it only addresses, so it is complete here, and the few
// operations that look into an item go through VItemListOpsC, which the
// toolkit installs.
//
// Pointer operations (Add, Includes (p), IndexOf (p), Remove (p)) and the
// duplicate refusal work by address.  The operations taking an item by
// reference compare with the items' operator== (their names); ordered
// insertion and Sort () use the items' Compare.
#ifndef QRV_FOUNDATION_VITEMLISTC_H
#define QRV_FOUNDATION_VITEMLISTC_H

#include "foundation/Installed.h"
#include "foundation/PListC.h"

#include <ostream>

class VItemC;

// The one form of an item comparison, as qsort takes it: a and b point to
// two VItemC pointers; negative, 0 or positive.
typedef int (*VItemCompareFn)(const void* a, const void* b);

// What the list asks of an item beyond its address.  Until the toolkit
// installs the item class's own, items are equal only to themselves, have
// no order and print nothing: a program without the toolkit holds no real
// items, only rows it never looks into.
class VItemListOpsC {
public:
    virtual ~VItemListOpsC() = default;
    virtual bool Equal(const VItemC& a, const VItemC& b) const { return &a == &b; }
    virtual int Compare(const VItemC&, const VItemC&) const { return 0; }
    virtual void Print(std::ostream&, const VItemC&) const {}
};

struct VItemListTraitsC {
    static const char* Name() { return "VItemListC"; }
    static int Compare(const VItemC& a, const VItemC& b)
    {
        return Installed<VItemListOpsC>::Get().Compare(a, b);
    }
    static bool Equal(const VItemC& a, const VItemC& b)
    {
        return Installed<VItemListOpsC>::Get().Equal(a, b);
    }
    static void Print(std::ostream& out, const VItemC* item)
    {
        if (item)
            Installed<VItemListOpsC>::Get().Print(out, *item);
    }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = false;
};

class VItemListC : public PListC<VItemC, VItemListTraitsC> {
public:
    using PListC::PListC;
};

#endif
