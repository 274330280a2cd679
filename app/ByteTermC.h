// A complex-search term: the body's size in bytes compared with a number.
#ifndef QRV_APP_BYTETERMC_H
#define QRV_APP_BYTETERMC_H

#include "app/CompareTermC.h"

class ByteTermC : public CompareTermC {
public:
    ByteTermC(int op, int64_t number) : CompareTermC(op, number, "byteLabel", "Byte count is ") {}

protected:
    bool ValueOf(MsgC* message, int64_t& x) override;
};

#endif
