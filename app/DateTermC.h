// A complex-search term: the message's date compared with a date by local
// day, so that "= 14 Dec 2026" holds all day.  A message without a date
// satisfies no comparison.
#ifndef QRV_APP_DATETERMC_H
#define QRV_APP_DATETERMC_H

#include "app/CompareTermC.h"

#include <ctime>

class DateTermC : public CompareTermC {
public:
    // when is the parsed date text (ParseDate); the label shows the text
    // as typed.
    DateTermC(int op, const StringC& text, time_t when);

    // The local day of a time: comparable as a number.
    static int64_t LocalDay(time_t when);

protected:
    bool ValueOf(MsgC* message, int64_t& x) override;
    StringC ValueText() const override { return text; }

private:
    StringC text;
};

#endif
