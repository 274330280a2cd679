// A complex-search term: the pattern found in the decoded value of every header line, not the field
// names.
#ifndef QRV_APP_HEADTERMC_H
#define QRV_APP_HEADTERMC_H

#include "app/PatternTermC.h"

class HeadTermC : public PatternTermC {
public:
    explicit HeadTermC(const StringC& text) : PatternTermC(text, "headLabel", "Header contains ") {}

protected:
    bool Examine(MsgC* message) override;
};

#endif
