// A list of toolkit widgets held as values: ordered by address, equal when
// the same widget.  Its array and count can be handed to the toolkit as a
// widget list.
#ifndef QRV_SHELL_WIDGETLISTC_H
#define QRV_SHELL_WIDGETLISTC_H

#include "foundation/OListC.h"

#include <cstdint>
#include <ostream>

// The toolkit's own declaration, repeated so that this header pulls in no
// X header.
struct _WidgetRec;
typedef struct _WidgetRec* Widget;

struct WidgetListTraitsC {
    static const char* Name() { return "WidgetListC"; }
    static int Compare(const Widget& a, const Widget& b)
    {
        uintptr_t x = reinterpret_cast<uintptr_t>(a);
        uintptr_t y = reinterpret_cast<uintptr_t>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    static bool Equal(const Widget& a, const Widget& b) { return a == b; }
    static void Print(std::ostream& out, const Widget& x) { out << static_cast<const void*>(x); }
    static constexpr unsigned shrinkFactor = 4;
};

class WidgetListC : public OListC<Widget, WidgetListTraitsC> {
public:
    using OListC::OListC;
};

#endif
