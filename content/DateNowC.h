// The moment a date text is read against, shared by the date reader's
// entry point and the fields it fills.
#ifndef QRV_CONTENT_DATENOWC_H
#define QRV_CONTENT_DATENOWC_H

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

#endif
