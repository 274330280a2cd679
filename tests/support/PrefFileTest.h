// What the preference tests share: a private directory holding the
// resource file (QUORVELRC), HOME set to it and MAILCHECK unset, an empty
// resource database handed to the records, a general record of the test's
// own as the current one (the built-in record keeps the first test's
// HOME), and texts of the records' lists and rule dictionaries for
// comparisons.
#ifndef QRV_TESTS_SUPPORT_PREFFILETEST_H
#define QRV_TESTS_SUPPORT_PREFFILETEST_H

#include "foundation/RuleDictC.h"
#include "foundation/StringListC.h"
#include "prefs/GeneralPrefC.h"
#include "tests/support/ResourceDatabaseHost.h"
#include "tests/support/TempDirTest.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using RuleTexts = std::vector<std::pair<std::string, std::string>>;

inline std::string Str(const CharSpanC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

// The entries joined by commas.
inline std::string Join(const StringListC& list)
{
    std::string text;
    for (unsigned i = 0; i < list.Size(); i++)
        text += (i ? "," : "") + Str(*list[i]);
    return text;
}

inline RuleTexts RulesOf(const RuleDictC& dict)
{
    RuleTexts rules;
    for (unsigned i = 0; i < dict.Size(); i++)
        rules.push_back({Str(*dict.KeyAt(i)), Str(*dict.ValueAt(i))});
    return rules;
}

// Duplicates allowed, as in the rule records.
inline RuleDictC RuleDict(const RuleTexts& rules)
{
    RuleDictC dict;
    dict.AllowDuplicates(true);
    for (const auto& rule : rules)
        dict.Add(RegexC(rule.first.c_str()), StringC(rule.second.c_str()));
    return dict;
}

class PrefFileTest : public TempDirTest {
protected:
    PrefFileTest() : TempDirTest("prefs") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        rc = Path("rc");
        setenv("QUORVELRC", rc.c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        unsetenv("MAILCHECK");
        host.Empty();
        generalRecord = std::make_unique<GeneralPrefC>();
    }
    void TearDown() override
    {
        generalRecord.reset();
        unsetenv("QUORVELRC");
        unsetenv("MAILCHECK");
        TempDirTest::TearDown();
    }

    ResourceDatabaseHost host;
    std::unique_ptr<GeneralPrefC> generalRecord;
    std::string rc;  // the resource file
};

#endif
