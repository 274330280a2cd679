// Text widths of a glyph font on a real display: a proportional Latin-1
// font measures as the X server's own width of the same bytes, the first
// time and every time after, a text of ASCII and other characters is the
// sum of its characters, and each font has one glyph set of its own.
#include <gtest/gtest.h>

#include "shell/GlyphFontC.h"

#include <X11/Xlib.h>

#include <string>

namespace {

class GlyphFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        font = XLoadQueryFont(display, "-adobe-helvetica-medium-r-normal--12-*-*-*-p-*-iso8859-1");
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        if (font)
            XFreeFont(display, font);
        if (display)
            XCloseDisplay(display);
    }
    int ServerWidth(const std::string& latin1) const
    {
        return XTextWidth(font, latin1.data(), static_cast<int>(latin1.size()));
    }

    Display* display = nullptr;
    XFontStruct* font = nullptr;
};

}  // namespace

TEST_F(GlyphFontTest, WidthsAgreeWithTheServerEveryTime)
{
    GlyphFontC glyphs(display, font);
    const std::string texts[] = {"Il", "WWW iii", "Re: The quick brown fox, 12:45 (3 KB)", "~{|}@"};
    ASSERT_NE(ServerWidth("iii"), ServerWidth("WWW"));
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& text : texts)
            EXPECT_EQ(glyphs.Width(CharSpanC(text.c_str())), ServerWidth(text))
                << text << " pass " << pass;
    // A character between ASCII ones; é is the Latin-1 byte 0xE9.
    const char mixed[] = "a\xc3\xa9W";
    EXPECT_EQ(glyphs.Width(CharSpanC(mixed)), ServerWidth("a\xe9W"));
    EXPECT_EQ(glyphs.CharWidth('W'), ServerWidth("W"));
}

// Each font has its one glyph set, whichever was asked for last.
TEST_F(GlyphFontTest, EachFontKeepsItsGlyphSet)
{
    XFontStruct* other = XLoadQueryFont(display, "fixed");
    ASSERT_NE(other, nullptr);
    GlyphFontC& mine = GlyphFontC::Of(display, font);
    GlyphFontC& theirs = GlyphFontC::Of(display, other);
    EXPECT_NE(&mine, &theirs);
    EXPECT_EQ(&GlyphFontC::Of(display, font), &mine);
    EXPECT_EQ(&GlyphFontC::Of(display, font), &mine);
    EXPECT_EQ(&GlyphFontC::Of(display, other), &theirs);
    EXPECT_EQ(mine.Width("WWW"), ServerWidth("WWW"));
    EXPECT_EQ(theirs.Width("WWW"), XTextWidth(other, "WWW", 3));
    XFreeFont(display, other);
}
