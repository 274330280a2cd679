// The fields found while reading one date text, and their conversion into a
// time value.  The date grammar fills them through the Set and Add calls.
#ifndef QRV_CONTENT_DATEPARSERC_H
#define QRV_CONTENT_DATEPARSERC_H

#include "content/DateNowC.h"

class DateParserC {
public:
    enum MeridianT { AM, PM, HOUR24 };
    enum DaylightT { DAYLIGHT_OFF, DAYLIGHT_ON, DAYLIGHT_MAYBE };

    // The date starts as the local date of now, midnight, in the zone of
    // now with daylight saving undecided.
    explicit DateParserC(const DateNowC& now);

    // A time of day item; false when one was seen already.
    bool AddClock(long long hour, long long minute, long long second, MeridianT meridian);
    // The time item was a number alone, without ":" or meridian.
    void MarkBareClock();
    // A date item; false when one was seen already.
    bool AddDate(long long year, long long month, long long day);
    bool AddDate(long long month, long long day);

    // A zone word; ignored after a numeric zone.
    void SetZone(long long minutesWest, DaylightT daylight);
    // A signed hhmm number such as -0500; false when it is no zone offset.
    bool SetNumericZone(long long hhmm);

    // A relative item: count times unit seconds or months; false when the
    // sum leaves the range of a time value.
    bool AddRelativeSeconds(long long count, long long unitSeconds);
    bool AddRelativeMonths(long long count, long long unitMonths);

    // The time value the items denote, or -1 (see ParseDate).
    time_t Result() const;

private:
    bool Convert(long long month, long long day, long long year, long long hour, long long minute,
                 long long second, MeridianT meridian, DaylightT daylight, time_t& value) const;
    bool RelativeMonth(time_t start, time_t& delta) const;

    DateNowC now;
    long long year, month, day;
    long long hour = 0, minute = 0, second = 0;
    MeridianT meridian = HOUR24;
    long long zoneMinutesWest;
    DaylightT daylight = DAYLIGHT_MAYBE;
    long long relativeSeconds = 0, relativeMonths = 0;
    int timeCount = 0, dateCount = 0;
    bool relative = false;
    bool numericZone = false;
    bool bareClock = false;
};

#endif
