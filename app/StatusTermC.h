// A complex-search term: the row's status test for one status bit.
#ifndef QRV_APP_STATUSTERMC_H
#define QRV_APP_STATUSTERMC_H

#include "toolkit/ExpTermC.h"

#include <cstdint>

class StatusTermC : public ExpTermC {
public:
    explicit StatusTermC(uint32_t statusBit) : bit(statusBit) {}

    bool Matches(void* row) override;
    Widget CreateLabel(Widget parent, ArgList args, Cardinal count) override;

    // The name the label shows for the bit ("New", "Replied to" ...).
    static const char* StatusName(uint32_t bit);

private:
    uint32_t bit;
};

#endif
