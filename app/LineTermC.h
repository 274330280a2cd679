// A complex-search term: the body's line count compared with a number.
#ifndef QRV_APP_LINETERMC_H
#define QRV_APP_LINETERMC_H

#include "app/CompareTermC.h"

class LineTermC : public CompareTermC {
public:
    LineTermC(int op, int64_t number) : CompareTermC(op, number, "lineLabel", "Line count is ") {}

protected:
    bool ValueOf(MsgC* message, int64_t& x) override;
};

#endif
