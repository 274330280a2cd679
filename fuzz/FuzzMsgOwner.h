// A message that owns a fuzzed body-part tree: a local message whose parts
// are read from the stream the target hands them, with nothing held on a
// server.
#ifndef QRV_FUZZ_FUZZMSGOWNER_H
#define QRV_FUZZ_FUZZMSGOWNER_H

#include "content/MsgPartOwnerC.h"

class FuzzMsgOwnerC : public MsgPartOwnerC {
public:
    int Number() const override { return 1; }
    bool IsImap() const override { return false; }
    bool CheckSafeFroms() override { return true; }
    bool GetPartTextHeld(MsgPartC*, StringC&, bool, bool, bool) override { return false; }
    void GetSubject(StringC& out) override { out += "[No subject]"; }
    MsgPartC* Body() override { return nullptr; }
};

#endif
