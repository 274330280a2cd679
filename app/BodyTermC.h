// A complex-search term: the pattern found in the body text.
#ifndef QRV_APP_BODYTERMC_H
#define QRV_APP_BODYTERMC_H

#include "app/PatternTermC.h"

class BodyTermC : public PatternTermC {
public:
    explicit BodyTermC(const StringC& text) : PatternTermC(text, "bodyLabel", "Body contains ") {}

protected:
    bool Examine(MsgC* message) override;
};

#endif
