// A view box's list of views.
#ifndef QRV_TOOLKIT_VIEWLISTC_H
#define QRV_TOOLKIT_VIEWLISTC_H

#include "foundation/PListC.h"
#include "toolkit/ViewC.h"

#include <ostream>

// Lets PListC order, compare and print views through their own virtual methods, so each concrete
// view decides what equality means. Print skips a null entry, while Compare and Equal take
// references and need real views.
struct ViewListTraitsC {
    static const char* Name() { return "ViewListC"; }
    static int Compare(const ViewC& a, const ViewC& b) { return a.Compare(b); }
    static bool Equal(const ViewC& a, const ViewC& b) { return a.Equals(b); }
    static void Print(std::ostream& out, const ViewC* view)
    {
        if (view)
            view->Print(out);
    }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = false;
};

class ViewListC : public PListC<ViewC, ViewListTraitsC> {
public:
    using PListC::PListC;
};

#endif
