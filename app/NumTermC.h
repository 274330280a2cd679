// A complex-search term: the message number compared with a number.
#ifndef QRV_APP_NUMTERMC_H
#define QRV_APP_NUMTERMC_H

#include "app/CompareTermC.h"

class NumTermC : public CompareTermC {
public:
    NumTermC(int op, int64_t number) : CompareTermC(op, number, "numLabel", "Number is ") {}

protected:
    bool ValueOf(MsgC* message, int64_t& x) override;
};

#endif
