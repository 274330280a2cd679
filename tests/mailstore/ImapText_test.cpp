#include "mailstore/ImapText.h"

#include "mailstore/ImapReplies.h"

#include <gtest/gtest.h>

#include <string>

static std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

TEST(ImapText, StringsGoOutQuotedOrAsLiterals)
{
    const struct {
        std::string text, wire;
    } cases[] = {
        {"INBOX", "\"INBOX\""},
        {"", "\"\""},
        {"with blank", "\"with blank\""},
        {"q\"uo\\te", "\"q\\\"uo\\\\te\""},
        {"a\r\nQRV9 DELETE INBOX", "{20}\r\na\r\nQRV9 DELETE INBOX"},
        {"lf\nonly", "{7}\r\nlf\nonly"},
        {"caf\xc3\xa9", "{5}\r\ncaf\xc3\xa9"},
        {std::string("n\0l", 3), std::string("{3}\r\nn\0l", 8)},
    };
    for (const auto& c : cases) {
        StringC text;
        text.Set(c.text.data(), static_cast<unsigned>(c.text.size()));
        EXPECT_EQ(Str(ImapString(text)), c.wire) << c.text;
        // What goes out reads back as the same text.
        StringC wire = ImapString(text), back;
        unsigned pos = 0;
        ASSERT_TRUE(ParseImapString(wire, pos, back)) << c.text;
        EXPECT_EQ(Str(back), c.text);
        EXPECT_EQ(pos, wire.length);
    }
}

TEST(ImapText, RepliesReadAsStrings)
{
    const struct {
        const char* reply;
        bool ok;
        const char* text;
        unsigned end;
    } cases[] = {
        {"  atom rest", true, "atom", 6},
        {"NIL)", true, "", 3},
        {"\"a \\\"b\\\\\" x", true, "a \"b\\", 9},
        {"{3}\r\nabcdef", true, "abc", 8},
        {"{0}\r\n", true, "", 5},
        {"{9}\r\nabc", false, "", 0},  // literal longer than the reply
        {"{3}abc", false, "", 0},      // no line end after the count
        {"\"unended", false, "", 0},
        {"(list)", false, "", 0},
        {"", false, "", 0},
        // A line end is no atom: reading it must fail rather than succeed
        // without moving on.
        {"\r\n* 1 EXISTS", false, "", 0},
        {"  \n", false, "", 0},
    };
    for (const auto& c : cases) {
        StringC reply(c.reply), out;
        unsigned pos = 0;
        EXPECT_EQ(ParseImapString(reply, pos, out), c.ok) << c.reply;
        if (c.ok) {
            EXPECT_EQ(Str(out), c.text) << c.reply;
            EXPECT_EQ(pos, c.end) << c.reply;
        }
    }
}

TEST(ImapText, ListsAndLiteralAnnouncements)
{
    StringC reply("(a (b \")\") {2}\r\n))) c");
    unsigned pos = 0;
    EXPECT_TRUE(SkipImapList(reply, pos));
    EXPECT_EQ(pos, reply.length - 2);
    StringC unended("(a (b)");
    pos = 0;
    EXPECT_FALSE(SkipImapList(unended, pos));

    EXPECT_EQ(TrailingLiteralLength("* 1 FETCH (RFC822 {331}"), 331);
    EXPECT_EQ(TrailingLiteralLength("{0}"), 0);
    EXPECT_EQ(TrailingLiteralLength("text }"), -1);
    EXPECT_EQ(TrailingLiteralLength("{}"), -1);
    EXPECT_EQ(TrailingLiteralLength("{12a}"), -1);
}

// Fetch items of one reply: a literal's CR LF line ends become LF, any other
// CR stays; NIL is empty.
TEST(ImapText, FetchItemsOfAReply)
{
    const std::string literal = "a\r\nb\rc\r\r\nd\r";
    StringC reply(("(FLAGS (\\Seen) RFC822.HEADER {" + std::to_string(literal.size()) + "}\r\n" +
                   literal + " BODY[1] NIL)")
                      .c_str());
    FetchItemC items[maxFetchItems];
    unsigned count = 0;
    ASSERT_TRUE(ParseFetchItems(reply, items, count, maxFetchItems));
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(std::string(items[0].name.data, items[0].name.length), "FLAGS");
    EXPECT_EQ(std::string(items[0].value.data, items[0].value.length), "(\\Seen)");
    EXPECT_EQ(std::string(items[1].value.data, items[1].value.length), "a\nb\rc\r\nd\r");
    EXPECT_EQ(std::string(items[2].name.data, items[2].name.length), "BODY[1]");
    EXPECT_EQ(items[2].value.length, 0u);
}

// The items of a whole reply line are read from where its list begins; an
// empty literal is an empty text, one that runs past the reply cuts the
// list short.
TEST(ImapText, FetchItemsFromTheirPlaceInTheReply)
{
    StringC reply("* 12 FETCH (UID 7 RFC822.HEADER {0}\r\n RFC822.SIZE 99)");
    FetchItemC items[maxFetchItems];
    unsigned count = 0;
    ASSERT_TRUE(ParseFetchItems(reply, items, count, maxFetchItems, 11));
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(std::string(items[0].value.data, items[0].value.length), "7");
    EXPECT_EQ(std::string(items[1].name.data, items[1].name.length), "RFC822.HEADER");
    ASSERT_NE(items[1].value.data, nullptr);
    EXPECT_EQ(items[1].value.length, 0u);
    EXPECT_EQ(std::string(items[2].value.data, items[2].value.length), "99");

    StringC cut("(RFC822.HEADER {40}\r\nshort)");
    EXPECT_FALSE(ParseFetchItems(cut, items, count, maxFetchItems));
    EXPECT_EQ(count, 1u);
}
