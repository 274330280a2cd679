// A list of untyped pointers without order: every comparison is by pointer
// identity and it never sorts.  The pointees are not owned.
#ifndef QRV_FOUNDATION_PTRLIST2_H
#define QRV_FOUNDATION_PTRLIST2_H

#include "foundation/PListC.h"

#include <ostream>

// Handed to PListC as its second template argument, so the base takes the name, the printing and
// the comparison choice from here at compile time.
struct PtrList2TraitsC {
    static const char* Name() { return "PtrList2"; }
    static void Print(std::ostream& out, const void* p) { out << p; }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

// Private inheritance hides the rest of PListC: callers reach just what is named or wrapped below,
// and a PtrList2 does not convert to its base outside the class. A base member that callers need
// has to be added here.
class PtrList2 : private PListC<void, PtrList2TraitsC> {
    using Base = PListC<void, PtrList2TraitsC>;

public:
    using Base::adjustGrowth;
    using Base::allowDuplicates;
    using Base::autoShrink;
    using Base::capacity;
    using Base::count;
    using Base::data;
    using Base::increment;
    using Base::maximum;
    using Base::nullIndex;

    PtrList2() = default;
    // Being explicit, it keeps a bare number from turning into a list, as it otherwise could in
    // list += 4.
    explicit PtrList2(unsigned n) : Base(n) {}
    PtrList2(const PtrList2&) = default;

    PtrList2& operator+=(const PtrList2& other)
    {
        Base::operator+=(other);
        // Returns the derived type, since callers could not use the private base's result in a
        // chain.
        return *this;
    }

    PtrList2& operator=(const PtrList2& other)
    {
        Base::operator=(other);
        return *this;
    }

    bool Includes(const void* p) const { return Base::Includes(p); }
    using Base::Add;
    using Base::AllowDuplicates;
    using Base::Append;
    using Base::AutoShrink;
    using Base::Prepend;
    using Base::RemoveAll;
    using Base::RemoveLast;
    using Base::SetCapacity;
    using Base::operator[];
    using Base::First;
    using Base::Grow;
    using Base::Last;
    using Base::Print;
    using Base::Shrink;
    int IndexOf(const void* p) const { return Base::IndexOf(p); }
    using Base::Insert;
    using Base::Replace;
    // The argument's type picks the overload: 0u comes here, a pointer goes to the next one, and a
    // plain literal 0 fits both equally and does not compile.
    void Remove(unsigned i) { Base::Remove(i); }
    void Remove(const void* p) { Base::Remove(p); }
    using Base::RemoveNulls;
    void* Before(const void* p) const { return Base::Before(p); }
    using Base::Capacity;
    using Base::Size;
    using Base::Start;
    using Base::UseMembershipIndex;
};

#endif
