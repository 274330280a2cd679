/*
 * Turns date text into a time value by running a lexer and a parser over it, relative to a given
 * or current moment, and formats the present local time as a mail date line.
 */
#include "content/MailDate.h"

#include "content/DateTokens.h"
#include "content/DateLexerC.h"
#include "content/DateParserC.h"
#include "foundation/Trace.h"

#include <cstdio>
#include <cstdlib>

time_t ParseDate(const char* text, const DateNowC* now)
{
    if (!text)
        return -1;
    // Declared outside the block below because now may point to it until the parse is over. A
    // caller that passes its own now gets a result without the system clock being read here.
    DateNowC clock;
    if (!now) {
        tzset();
        clock.time = std::time(nullptr);
        // timezone counts seconds west of UTC and is set by tzset: one hour east is -3600, giving
        // -60.
        clock.minutesWest = static_cast<int>(timezone / 60);
        now = &clock;
    }
    DateLexerC lexer(text);
    DateParserC date(*now);
    if (dgparse(lexer, date) != 0)
        return -1;
    return date.Result();
}

const char* CurrentDateString()
{
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static char text[128];

    time_t clock = std::time(nullptr);
    tzset();
    struct tm local;
    localtime_r(&clock, &local);
    int dstflag = daylight ? local.tm_isdst > 0 : 0;
    // The offset of this very moment, as the local time record has it: the
    // standard offset plus an hour would be wrong where daylight saving is
    // not one hour.
    int zone = static_cast<int>(local.tm_gmtoff / 60);
    // The sign is printed apart, so hours and minutes must both come from the magnitude: -210
    // gives "-0330".
    int magnitude = std::abs(zone);
    std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d %c%02d%02d (%s)\n",
                  weekdays[local.tm_wday], local.tm_mday, months[local.tm_mon],
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  zone < 0 ? '-' : '+', magnitude / 60, magnitude % 60, local.tm_zone);
    Trace(2, "daylight: %d", daylight);
    Trace(2, "tm_isdst: %d", local.tm_isdst);
    Trace(2, "dstflag: %d", dstflag);
    Trace(2, "timezone: %d", static_cast<int>(timezone));
    Trace(2, "zone: %d", zone);
    Trace(2, "zonename: %s", local.tm_zone);
    Trace(2, "date string: %s", text);
    return text;
}
