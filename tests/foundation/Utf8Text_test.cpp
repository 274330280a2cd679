#include <gtest/gtest.h>

#include "foundation/StringC.h"
#include "foundation/Utf8Text.h"

#include <string>
#include <vector>

TEST(Utf8Text, DecodesOneCharacter)
{
    const struct {
        const char* bytes;
        unsigned code;
        unsigned length;
    } cases[] = {
        {"A", 'A', 1},
        {"\xc3\xa9", 0xE9, 2},
        {"\xe2\x82\xac", 0x20AC, 3},
        {"\xd0\x96", 0x416, 2},
        {"\xf0\x9f\x98\x80", 0x1F600, 4},
        {"\xef\xbf\xbd", 0xFFFD, 3},
        // Invalid forms are one byte of U+FFFD each.
        {"\xc0\x80", 0xFFFD, 1},          // overlong NUL
        {"\xe0\x80\xaf", 0xFFFD, 1},      // overlong "/"
        {"\xed\xa0\x80", 0xFFFD, 1},      // a surrogate
        {"\xf4\x90\x80\x80", 0xFFFD, 1},  // past U+10FFFF
        {"\xf5\x80\x80\x80", 0xFFFD, 1},
        {"\x80", 0xFFFD, 1},
        {"\xe2\x82", 0xFFFD, 1},  // cut short by the end
        {"\xe2\x82" "A", 0xFFFD, 1},
        {"\xff", 0xFFFD, 1},
    };
    for (const auto& c : cases) {
        Utf8CharC got = DecodeUtf8(CharSpanC(c.bytes), 0);
        EXPECT_EQ(c.code, got.code) << c.bytes;
        EXPECT_EQ(c.length, got.length) << c.bytes;
    }
    EXPECT_EQ(0u, DecodeUtf8(CharSpanC("ab"), 2).length);
}

// Forward and backward steps agree on every character start, valid or
// not, so a cursor moved either way never lands inside a character.
TEST(Utf8Text, StepsAgreeBothWays)
{
    const std::string text = "a\xc3\xa9\xe2\x82\xac\x80\xe2\x82\xd0\x96\xf0\x9f\x98\x80\xc3\xa9\xa9z\xed\xa0\x80";
    CharSpanC span(text.data(), static_cast<unsigned>(text.size()));
    std::vector<unsigned> starts;
    for (unsigned at = 0; at < span.length; at = NextCharStart(span, at))
        starts.push_back(at);
    EXPECT_EQ(starts.size(), CharCount(span));
    EXPECT_EQ(14u, starts.size());
    unsigned at = span.length;
    for (size_t i = starts.size(); i-- > 0;) {
        at = PreviousCharStart(span, at);
        EXPECT_EQ(starts[i], at) << i;
    }
    EXPECT_EQ(0u, PreviousCharStart(span, 0));
    EXPECT_EQ(span.length, NextCharStart(span, span.length));
}

TEST(Utf8Text, ValidityAndEncoding)
{
    EXPECT_TRUE(IsValidUtf8(CharSpanC("plain \xc3\xa9 \xe2\x82\xac \xef\xbf\xbd")));
    EXPECT_FALSE(IsValidUtf8(CharSpanC("caf\xe9")));
    EXPECT_FALSE(IsValidUtf8(CharSpanC("\xed\xb0\x80")));
    // A character cut at the end, or a bad byte, at every place among runs
    // of ASCII long and short.
    for (size_t lead = 0; lead <= 17; ++lead) {
        for (const char* piece : {"\xe9", "\xc3", "\xe2\x82", "\x80"}) {
            for (size_t tail : {0, 3, 9}) {
                std::string text = std::string(lead, 'a') + piece + std::string(tail, 'b');
                EXPECT_FALSE(
                    IsValidUtf8(CharSpanC(text.data(), static_cast<unsigned>(text.size()))))
                    << lead << " " << tail;
            }
        }
        std::string valid = std::string(lead, 'a') + "\xe2\x82\xac" + std::string(9, 'b');
        EXPECT_TRUE(IsValidUtf8(CharSpanC(valid.data(), static_cast<unsigned>(valid.size()))))
            << lead;
    }
    StringC out;
    for (unsigned code : {0x41u, 0xE9u, 0x416u, 0x20ACu, 0x1F600u, 0xD800u, 0x110000u})
        AppendUtf8Char(code, out);
    EXPECT_EQ(std::string("A\xc3\xa9\xd0\x96\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbd\xef\xbf\xbd"),
              std::string(out.data, out.length));
}
