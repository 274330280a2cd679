// The term that holds for no object.
#ifndef QRV_TOOLKIT_FALSETERMC_H
#define QRV_TOOLKIT_FALSETERMC_H

#include "toolkit/ExpTermC.h"

class FalseTermC : public ExpTermC {
public:
    bool Matches(void*) override { return false; }
    // A Motif label "falseLabel".
    Widget CreateLabel(Widget parent, ArgList args, Cardinal count) override;
};

#endif
