// The term that holds for every object: the value of an empty expression.
#ifndef QRV_TOOLKIT_TRUETERMC_H
#define QRV_TOOLKIT_TRUETERMC_H

#include "toolkit/ExpTermC.h"

class TrueTermC : public ExpTermC {
public:
    bool Matches(void*) override { return true; }
    // A Motif label "trueLabel".
    Widget CreateLabel(Widget parent, ArgList args, Cardinal count) override;
};

#endif
