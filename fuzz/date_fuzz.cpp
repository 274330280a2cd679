// The date reader over arbitrary text, read against fixed moments so that a
// run can be repeated: nothing the text holds may break it, and its state
// starts afresh with every text, so reading a text again gives the same.
#include "content/MailDate.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string text(reinterpret_cast<const char*>(bytes), size);
    // 1999-01-25 10:00:00 UTC, in a zone an hour east and in one five west.
    for (int minutesWest : {-60, 300}) {
        DateNowC now{917258400, minutesWest};
        time_t first = ParseDate(text.c_str(), &now);
        ParseDate("Jan 12 Feb 3", &now);
        ParseDate("Mon, 12 Jan 1999 10:00:00 -0500 +2 months", &now);
        if (ParseDate(text.c_str(), &now) != first)
            abort();
    }
    return 0;
}
