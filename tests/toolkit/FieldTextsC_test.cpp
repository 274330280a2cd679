/*
 * Loads lists of texts into a FieldTextsC, changes them and compares the whole list with plain
 * strings. Assign hands the strings over as views of pointer and length, and Texts copies every
 * field back out, checking its terminator on the way. The replacement cases run on one list, so
 * each starts from what the one before it left. The other tests feed the list its own views, or
 * empty ones.
 */
#include <gtest/gtest.h>

#include "toolkit/FieldTextsC.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const FieldTextsC& fields)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < fields.Size(); ++i) {
        CharSpanC text = fields[i];
        EXPECT_NE(text.data, nullptr) << i;
        // The terminator lies outside the length: "a\0b" has length 3 and its closing NUL at index
        // 3.
        EXPECT_EQ(text.data[text.length], '\0') << "every text ends in a NUL: " << i;
        out.emplace_back(text.data, text.length);
    }
    return out;
}

void Assign(FieldTextsC& fields, const std::vector<std::string>& texts)
{
    // The views only point into the caller's strings. Those may be temporaries that are gone after
    // the call, so the list must hold copies.
    std::vector<CharSpanC> views;
    for (const std::string& text : texts)
        views.emplace_back(text.data(), static_cast<unsigned>(text.size()));
    fields.Assign(views.data(), static_cast<unsigned>(views.size()));
}

const std::string longText(5000, 'x');
// The literal is split because a hex escape takes in every hex digit that follows, and the "e"
// would join "\x9f".
const std::string utf8 = "Gr\xc3\xbc\xc3\x9f"
                         "e \xe2\x82\xac \xf0\x9f\x93\xa8";
// The explicit length keeps the part behind the NUL; without it the string would be just "a".
const std::string withNul("a\0b", 3);

}  // namespace

// Each replacement in a row of UTF-8, empty, long and NUL-holding texts
// leaves the others as they were, whether the text grows, shrinks or keeps
// its length.
TEST(FieldTextsC, ReplacingOneTextKeepsTheOthers)
{
    struct CaseC {
        unsigned index;
        std::string text;
    };
    const CaseC cases[] = {
        {0, "12"},    {1, longText}, {1, ""},     {3, utf8 + utf8}, {6, "7"},
        {2, withNul}, {4, "same"},   {4, "SAME"}, {0, ""},          {5, longText + "!"},
    };
    std::vector<std::string> expected = {"1", utf8, "", "four", "same", longText, withNul};
    FieldTextsC fields;
    Assign(fields, expected);
    ASSERT_EQ(Texts(fields), expected);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.index);
        fields.Replace(c.index, CharSpanC(c.text.data(), static_cast<unsigned>(c.text.size())));
        expected[c.index] = c.text;
        EXPECT_EQ(Texts(fields), expected);
    }
    // Seven texts end at index 6, so index 7 must change nothing when written and give a null view
    // when read.
    fields.Replace(7, CharSpanC("past the end"));
    EXPECT_EQ(Texts(fields), expected);
    EXPECT_EQ(fields[7].data, nullptr);
}

// A text taken from the block itself (as an item copies one field into
// another) survives the block being rebuilt under it.
TEST(FieldTextsC, TextsMayComeFromTheBlockItself)
{
    FieldTextsC fields;
    Assign(fields, {"key", "a longer value", "", ""});
    fields.Replace(2, fields[0]);
    fields.Replace(3, fields[1]);
    // Field 0 grows from 3 characters to 14 while its source lies behind it, so the source must be
    // read before it is moved or overwritten.
    fields.Replace(0, fields[1]);
    EXPECT_EQ(Texts(fields), (std::vector<std::string>{"a longer value", "a longer value", "key",
                                                       "a longer value"}));
    // The views come in reverse order: writing "key" over the front first would destroy field 0,
    // which is still to be copied.
    CharSpanC again[] = {fields[2], fields[0]};
    fields.Assign(again, 2);
    EXPECT_EQ(Texts(fields), (std::vector<std::string>{"key", "a longer value"}));
}

TEST(FieldTextsC, EmptyLists)
{
    FieldTextsC fields;
    EXPECT_EQ(fields.Size(), 0u);
    EXPECT_EQ(fields[0].data, nullptr);
    // A view without data and a view of "" both become a real empty text, unlike the null view for
    // an index past the end.
    CharSpanC none[] = {CharSpanC(), CharSpanC("")};
    fields.Assign(none, 2);
    EXPECT_EQ(Texts(fields), (std::vector<std::string>{"", ""}));
    fields.Assign(nullptr, 0);
    EXPECT_EQ(fields.Size(), 0u);
}
