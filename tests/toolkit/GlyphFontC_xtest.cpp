// Text widths of a glyph font on a real display: a proportional Latin-1
// font measures as the X server's own width of the same bytes, the first
// time and every time after, a text of ASCII and other characters is the
// sum of its characters, and each font has one glyph set of its own.
#include <gtest/gtest.h>

#include "shell/GlyphFontC.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// 300,000 characters, Latin or Chinese, go out in pieces a request can
// hold and only as far as the protocol can place text: what shows is what
// their start or, drawn from far to the left, the part reaching the
// window shows, with nothing drawn over it.
TEST_F(GlyphFontTest, LongTextGoesOutInPiecesAndOnlyWhereItCanShow)
{
    GlyphFontC glyphs(display, font);
    const int width = 400, height = 30;
    Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), width, height,
                                  static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display))));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XSetFont(display, gc, font->fid);
    auto image = [&](const std::string& text, int x) {
        XSetForeground(display, gc, WhitePixel(display, DefaultScreen(display)));
        XFillRectangle(display, pixmap, gc, 0, 0, width, height);
        XSetForeground(display, gc, BlackPixel(display, DefaultScreen(display)));
        glyphs.Draw(pixmap, gc, x, 20, CharSpanC(text.data(), static_cast<unsigned>(text.size())));
        XImage* shot = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
        std::string pixels(shot->data, static_cast<size_t>(shot->bytes_per_line * height));
        XDestroyImage(shot);
        return pixels;
    };
    auto times = [](const std::string& unit, int count) {
        std::string text;
        for (int i = 0; i < count; i++)
            text += unit;
        return text;
    };
    for (const std::string unit : {"x", "\xe4\xb8\xad"}) {  // 中 comes 16 bits wide
        SCOPED_TRACE(unit);
        const std::string text = times(unit, 300000);
        unsigned long before = XNextRequest(display);
        std::string drawn = image(text, 0);
        EXPECT_LT(XNextRequest(display) - before, 100u);
        // Pixels compared as a whole: a failure should not print them.
        EXPECT_TRUE(drawn == image(times(unit, 400), 0));
        const std::string skipped = times(unit, 10000);
        int left = glyphs.Width(CharSpanC(skipped.data(), static_cast<unsigned>(skipped.size())));
        EXPECT_TRUE(image(text, -left) == image(times(unit, 400), 0));
    }
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
}
