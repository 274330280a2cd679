// The program's own help file and application defaults agree: the help
// file reads without a fault, and every card the defaults name is in it.
#include <gtest/gtest.h>

#include "tests/support/AppDefaults.h"
#include "toolkit/HelpDbFileC.h"

#include <set>
#include <string>

// The card a "helpcard" or "contextHelp" resource line names, or "".
static std::string CardNamed(const std::string& line)
{
    for (const char* resource : {"helpcard:", "contextHelp:"}) {
        size_t at = line.find(resource);
        if (at == std::string::npos || at == 0 || (line[at - 1] != '.' && line[at - 1] != '*'))
            continue;
        size_t start = line.find_first_not_of(" \t", at + std::string(resource).size());
        if (start == std::string::npos)
            return "";
        return line.substr(start, line.find_first_of(" \t", start) - start);
    }
    return "";
}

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
    unsigned named = 0;
    for (const std::string& line : AppDefaultLines()) {
        std::string card = CardNamed(line);
        if (card.empty())
            continue;
        named++;
        EXPECT_EQ(names.count(card), 1u) << line;
    }
    EXPECT_GT(named, 0u);
}
