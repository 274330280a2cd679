// The parsing cursor never reads past its span, also when the span is not
// NUL-terminated.
#include <gtest/gtest.h>

#include "foundation/SpanCursorC.h"

#include <string>

namespace {
std::string S(const CharSpanC& span)
{
    return std::string(span.data ? span.data : "", span.length);
}
}  // namespace

TEST(SpanCursor, TakesAndSkipsWithinTheSpan)
{
    const char buffer[] = "key = value;rest";
    // The span stops inside "rest", with "est" still in memory behind it, so any step past the end
    // would show up in the results.
    SpanCursorC cursor(CharSpanC(buffer, 13));  // "key = value;r"
    EXPECT_EQ(S(cursor.TakeWhile([](char c) { return c != ' '; })), "key");
    cursor.SkipBlanks();
    EXPECT_TRUE(cursor.Skip('='));
    EXPECT_FALSE(cursor.Skip('='));
    cursor.SkipBlanks();
    EXPECT_EQ(S(cursor.TakeUntil(';')), "value");
    // The false flag makes the match ignore case: ";R" consumes the final ";r".
    EXPECT_TRUE(cursor.Skip(CharSpanC(";R"), false));
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_EQ(cursor.Peek(), '\0');
    EXPECT_EQ(S(cursor.Take(5)), "");
    EXPECT_EQ(S(cursor.TakeUntil('x')), "");
}

TEST(SpanCursor, PositionsAreClampedToTheEnd)
{
    SpanCursorC cursor(CharSpanC("abc"));
    EXPECT_EQ(cursor.Peek(2), 'c');
    EXPECT_EQ(cursor.Peek(3), '\0');
    // The unsigned literal selects the overload that skips a count, not the one that matches a
    // character.
    cursor.Skip(10u);
    EXPECT_EQ(cursor.Position(), 3u);
    cursor.SetPosition(1);
    EXPECT_EQ(S(cursor.Rest()), "bc");
    // Asked for 7, Take gives the 2 characters left and moves the cursor to the end, so the Skip
    // after it has nothing to match.
    EXPECT_EQ(S(cursor.Take(7)), "bc");
    EXPECT_FALSE(cursor.Skip(CharSpanC("x")));
    EXPECT_EQ(S(SpanCursorC(CharSpanC()).TakeUntil(';')), "");
}
