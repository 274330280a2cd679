// A complex-search term: the pattern found in the header values, or else the body text.
#ifndef QRV_APP_MSGTERMC_H
#define QRV_APP_MSGTERMC_H

#include "app/PatternTermC.h"

class MsgTermC : public PatternTermC {
public:
    explicit MsgTermC(const StringC& text) : PatternTermC(text, "msgLabel", "Message contains ") {}

protected:
    bool Examine(MsgC* message) override;
};

#endif
