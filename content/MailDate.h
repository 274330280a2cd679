// Dates of mail: reading the text of a Date header (or a date the user types
// into a search) into a time value, and writing the Date of outgoing mail.
#ifndef QRV_CONTENT_MAILDATE_H
#define QRV_CONTENT_MAILDATE_H

#include "content/DateNowC.h"

#include <ctime>

// Returns the seconds since 1970-01-01 00:00 UTC that text denotes, or -1
// when the text is not a date this reader accepts, names no moment (an
// empty text, a bare number) or names a date that does not exist or lies
// outside the years 1970-2099.  A date that comes out as exactly
// -1 is returned as 0.  now null means the clock and the local zone.
time_t ParseDate(const char* text, const DateNowC* now = nullptr);

// The current local time as the Date of an outgoing message, for example
// "Tue, 15 Dec 2026 04:31:02 +0100 (CET)\n".  The text lives in a static
// buffer that the next call overwrites.
const char* CurrentDateString();

#endif
