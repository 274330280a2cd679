// Dates of mail: reading the text of a Date header (or a date the user types
// into a search) into a time value, and writing the Date of outgoing mail.
#ifndef QRV_CONTENT_MAILDATE_H
#define QRV_CONTENT_MAILDATE_H

#include <ctime>

// The moment a date text is read against: relative items and missing
// fields (the year of "Jan 12", the day of "10:00") are taken from it.
struct DateNowC {
    time_t time;
    // The local zone's standard-time offset, minutes west of UTC (EST is
    // 300, CET is -60), daylight saving never included: a date that names
    // no zone is read in standard time and moved by an hour when it falls
    // in daylight time.
    int minutesWest;
};

// Returns the seconds since 1970-01-01 00:00 UTC that text denotes, or -1
// when the text is not a date this reader accepts or names a date that
// does not exist (years 1970-2038 only).  A date that comes out as exactly
// -1 is returned as 0.  now null means the clock and the local zone.
time_t ParseDate(const char* text, const DateNowC* now = nullptr);

// The current local time as the Date of an outgoing message, for example
// "Tue, 15 Dec 2026 04:31:02 +0100 (CET)\n".  The text lives in a static
// buffer that the next call overwrites.
const char* CurrentDateString();

#endif
