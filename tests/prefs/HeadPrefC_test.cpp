// Which header lines are shown.
#include <gtest/gtest.h>

#include "prefs/HeadPrefC.h"
#include "tests/support/ResourceDatabaseHost.h"

#include <string>

TEST(HeadPref, DisplayedAndIgnoredModes)
{
    ResourceDatabaseHost host;
    host.Empty();
    // Names match whole and in either case: DATE is shown, Fro is not. When the ignored list
    // governs, a name on neither list, such as X-Mailer, is shown.
    struct Case {
        bool displayedGoverns;
        const char* name;
        bool shown;
    } cases[] = {
        {true, "From", true},      {true, "DATE", true},      {true, "subject", true},
        {true, "Received", false}, {true, "X-Mailer", false}, {true, "Fro", false},
        {false, "X-Mailer", true}, {false, "Date", true},     {false, "received", false},
    };
    for (const Case& c : cases) {
        // Emptied for every case, so a False put in by one case cannot govern the next. The record
        // is built after the Put because it has to see the resource.
        host.Empty();
        if (!c.displayedGoverns)
            host.Put("suppressUsingDisplayedHeaders", "False");
        HeadPrefC record;
        EXPECT_EQ(record.IsDisplayed(c.name), c.shown) << c.name;
    }
}

// A name on both lists stays only on the governing one; case counts.
TEST(HeadPref, OverlapGoesToTheGoverningList)
{
    ResourceDatabaseHost host;
    for (bool displayed : {true, false}) {
        host.Empty();
        // Subject is on both lists, while subject is on this one alone and so stays here in both
        // passes.
        host.Put("displayedHeaders", "From, Subject,subject");
        host.Put("ignoredHeaders", "Subject Received");
        host.Put("suppressUsingDisplayedHeaders", displayed ? "True" : "False");
        HeadPrefC record;
        EXPECT_EQ(record.displayedHeaders.Includes("Subject"), displayed);
        EXPECT_EQ(record.ignoredHeaders.Includes("Subject"), !displayed);
        EXPECT_TRUE(record.displayedHeaders.Includes("subject"));
    }
}
