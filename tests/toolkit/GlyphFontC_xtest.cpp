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

// Characters from other scripts come at the base font's size or below, so
// that they fit its line: Chinese, Japanese and Korean have glyphs of
// their own in the fonts the program installs at every size it uses;
// Arabic does from 13 pixels, at most two pixels larger.  Emoji, which no
// bitmap font has, are one replacement mark each, their joiners and
// modifiers nothing.
TEST_F(GlyphFontTest, OtherScriptsFitTheLineAndEmojiAreOneMarkEach)
{
    struct CaseC {
        const char* base;
        bool arabic;  // whether an Arabic glyph is expected
    } cases[] = {
        {"fixed", true},
        {"-misc-fixed-medium-r-normal--13-*-*-*-c-70-iso8859-1", true},
        {"-misc-fixed-bold-r-normal--13-*-*-*-c-70-iso8859-1", true},
        {"-adobe-helvetica-medium-r-normal--12-*-*-*-p-*-iso8859-1", false},
        {"-misc-fixed-medium-r-normal--18-*-*-*-c-90-iso8859-1", true},
        {"-misc-fixed-medium-r-normal--20-*-*-*-c-100-iso8859-1", true},
    };
    // 中文汉语简体; 日本かな한국; العربي
    const unsigned chinese[] = {0x4E2D, 0x6587, 0x6C49, 0x8BED, 0x7B80, 0x4F53};
    const unsigned others[] = {0x65E5, 0x672C, 0x304B, 0x306A, 0xD55C, 0xAD6D};
    const unsigned arabic[] = {0x0627, 0x0644, 0x0639, 0x0631, 0x0628, 0x064A};
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.base);
        XFontStruct* base = XLoadQueryFont(display, c.base);
        ASSERT_NE(base, nullptr);
        GlyphFontC glyphs(display, base);
        const XCharStruct* mark = glyphs.Glyph(0xFFFD);
        ASSERT_NE(mark, nullptr);
        EXPECT_LE(mark->ascent, base->ascent);
        EXPECT_LE(mark->descent, base->descent);
        auto expectOwnGlyph = [&](unsigned code, int slack) {
            const XCharStruct* glyph = glyphs.Glyph(code);
            ASSERT_NE(glyph, nullptr);
            EXPECT_NE(glyph, mark) << std::hex << code;
            EXPECT_LE(glyph->ascent, base->ascent + slack) << std::hex << code;
            EXPECT_LE(glyph->descent, base->descent + slack) << std::hex << code;
        };
        for (unsigned code : chinese)
            expectOwnGlyph(code, 0);
        for (unsigned code : others)
            expectOwnGlyph(code, 0);
        for (unsigned code : arabic) {
            if (c.arabic)
                expectOwnGlyph(code, 1);
            else
                EXPECT_EQ(glyphs.Glyph(code), mark);
        }
        // 😀, 👍 with a skin tone, and a family of three joined by two joiners.
        EXPECT_EQ(glyphs.Glyph(0x1F600), mark);
        EXPECT_EQ(glyphs.Width(CharSpanC("\xf0\x9f\x98\x80")), mark->width);
        EXPECT_EQ(glyphs.Width(CharSpanC("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd")), mark->width);
        EXPECT_EQ(glyphs.Width(CharSpanC("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d"
                                         "\xf0\x9f\x91\xa7")),
                  3 * mark->width);
        XFreeFont(display, base);
    }
}
