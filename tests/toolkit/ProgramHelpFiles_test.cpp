// The program's own help file and application defaults agree: the help
// file reads without a fault, and every card the defaults name is in it.
#include <gtest/gtest.h>

#include "tests/support/AppDefaults.h"
#include "toolkit/HelpDbFileC.h"

#include <regex>
#include <set>

TEST(ProgramHelpFiles, EveryCardTheDefaultsNameIsInTheHelpFile)
{
    testing::internal::CaptureStderr();
    HelpDbFileC db((SourceTop() + "/app/resources/quorvel.hlp").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(db.loaded);
    ASSERT_GT(db.CardCount(), 0u);
    std::set<std::string> names;
    for (unsigned i = 0; i < db.CardCount(); ++i) {
        EXPECT_TRUE(names.insert(db.Card(i)->name.data).second)
            << "two cards named " << db.Card(i)->name.data;
        EXPECT_GT(db.Card(i)->title.length, 0u) << db.Card(i)->name.data;
    }
    std::regex cardResource(R"([.*](helpcard|contextHelp):\s*(\S+))");
    unsigned named = 0;
    for (const std::string& line : AppDefaultLines()) {
        std::smatch match;
        if (!std::regex_search(line, match, cardResource))
            continue;
        named++;
        EXPECT_EQ(names.count(match[2]), 1u) << line;
    }
    EXPECT_GT(named, 0u);
}
