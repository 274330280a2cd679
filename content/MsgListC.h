// A list of messages: pointers to messages that their folder owns.  The
// comparison gives no order (callers sort with their own comparator);
// equality is identity.
#ifndef QRV_CONTENT_MSGLISTC_H
#define QRV_CONTENT_MSGLISTC_H

#include "foundation/PListC.h"

#include <ostream>

class MsgC;

struct MsgListTraitsC {
    static const char* Name() { return "MsgListC"; }
    static int Compare(const MsgC& a, const MsgC& b) { return &a == &b ? 0 : 1; }
    static bool Equal(const MsgC& a, const MsgC& b) { return &a == &b; }
    // The message's own trace; defined with the message class.
    static void Print(std::ostream& out, const MsgC* message);
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

class MsgListC : public PListC<MsgC, MsgListTraitsC> {
public:
    using PListC::PListC;
};

#endif
