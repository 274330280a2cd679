#include "content/DateParserC.h"

static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The last year read.  Through 2099 every fourth year is a leap year, 2000
// included; a 32-bit clock ends in January 2038.
static const long long lastYear = sizeof(time_t) >= 8 ? 2099 : 2037;

static bool IsLeapYear(long long year)
{
    return year % 4 == 0;
}

DateParserC::DateParserC(const DateNowC& now) : now(now), zoneMinutesWest(now.minutesWest)
{
    struct tm local = {};
    localtime_r(&now.time, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

bool DateParserC::AddClock(long long h, long long m, long long s, MeridianT mer)
{
    if (++timeCount > 1)
        return false;
    hour = h;
    minute = m;
    second = s;
    meridian = mer;
    return true;
}

void DateParserC::MarkBareClock()
{
    bareClock = true;
}

bool DateParserC::AddDate(long long y, long long m, long long d)
{
    if (!AddDate(m, d))
        return false;
    year = y;
    return true;
}

bool DateParserC::AddDate(long long m, long long d)
{
    if (++dateCount > 1)
        return false;
    month = m;
    day = d;
    return true;
}

void DateParserC::SetZone(long long minutesWest, DaylightT mode)
{
    // A numeric offset says exactly what the zone word after it only names
    // ("+0530 IST", "-0300 BRT"): the offset wins.
    if (numericZone)
        return;
    zoneMinutesWest = minutesWest;
    daylight = mode;
}

bool DateParserC::SetNumericZone(long long hhmm)
{
    long long magnitude = hhmm < 0 ? -hhmm : hhmm;
    if (magnitude > 9999 || magnitude % 100 > 59)
        return false;
    long long minutesEast = magnitude / 100 * 60 + magnitude % 100;
    zoneMinutesWest = hhmm < 0 ? minutesEast : -minutesEast;
    daylight = DAYLIGHT_OFF;
    numericZone = true;
    return true;
}

bool DateParserC::AddRelativeSeconds(long long count, long long unitSeconds)
{
    long long seconds;
    relative = true;
    return !__builtin_mul_overflow(count, unitSeconds, &seconds) &&
           !__builtin_add_overflow(relativeSeconds, seconds, &relativeSeconds);
}

bool DateParserC::AddRelativeMonths(long long count, long long unitMonths)
{
    long long months;
    relative = true;
    return !__builtin_mul_overflow(count, unitMonths, &months) &&
           !__builtin_add_overflow(relativeMonths, months, &relativeMonths);
}

bool DateParserC::Convert(long long mon, long long mday, long long yr, long long h, long long m,
                          long long s, MeridianT mer, DaylightT mode, time_t& value) const
{
    // Only a two-digit year lacks its century (RFC 5322, 4.3: 00-49 are
    // 20xx, 50-99 19xx); any other is the year written, and one out of
    // range (before 1970 too) is no date rather than another year.
    if (yr >= 0 && yr < 100)
        yr += yr < 50 ? 2000 : 1900;
    if (yr < 1970 || yr > lastYear || mon < 1 || mon > 12)
        return false;
    long long lastDay = monthDays[mon - 1] + (mon == 2 && IsLeapYear(yr));
    if (mday < 1 || mday > lastDay)
        return false;

    if (m < 0 || m > 59 || s < 0 || s > 61)
        return false;
    if (mer == HOUR24) {
        if (h < 0 || h > 23)
            return false;
    } else {
        if (h < 1 || h > 12)
            return false;
        // 12 am is midnight, 12 pm noon.
        if (h == 12)
            h = 0;
        if (mer == PM)
            h += 12;
    }

    long long days = 365 * (yr - 1970) + (yr - 1969) / 4 + mday - 1;
    for (long long i = 0; i < mon - 1; i++)
        days += monthDays[i] + (i == 1 && IsLeapYear(yr));
    value = days * 86400 + zoneMinutesWest * 60 + (h * 60 + m) * 60 + s;

    if (mode == DAYLIGHT_ON) {
        value -= 3600;
    } else if (mode == DAYLIGHT_MAYBE) {
        struct tm local;
        localtime_r(&value, &local);
        if (local.tm_isdst > 0)
            value -= 3600;
    }
    return true;
}

// Moves start by the relative months in calendar terms: the same local day
// of the month and time of day, that many months away.
bool DateParserC::RelativeMonth(time_t start, time_t& delta) const
{
    struct tm local;
    long long months;
    if (!localtime_r(&start, &local) ||
        __builtin_add_overflow(12LL * (local.tm_year + 1900) + local.tm_mon, relativeMonths,
                               &months) ||
        months < 0)
        return false;
    time_t future;
    if (!Convert(months % 12 + 1, local.tm_mday, months / 12, local.tm_hour, local.tm_min,
                 local.tm_sec, HOUR24, DAYLIGHT_MAYBE, future))
        return false;
    // A daylight saving change between the two moments shifts the local
    // hour; take it back out.
    int startHour = (local.tm_hour + 1) % 24;
    localtime_r(&future, &local);
    int futureHour = (local.tm_hour + 1) % 24;
    delta = future - start + (startHour - futureHour) * 3600;
    return true;
}

time_t DateParserC::Result() const
{
    // An empty text, or a bare number such as "12", names no moment.
    if (dateCount == 0 && !relative && (timeCount == 0 || bareClock))
        return -1;
    time_t value;
    if (timeCount > 0 || dateCount > 0) {
        if (!Convert(month, day, year, hour, minute, second, meridian, daylight, value))
            return -1;
    } else {
        value = now.time;
        if (!relative) {
            struct tm local = {};
            localtime_r(&now.time, &local);
            value -= (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
        }
    }
    if (__builtin_add_overflow(value, relativeSeconds, &value))
        return -1;
    if (relativeMonths != 0) {
        time_t delta;
        if (!RelativeMonth(value, delta) || __builtin_add_overflow(value, delta, &value))
            return -1;
    }
    return value == -1 ? 0 : value;
}
