// A list of message summary rows (MsgItemC, owned by their messages): a
// folder's shown and deleted rows and its saved selection.  Equality is
// identity; the rows have no order of their own here.
#ifndef QRV_MAILSTORE_MSGITEMLISTC_H
#define QRV_MAILSTORE_MSGITEMLISTC_H

#include "foundation/PListC.h"

#include <ostream>

class MsgItemC;

struct MsgItemListTraitsC {
    static const char* Name() { return "MsgItemListC"; }
    static int Compare(const MsgItemC& a, const MsgItemC& b) { return &a == &b ? 0 : 1; }
    static bool Equal(const MsgItemC& a, const MsgItemC& b) { return &a == &b; }
    static void Print(std::ostream& out, const MsgItemC* row) { out << static_cast<const void*>(row); }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

class MsgItemListC : public PListC<MsgItemC, MsgItemListTraitsC> {
public:
    using PListC::PListC;
};

#endif
