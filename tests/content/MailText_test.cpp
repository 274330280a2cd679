/*
 * Checks the text helpers for mail: cutting a list into words, lowering case, finding 8-bit
 * characters, recognising enriched-text commands and comparing character sets. Apart from the list
 * and case checks, the tests mostly walk small tables of input and expected answer, and print the
 * input when one fails. Words turns a StringListC into plain strings so that whole lists can be
 * compared at once.
 */
#include <gtest/gtest.h>

#include "content/MailText.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <string>
#include <vector>

namespace {

// Copies each word by its length into a string of its own, so the result outlives the local list.
// Null separators ask for the default set, which cuts at commas, spaces, tabs and line ends.
std::vector<std::string> Words(const char* text, const char* separators)
{
    StringListC list;
    ExtractList(text, list, separators);
    std::vector<std::string> words;
    for (unsigned i = 0; i < list.count; i++)
        words.emplace_back(list[i]->data, list[i]->length);
    return words;
}

}  // namespace

TEST(MailText, ExtractListCutsAtSeparatorsNotEscapedOnes)
{
    using W = std::vector<std::string>;
    // The extra parentheses keep the macro from taking the commas inside the braces as further
    // arguments.
    EXPECT_EQ((W{"inbox", "+outgoing", "+lists/qrv"}),
              Words("  inbox,+outgoing\n\t+lists/qrv ,", nullptr));
    // An escaped space does not cut, and its backslash stays in the word.
    EXPECT_EQ((W{"a\\ b", "c"}), Words("a\\ b c", nullptr));
    // Separators passed in replace the default ones, so the comma no longer cuts.
    EXPECT_EQ((W{"From", "To,Cc"}), Words("From:To,Cc", ":"));
    EXPECT_EQ((W{"x"}), Words("x x x", nullptr));  // the list refuses duplicates
    EXPECT_EQ(W{}, Words(" ,\n", nullptr));
    EXPECT_EQ(W{}, Words("", nullptr));
}

TEST(MailText, LowerCaseAndHas8Bit)
{
    // An array, not a pointer to a literal, because LowerCase changes the text in place. The byte
    // \xC9 must come through unchanged: only ASCII letters are lowered.
    char text[] = "Content-TYPE: Text/Plain \xC9";
    LowerCase(text);
    EXPECT_STREQ("content-type: text/plain \xC9", text);
    LowerCase(nullptr);

    // 0x7f is the highest 7-bit value and so the last one that must not count.
    EXPECT_FALSE(Has8Bit("plain ascii\x7f"));
    EXPECT_TRUE(Has8Bit("caf\xe9"));
    // The span carries its length, so the NUL in front must not end the search.
    EXPECT_TRUE(Has8Bit(CharSpanC("\0\x80", 2)));
    EXPECT_FALSE(Has8Bit(CharSpanC()));
}

TEST(MailText, EnrichedCommands)
{
    // Held in a variable because the table keeps only the pointer from c_str(), which has to stay
    // valid through the loop.
    const std::string fortyOne(41, 'a');
    const struct {
        const char* text;
        bool command;
    } commands[] = {
        {"bold", true},
        {"<bold>", true},
        {"</Italic>", true},
        {"/FlushBoth", true},
        {"<param>", true},
        {"indentright", true},
        {"<no fill>", false},
        {"html", false},
        {"<>", false},
        {"/", false},
        {"</>", false},
        {"<b>", false},
        {fortyOne.c_str(), false},
    };
    for (const auto& c : commands)
        EXPECT_EQ(c.command, IsEnrichedCommand(c.text)) << c.text;
    // Stands outside the table because the joined string lives only until the end of this
    // statement.
    EXPECT_FALSE(IsEnrichedCommand(("<" + fortyOne + ">").c_str()));

    const struct {
        const char* text;
        bool found;
    } texts[] = {
        {"Some <bold>bold</bold> text", true},
        {"1 < 2 and 3 > 2, then <italic>", true},
        // The search goes on inside the text it tested, not after it.
        {"a < b <bold>", false},
        {"a <> b <center>", true},
        {"<html><body>", false},
        {"</nofill>", true},
        {"<bold", false},
        {"", false},
    };
    for (const auto& c : texts)
        EXPECT_EQ(c.found, HasEnrichedCommands(c.text)) << c.text;
}

// The question has a direction: may text in the first set be used as the second without loss? An
// empty name counts as us-ascii, which fits everywhere, while iso-8859-1 does not fit us-ascii.
// Case, outer spaces, a leading "iso" and the choice of "-" or "_" make no difference to a name.
TEST(MailText, CharsetCompatible)
{
    const struct {
        const char* from;
        const char* to;
        bool compatible;
    } cases[] = {
        {"", "iso-8859-1", true},
        {" US-ASCII ", "koi8-r", true},
        {"us-ascii", "", true},
        {"iso-8859-1", "us-ascii", false},
        {"utf-8", "", false},
        {"ISO-8859-1", "8859-1", true},
        {"iso8859-1", "ISO-8859-1", true},
        {"iso-8859-1", "iso-8859-15", false},
        {"utf-8", "UTF-8", true},
        {"UTF8", "utf-8", true},
        {"iso_8859-2", "ISO-8859-2", true},
        // Text is held in UTF-8 for display, converted from any set.
        {"iso-8859-2", "utf-8", true},
        {"koi8-r", "UTF8", true},
        {"utf-8", "iso-8859-1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.compatible, CharsetCompatible(c.from, c.to)) << c.from << " -> " << c.to;
}
