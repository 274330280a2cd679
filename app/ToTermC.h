// A complex-search term: the pattern found in the first To address: its full text, or else its
// decoded display name.
#ifndef QRV_APP_TOTERMC_H
#define QRV_APP_TOTERMC_H

#include "app/PatternTermC.h"

class ToTermC : public PatternTermC {
public:
    explicit ToTermC(const StringC& text) : PatternTermC(text, "toLabel", "To contains ") {}

protected:
    bool Examine(MsgC* message) override;
};

#endif
