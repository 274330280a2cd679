/*
 * Runs a table of cases through FccName and compares the folder name built from a type, a
 * directory, the To text and a moment. The fixed folder is "+outgoing" throughout, and LocalTime
 * supplies the moments for the date rows.
 */
#include "compose/FccName.h"

#include "tests/support/SpanText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Noon keeps the date clear of midnight, and -1 lets mktime decide about daylight saving time.
std::time_t LocalTime(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// An address whose name starts with a dot or contains a slash is left out, so "../up@x, .hid@x,
// a/b@x, ok@x" gives just "+ok". Characters special to the shell become underscores: "c*d@x" gives
// "+c_d".
TEST(FccName, TypeByToTextByDirectory)
{
    std::time_t march = LocalTime(1999, 3, 15);
    struct Case {
        FccType type;
        const char* directory;
        const char* to;
        std::time_t when;
        const char* name;
    } cases[] = {
        {FccType::None, "+", "a@x", march, ""},
        {FccType::Folder, "+", "a@x", march, "+outgoing"},
        {FccType::User, "+", "ann@x, Bob <bob@y>", march, "+ann, +bob"},
        {FccType::User, "/tmp/f", "ann@x", march, "/tmp/f/ann"},
        {FccType::Address, "/tmp/f", "ann@x", march, "/tmp/f/ann@x"},
        {FccType::Address, "+", "Ann <ann@x>", march, "+ann@x"},
        {FccType::User, "+", "  ", march, ""},
        {FccType::User, "+", "../up@x, .hid@x, a/b@x, ok@x", march, "+ok"},
        {FccType::User, "+", "$HOME@x, `id`@x, c*d@x, {a}@x", march, "+_HOME, +_id_, +c_d, +_a_"},
        {FccType::Year, "+", "", march, "+/year.1999"},
        {FccType::Month, "+", "", march, "+/month.1999.03"},
        {FccType::Month, "/tmp/f", "", march, "/tmp/f/month.1999.03"},
        {FccType::Day, "+", "", march, "+/day.1999.03.15"},
        // %W: weeks from the first Monday; 1 January 1999 was a Friday.
        {FccType::Week, "+", "", LocalTime(1998, 12, 31), "+/week.1998.52"},
        {FccType::Week, "+", "", LocalTime(1999, 1, 1), "+/week.1999.00"},
        {FccType::Week, "+", "", LocalTime(1999, 1, 3), "+/week.1999.00"},
        {FccType::Week, "+", "", LocalTime(1999, 1, 4), "+/week.1999.01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(FccName(c.type, "+outgoing", c.directory, c.to, c.when)), c.name)
            << static_cast<int>(c.type) << " " << c.directory << " " << c.to;
}

}  // namespace
