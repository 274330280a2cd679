/*
 * Checks an insertion-ordered dictionary in which adding never overwrites: a key keeps its first
 * value until it is removed. The same rule is then checked for a dictionary that holds pointers
 * instead of strings, and the printed form is compared line by line.
 */
#include "foundation/StringDictC.h"
#include "foundation/PartialMsgDictC.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(StringDictC, FirstDefinitionWins)
{
    StringDictC dict;
    StringDictCEntry* first = dict.Add("a", "1");
    ASSERT_NE(first, nullptr);
    // Repeating the same pair returns the existing entry; a different value for the key returns
    // null and leaves "1" in place.
    EXPECT_EQ(dict.Add("a", "1"), first);
    EXPECT_EQ(dict.Add("a", "2"), nullptr);
    EXPECT_EQ(dict.ValueOf("a")->Compare("1"), 0);
    EXPECT_EQ(dict.Size(), 1u);
    // Modify does not create a missing key.
    EXPECT_EQ(dict.Modify("b", "1"), nullptr);
    EXPECT_EQ(dict.Size(), 1u);
    dict.Add("Alias", "x");
    dict.Add("alias", "y");
    // Keys are case-sensitive, so "Alias" and "alias" sit at indexes 1 and 2.
    EXPECT_EQ(dict.IndexOf(StringC("alias")), 2);
    dict.Remove(StringC("a"));
    dict.Add("a", "2");
    // Removing "a" moved the others down to 0 and 1; added again, it goes to the end.
    EXPECT_EQ(dict.KeyAt(2)->Compare("a"), 0);
    EXPECT_EQ(dict.ValueAt(2)->Compare("2"), 0);
    EXPECT_EQ(dict.ModifyAt(3, "z"), nullptr);
    StringDictC other;
    other.Add("k", "v");
    other = dict;
    EXPECT_EQ(other.Size(), 3u);
    EXPECT_EQ(other.KeyAt(0)->Compare("Alias"), 0);
    other = other;
    EXPECT_EQ(other.Size(), 3u);
}

TEST(PartialMsgDictC, StoresPointersByKey)
{
    PartialMsgDictC dict;
    // The pointer is only stored and compared, never dereferenced, so any distinct non-null
    // address will do.
    PartialMsgC* set = reinterpret_cast<PartialMsgC*>(&dict);
    EXPECT_NE(dict.Add("id@host", set), nullptr);
    EXPECT_EQ(dict.Add("id@host", nullptr), nullptr);
    EXPECT_EQ(*dict.ValueOf("id@host"), set);
}

TEST(StringDictC, PrintsKeyAndValue)
{
    StringDictC dict;
    dict.Add("gif", "image/gif");
    dict.Add("txt", "text/plain");
    std::ostringstream out;
    dict.Print(out);
    EXPECT_EQ(out.str(), "gif = image/gif\ntxt = text/plain\n");
}
