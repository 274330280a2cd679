// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/DateTermC.h"

DateTermC::DateTermC(int code, const StringC& typed, time_t when)
    : CompareTermC(code, LocalDay(when), "dateLabel", "Date is "), text(typed)
{
}

int64_t DateTermC::LocalDay(time_t when)
{
    struct tm local {};
    localtime_r(&when, &local);
    // tm_yday is 365 at most, so 400 numbers a year keep the days in order, with gaps between
    // years: 14 Dec 2026 gives 2026 * 400 + 347 = 810747.
    return (static_cast<int64_t>(local.tm_year) + 1900) * 400 + local.tm_yday;
}

bool DateTermC::ValueOf(MsgC* message, int64_t& x)
{
    time_t when = message->Date();
    if (when <= 0)
        return false;
    x = LocalDay(when);
    return true;
}
