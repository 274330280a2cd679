/*
 * Checks the reading of mail dates by ParseDate and the writing of them by CurrentDateString.
 * Expected moments are written as UTC text, which Utc turns into time values, while LocalZone
 * changes the process's TZ for one scope, so that a single table can be run under three zones.
 * Most calls hand ParseDate a fixed current time in a DateNowC, which keeps results independent of
 * the day the tests run. Other tests compare its answers with Python's mail reader, use the real
 * clock, feed very long texts, and read back what CurrentDateString wrote.
 */
#include <gtest/gtest.h>

#include "content/MailDate.h"
#include "tests/support/CommandOutput.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// "1999-01-12 15:00:00" as a time value; "-1" and "0" as themselves.
time_t Utc(const char* text)
{
    // The two special words have to be caught here, since neither would fill the six fields that
    // the scan below insists on.
    if (std::strcmp(text, "-1") == 0)
        return -1;
    if (std::strcmp(text, "0") == 0)
        return 0;
    // Zeroed because the scan sets just six members, and timegm also looks at others such as
    // tm_isdst.
    struct tm t = {};
    EXPECT_EQ(6, std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday,
                             &t.tm_hour, &t.tm_min, &t.tm_sec))
        << text;
    // struct tm counts years from 1900 and months from 0, so "1999-01" is read as 1999 and 1 and
    // becomes 99 and 0.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // timegm takes the fields as UTC whatever TZ says, so expected values stay the same inside a
    // LocalZone; mktime would shift them.
    return timegm(&t);
}

// Sets the process's time zone for as long as the object lives and then puts the old one back,
// also when a failed ASSERT leaves the test early. TZ belongs to the whole process, so these
// objects must end in the reverse order of their making.
class LocalZone {
public:
    explicit LocalZone(const char* tz)
    {
        const char* old = std::getenv("TZ");
        hadOld = old != nullptr;
        // The value is copied because the setenv below may invalidate the pointer that getenv
        // returned.
        if (hadOld)
            oldValue = old;
        setenv("TZ", tz, 1);
        // Makes the C library take up the new TZ at once; localtime_r, for one, need not look at
        // the variable again by itself.
        tzset();
    }
    ~LocalZone()
    {
        if (hadOld)
            setenv("TZ", oldValue.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Tells an unset TZ from an empty one: the first is restored with unsetenv, the second with an
    // empty value.
    bool hadOld;
    std::string oldValue;
};

// A zone as a POSIX TZ string, and its standard offset in minutes. Both count west of Greenwich as
// positive, so EST5 goes with 300 and CET-1 with -60, the reverse of the sign in a mail date.
struct ZoneT {
    const char* tz;
    int standardMinutesWest;
};

// Rules written out, so that no time-zone database is needed.
const ZoneT utc = {"UTC0", 0};
// Daylight time runs from the second Sunday of March to the first Sunday of November, changing at
// 02:00, the default when no hour is given.
const ZoneT newYork = {"EST5EDT,M3.2.0,M11.1.0", 300};
// Week 5 means the last Sunday of the month, and "/3" moves the autumn change to 03:00 local time.
const ZoneT berlin = {"CET-1CEST,M3.5.0,M10.5.0/3", -60};

// Summer: 22:00 of the day before in New York, 04:00 in Berlin.
const char* const summer = "2026-07-15 02:00:00";
// Winter: 21:00 of the day before in New York, 03:00 in Berlin.
const char* const winter = "2026-01-20 02:00:00";

// One text, the current time it is read at, and the moment expected, in the form Utc takes; "-1"
// stands for a text that must be refused.
struct DateCase {
    const char* text;
    const char* now;
    const char* inUtc;
    // Null when the result is the same in every zone.
    const char* inNewYork;
    // Needed where local clock time matters. "15 Mar 1999 10:00 GMT 1 month" starts at 11:00 CET
    // and keeps that clock time, but 15 April has summer time, so 11:00 CEST is 09:00 UTC. New
    // York's rule has already changed by 15 March, so its result stays 10:00.
    const char* inBerlin;
};

// Where the date is left out, it is the local one. At the summer time New York still has 14 July,
// so "10:00 EDT" there means 14:00 UTC on the 14th, and on the 15th in the other two zones.
const DateCase dateCases[] = {
    // Mail dates with their zones.
    {"Mon, 12 Jan 1999 10:00:00 -0500", summer, "1999-01-12 15:00:00", nullptr, nullptr},
    {"12 Jan 1999 10:00:00 -0500 (EST)", summer, "1999-01-12 15:00:00", nullptr, nullptr},
    {"12 Jan 99 10:00 GMT", summer, "1999-01-12 10:00:00", nullptr, nullptr},
    {"12 Jan 05 10:00 GMT", summer, "2005-01-12 10:00:00", nullptr, nullptr},
    {"Tuesday, 12 January 1999 10:00 +0100", summer, "1999-01-12 09:00:00", nullptr, nullptr},
    {"12 jan. 1999 10:00:61 ut", summer, "1999-01-12 10:01:01", nullptr, nullptr},
    {"Jan 12, 1999 1000 GMT", summer, "1999-01-12 10:00:00", nullptr, nullptr},
    {"1999/01/12 10:00 GMT", summer, "1999-01-12 10:00:00", nullptr, nullptr},
    {"1/12/99 10:00 GMT", summer, "1999-01-12 10:00:00", nullptr, nullptr},
    {"1/12 10:00 GMT", summer, "2026-01-12 10:00:00", nullptr, nullptr},
    {"12 Jan 1999 10:00 GMT+0100", summer, "1999-01-12 09:00:00", nullptr, nullptr},
    {"12 Jan 1999 10:00 CEST", summer, "1999-01-12 08:00:00", nullptr, nullptr},
    {"12 Jan 1999 10:00 pdt", summer, "1999-01-12 17:00:00", nullptr, nullptr},
    {"12 Jan 1999 10:00 NoSuchZone", summer, "1999-01-12 10:00:00", nullptr, nullptr},
    {"12 Jan 1999 (a (nested) \\) comment) 10:00 GMT", summer, "1999-01-12 10:00:00", nullptr,
     nullptr},
    {"31 Dec 2038 23:59:59 GMT", summer, "2038-12-31 23:59:59", nullptr, nullptr},
    // Past the end of a 32-bit clock.
    {"1 Jan 2039 10:00 GMT", summer, "2039-01-01 10:00:00", nullptr, nullptr},
    // RFC 5322, 4.3: two-digit years 00-49 are 20xx, 50-99 19xx; one
    // before 1970 is no date, never one in the future.
    {"12 Jan 49 10:00 GMT", summer, "2049-01-12 10:00:00", nullptr, nullptr},
    {"12 Jan 00 10:00 GMT", summer, "2000-01-12 10:00:00", nullptr, nullptr},
    {"13 Feb 69 10:00 GMT", summer, "-1", nullptr, nullptr},
    {"12 Jan 50 10:00 GMT", summer, "-1", nullptr, nullptr},
    {"12 Jan 0069 10:00 GMT", summer, "-1", nullptr, nullptr},
    {"1 Jan 70 00:00:00 GMT", summer, "0", nullptr, nullptr},
    {"29 Feb 2096 10:00 GMT", summer, "2096-02-29 10:00:00", nullptr, nullptr},
    {"31 Dec 2099 23:59:59 GMT", summer, "2099-12-31 23:59:59", nullptr, nullptr},
    {"1 Jan 1970 00:00:59 +0001", summer, "0", nullptr, nullptr},
    // 12 am is midnight, 12 pm noon.
    {"12 Jan 1999 12:00 am GMT", summer, "1999-01-12 00:00:00", nullptr, nullptr},
    {"12 Jan 1999 12:30:15 pm GMT", summer, "1999-01-12 12:30:15", nullptr, nullptr},
    {"12 Jan 1999 1 p.m. GMT", summer, "1999-01-12 13:00:00", nullptr, nullptr},
    {"12 Jan 1999 11:59 pm GMT", summer, "1999-01-12 23:59:00", nullptr, nullptr},
    // The current date and zone fill in what the text leaves out; a date
    // without a zone is local time, in summer and in winter alike.
    {"10:00 EDT", summer, "2026-07-15 14:00:00", "2026-07-14 14:00:00", nullptr},
    {"10:00 EDT", winter, "2026-01-20 14:00:00", "2026-01-19 14:00:00", nullptr},
    {"10:00", summer, "2026-07-15 10:00:00", "2026-07-14 14:00:00", "2026-07-15 08:00:00"},
    {"Feb 29, 2000", summer, "2000-02-29 00:00:00", "2000-02-29 05:00:00", "2000-02-28 23:00:00"},
    {"Jan 12", summer, "2026-01-12 00:00:00", "2026-01-12 05:00:00", "2026-01-11 23:00:00"},
    {"Jan 12", winter, "2026-01-12 00:00:00", "2026-01-12 05:00:00", "2026-01-11 23:00:00"},
    {"Jul 12", winter, "2026-07-12 00:00:00", "2026-07-12 04:00:00", "2026-07-11 22:00:00"},
    // Relative items.
    {"2 days", summer, "2026-07-17 02:00:00", nullptr, nullptr},
    {"-1 hour 3 weeks 2 mins 1 sec", summer, "2026-08-05 01:02:01", nullptr, nullptr},
    {"1 year", summer, "2027-07-15 02:00:00", nullptr, nullptr},
    {"15 Mar 1999 10:00 GMT 1 month", summer, "1999-04-15 10:00:00", nullptr,
     "1999-04-15 09:00:00"},
    // A numeric offset wins over the zone word after it.
    {"Mon, 12 Jan 1999 10:00:00 +0530 IST", summer, "1999-01-12 04:30:00", nullptr, nullptr},
    {"12 Jan 1999 10:00 -0300 BRT", summer, "1999-01-12 13:00:00", nullptr, nullptr},
    {"12 Jan 1999 10:00:00 +0800 AWST", summer, "1999-01-12 02:00:00", nullptr, nullptr},
    {"12 Jan 1999 10:00:00 +0100 PST", summer, "1999-01-12 09:00:00", nullptr, nullptr},
    // Not dates.
    {"", summer, "-1", nullptr, nullptr},
    {"12", summer, "-1", nullptr, nullptr},
    {"1000 GMT", summer, "-1", nullptr, nullptr},
    {"12 Jan 1920 10:00 GMT", summer, "-1", nullptr, nullptr},
    {"1 Jan 2100 10:00 GMT", summer, "-1", nullptr, nullptr},
    {"12 Jan 1969 10:00 GMT", summer, "-1", nullptr, nullptr},
    {"Feb 29, 1999", summer, "-1", nullptr, nullptr},
    {"12-Jan-1999", summer, "-1", nullptr, nullptr},
    {"Mon 12 Jan 1999", summer, "-1", nullptr, nullptr},
    {"yesterday", summer, "-1", nullptr, nullptr},
    {"Jan 12 Feb 3", summer, "-1", nullptr, nullptr},
    {"10:00 11:00", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 10:00 GMT (caf\xe9)", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 10:00 GMT (a\rb)", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 10:00 GMT (unended", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 10:00 \xe9", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 10:00 EST -0500", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 10:00 +0160", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 10:00 +10000", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 10:60 GMT", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 10:00:62 GMT", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 24:00 GMT", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 0:30 am GMT", summer, "-1", nullptr, nullptr},
    {"12 Jan 1999 13:00 pm GMT", summer, "-1", nullptr, nullptr},
    {"31 Jan 1999 10:00 GMT 1 month", summer, "-1", nullptr, nullptr},
    // Digit strings of any length are read without overflowing.
    {"12 Jan 1999 99999999999999999999999:00 GMT", summer, "-1", nullptr, nullptr},
    {"12 Jan 4294967297 10:00 GMT", summer, "-1", nullptr, nullptr},
    {"99999999999 days", summer, "-1", nullptr, nullptr},
    {"-99999999999999999999 weeks", summer, "-1", nullptr, nullptr},
    {"2147483647 years", summer, "-1", nullptr, nullptr},
};

}  // namespace

// Runs each case in each zone. The loop goes over pointers to the named zones, not copies, because
// the choice of the expected value below compares addresses.
TEST(ParseDate, TableInThreeZones)
{
    for (const ZoneT* zone : {&utc, &newYork, &berlin}) {
        LocalZone local(zone->tz);
        for (const DateCase& c : dateCases) {
            const char* expected = c.inUtc;
            if (zone == &newYork && c.inNewYork)
                expected = c.inNewYork;
            if (zone == &berlin && c.inBerlin)
                expected = c.inBerlin;
            // The offset passed is the standard one even for a summer date. "10:00" in New York in
            // July must still give 14:00 UTC, 240 minutes west, although 300 is handed over.
            DateNowC now = {Utc(c.now), zone->standardMinutesWest};
            EXPECT_EQ(Utc(expected), ParseDate(c.text, &now))
                << "\"" << c.text << "\" in " << zone->tz;
        }
    }
}

// Mail dates as Python's email.utils.parsedate_tz reads them, where the
// years lie in the range this reader keeps.
TEST(ParseDate, ReadsMailDatesAsPythonDoes)
{
    // Each text names its zone, so neither reader depends on local time. None may hold a single
    // quote, since the command below wraps them in such quotes for the shell.
    const std::vector<std::string> texts = {
        "Mon, 12 Jan 1999 10:00:00 -0500",
        "Mon, 12 Jan 1999 10:00:00 +0530 IST",
        "Mon, 12 Jan 1999 10:00:00 -0300 BRT",
        "Tue, 13 Jan 2015 10:00:00 +0800 AWST",
        "12 Jan 1999 10:00:00 -0500 (EST)",
        "12 Jan 99 10:00 GMT",
        "12 Jan 05 10:00:07 GMT",
        "Sat, 29 Feb 2000 23:59:59 +0100",
        "Wed, 16 Dec 2026 04:31:02 +0100 (CET)",
        "1 Jan 1970 00:00:00 +0000",
        "31 Dec 2037 23:59:59 -1200",
        "Thu, 7 Jun 2001 09:30:00 EDT",
        "7 Jun 2001 09:30:00 PDT",
        "7 Jun 2001 09:30 UT",
        "Fri, 19 Nov 82 16:14:55 EST",
    };
    std::string script = testing::TempDir() + "/date_oracle.py";
    // The stream is a temporary that ends with this statement, so the script is written out and
    // closed before python3 is started.
    std::ofstream(script) << "import sys\n"
                             "from email.utils import parsedate_tz, mktime_tz\n"
                             "for text in sys.argv[1:]:\n"
                             "    t = parsedate_tz(text)\n"
                             "    print(mktime_tz(t) if t else -1)\n";
    std::string command = "python3 " + script;
    for (const std::string& text : texts)
        command += " '" + text + "'";
    // The script prints one number for each argument, in order, so the loop below can pair its
    // texts with the numbers by position.
    std::istringstream python(CommandOutput(command));
    LocalZone local(newYork.tz);
    DateNowC now = {Utc(summer), newYork.standardMinutesWest};
    for (const std::string& text : texts) {
        // If Python printed too little, the read leaves -2 in place. Starting from -1 would let a
        // date that ParseDate refuses pass as agreement.
        long long expected = -2;
        python >> expected;
        EXPECT_EQ(expected, static_cast<long long>(ParseDate(text.c_str(), &now))) << text;
    }
}

// Leaves out the second argument, so ParseDate has to ask the clock itself.
TEST(ParseDate, ReadsTheClockWithoutACurrentTime)
{
    LocalZone local(berlin.tz);
    // The clock may tick during the call, so the result is held between two readings, each moved
    // on by one day of 86400 seconds.
    time_t before = std::time(nullptr);
    time_t parsed = ParseDate("1 day");
    time_t after = std::time(nullptr);
    EXPECT_GE(parsed, before + 86400);
    EXPECT_LE(parsed, after + 86400);
    EXPECT_EQ(Utc("1999-01-12 15:00:00"), ParseDate("12 Jan 1999 10:00 EST"));
    EXPECT_EQ(-1, ParseDate(nullptr));
}

TEST(ParseDate, LongTextsNeitherOverflowNorRecurse)
{
    DateNowC now = {Utc(summer), 0};
    std::string items;
    for (int i = 0; i < 100000; i++)
        items += "1 sec ";
    // 100000 seconds are 27 hours, 46 minutes and 40 seconds, which from 02:00 on 15 July leads to
    // 05:46:40 on the 16th.
    EXPECT_EQ(Utc("2026-07-16 05:46:40"), ParseDate(items.c_str(), &now));

    // A comment nested 100000 deep; a reader that called itself for each parenthesis could run out
    // of stack here.
    std::string nested(100000, '(');
    nested += std::string(100000, ')') + " 12 Jan 1999 10:00 GMT";
    EXPECT_EQ(Utc("1999-01-12 10:00:00"), ParseDate(nested.c_str(), &now));
}

TEST(CurrentDateString, NamesTheZoneAndItsOffset)
{
    // None of these zones has a daylight rule, so the endings hold all year. The half-hour offsets
    // on both sides of Greenwich check that hours and minutes share one sign: NST3:30 is 210
    // minutes west and must give -0330.
    struct {
        const char* tz;
        const char* ending;
    } zones[] = {
        {"EST5", " -0500 (EST)\n"},
        {"IST-5:30", " +0530 (IST)\n"},
        {"NST3:30", " -0330 (NST)\n"},
        {"UTC0", " +0000 (UTC)\n"},
    };
    for (const auto& zone : zones) {
        LocalZone local(zone.tz);
        std::string text = CurrentDateString();
        // Must stop the test, as the subtraction below would wrap around for a shorter text and
        // make substr throw.
        ASSERT_GT(text.size(), std::strlen(zone.ending));
        EXPECT_EQ(zone.ending, text.substr(text.size() - std::strlen(zone.ending))) << text;
        // What we write we read back as the same moment.
        time_t now = std::time(nullptr);
        time_t parsed = ParseDate(text.c_str());
        EXPECT_LE(parsed, now) << text;
        // The text holds whole seconds and was made before the clock was read, so it may lag a
        // little; two seconds are allowed.
        EXPECT_GE(parsed, now - 2) << text;
    }
}

// Takes the season from localtime_r and expects the matching offset and name, so the test holds in
// summer and winter; one run covers just the half of the year it falls in.
TEST(CurrentDateString, FollowsDaylightSaving)
{
    LocalZone local(berlin.tz);
    time_t now = std::time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    std::string text = CurrentDateString();
    EXPECT_NE(std::string::npos, text.find(t.tm_isdst > 0 ? " +0200 (CEST)\n" : " +0100 (CET)\n"))
        << text;
}
