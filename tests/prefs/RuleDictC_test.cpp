// The rule dictionary: pattern texts as keys, the first value kept, the
// order of the rules as the user gave it.
#include <gtest/gtest.h>

#include "foundation/RuleDictC.h"
#include "tests/support/PrefFileTest.h"

// Checks the rule dictionary as an ordered list keyed by pattern text. RuleDict builds one from
// pairs of texts and RulesOf turns it back into pairs, so contents and order are compared in one
// step.
TEST(RuleDict, AddKeepsTheFirstValue)
{
    RuleDictC dict = RuleDict({{"^From: a", "one"}, {"^from: a", "two"}});
    // A known key with another value gives null; with the same value, Add returns the entry
    // already there.
    EXPECT_EQ(dict.Add(RegexC("^From: a"), "other"), nullptr);
    RuleDictCEntry* same = dict.Add(RegexC("^From: a"), "one");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same, dict.EntryOf(RegexC("^From: a")));
    EXPECT_EQ(RulesOf(dict), (RuleTexts{{"^From: a", "one"}, {"^from: a", "two"}}))
        << "letter case makes another key";
    EXPECT_EQ(dict.Modify(RegexC("absent"), "x"), nullptr);
    EXPECT_EQ(dict.Size(), 2u);
    RuleDictC& alias = dict;
    // Self-assignment must not empty the dictionary before copying from it.
    dict = alias;
    EXPECT_EQ(dict.Size(), 2u);
    // The compiled pattern comes along with a copy.
    RuleDictC copy;
    copy = dict;
    EXPECT_GE(copy[1]->key.Match("from: a", 0), 0);
}

TEST(RuleDict, RemoveEntryAndMove)
{
    RuleDictC dict = RuleDict({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}});
    dict.RemoveEntry(RuleDictCEntry(RegexC("b"), "other"));
    EXPECT_EQ(dict.Size(), 4u) << "only an entry with the same value goes";
    // The second index is the place in the finished list: "c" leaves index 2 and the others close
    // up behind it.
    EXPECT_TRUE(dict.MoveRule(2, 0));
    EXPECT_EQ(RulesOf(dict), (RuleTexts{{"c", "3"}, {"a", "1"}, {"b", "2"}, {"d", "4"}}));
    EXPECT_TRUE(dict.MoveRule(0, 3));
    EXPECT_EQ(RulesOf(dict), (RuleTexts{{"a", "1"}, {"b", "2"}, {"d", "4"}, {"c", "3"}}));
    // With four rules the last index is 3, so 4 is refused.
    EXPECT_FALSE(dict.MoveRule(4, 0));
    dict.RemoveEntry(RuleDictCEntry(RegexC("d"), "4"));
    EXPECT_EQ(RulesOf(dict), (RuleTexts{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
}
