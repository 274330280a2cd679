// A complex-search term: the pattern found in the first From address: its full text, or else its
// decoded display name.
#ifndef QRV_APP_FROMTERMC_H
#define QRV_APP_FROMTERMC_H

#include "app/PatternTermC.h"

class FromTermC : public PatternTermC {
public:
    explicit FromTermC(const StringC& text) : PatternTermC(text, "fromLabel", "From contains ") {}

protected:
    bool Examine(MsgC* message) override;
};

#endif
