// Text widths of a glyph font on a real display: a proportional Latin-1
// font measures as the X server's own width of the same bytes, the first
// time and every time after, a text of ASCII and other characters is the
// sum of its characters, and each font has one glyph set of its own;
// characters the font lacks, emoji among them, come from other fonts at
// the size of the text.
#include <gtest/gtest.h>

#include "foundation/Utf8Text.h"
#include "shell/GlyphFontC.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>
#include <vector>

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

// A text's width is the sum of its characters' widths, each asked for
// alone, in the list's font and in a proportional and a 16-bit one: for
// ASCII of every length around the eight bytes measured at a time, with
// Latin-1 bytes that are not UTF-8, UTF-8, tabs and control characters
// at every place in such a run, and for empty text; on a glyph set's
// first use (widths not asked for yet) and after.
TEST_F(GlyphFontTest, TextWidthIsTheSumOfItsCharacters)
{
    const char* fonts[] = {"-misc-fixed-medium-r-*--*-95-*-*-c-*-iso8859-1",
                           "-adobe-helvetica-medium-r-normal--12-*-*-*-p-*-iso8859-1",
                           "-misc-fixed-medium-r-normal--13-*-*-*-c-*-iso10646-1"};
    std::vector<std::string> texts = {"",
                                      "\t",
                                      "Re: The quick brown fox, 12:45 (3 KB)",
                                      "Fr\xe9" "d\xe9" "ric M\xfc" "ller <fm@example.org>",
                                      "Fr\xc3\xa9" "d\xc3\xa9" "ric \xe2\x82\xac 12 \xf0\x9f\x98\x80 ok",
                                      "a\tb\tc\td\te\tf\tg\th\ti",
                                      "\x01\x02 control \x7f\x1b[0m"};
    for (size_t length = 1; length <= 17; ++length) {
        std::string ascii = std::string("WiWiWiWiWiWiWiWiWi").substr(0, length);
        texts.push_back(ascii);
        for (const char* odd : {"\xe9", "\xc3\xa9", "\t", "\x01"})
            for (size_t at = 0; at <= length; at += 3)
                texts.push_back(ascii.substr(0, at) + odd + ascii.substr(at));
    }
    for (const char* name : fonts) {
        XFontStruct* f = XLoadQueryFont(display, name);
        ASSERT_NE(f, nullptr) << name;
        GlyphFontC measured(display, f);
        GlyphFontC general(display, f);
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string& text : texts) {
                CharSpanC span(text.data(), static_cast<unsigned>(text.size()));
                int sum = 0;
                for (unsigned at = 0; at < span.length;) {
                    Utf8CharC c = DecodeUtf8(span, at);
                    sum += general.CharWidth(c.code);
                    at += c.length;
                }
                EXPECT_EQ(measured.Width(span), sum) << name << " \"" << text << "\" pass " << pass;
            }
        }
        XFreeFont(display, f);
    }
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

// Characters from other scripts fit the base font's line, core or
// scalable: Chinese, Japanese and Korean come from a scalable font sized
// so that its capitals stand as tall as the base's, and so take the size
// of the text around them; Arabic comes from the fixed fonts (from 13
// pixels, at most two pixels larger) or from a scalable font.  Emoji come
// from the colour emoji font, one glyph each, their joiners and modifiers
// nothing.
TEST_F(GlyphFontTest, OtherScriptsAndEmojiFitTheLineAtTheSizeOfTheText)
{
    const char* cores[] = {
        "fixed",
        "-misc-fixed-medium-r-normal--13-*-*-*-c-70-iso8859-1",
        "-misc-fixed-bold-r-normal--13-*-*-*-c-70-iso8859-1",
        "-adobe-helvetica-medium-r-normal--12-*-*-*-p-*-iso8859-1",
        "-misc-fixed-medium-r-normal--18-*-*-*-c-90-iso8859-1",
        "-misc-fixed-medium-r-normal--20-*-*-*-c-100-iso8859-1",
    };
    struct CaseC {
        std::string base;
        std::unique_ptr<GlyphFontC> glyphs;
    };
    std::vector<CaseC> cases;
    std::vector<XFontStruct*> loaded;
    std::vector<XftFont*> opened;
    for (const char* name : cores) {
        loaded.push_back(XLoadQueryFont(display, name));
        ASSERT_NE(loaded.back(), nullptr) << name;
        cases.push_back({name, std::make_unique<GlyphFontC>(display, loaded.back())});
    }
    for (const char* name : {"DejaVu Sans Mono:pixelsize=19", "DejaVu Sans:pixelsize=25"}) {
        XftFont* scalable = XftFontOpenName(display, DefaultScreen(display), name);
        ASSERT_NE(scalable, nullptr) << name;
        opened.push_back(scalable);
        cases.push_back({name, std::make_unique<GlyphFontC>(display, scalable)});
    }
    // 中文汉语简体; 日本かな한국; العربي
    const unsigned wide[] = {0x4E2D, 0x6587, 0x6C49, 0x8BED, 0x7B80, 0x4F53,
                             0x65E5, 0x672C, 0x304B, 0x306A, 0xD55C, 0xAD6D};
    const unsigned arabic[] = {0x0627, 0x0644, 0x0639, 0x0631, 0x0628, 0x064A};
    for (CaseC& c : cases) {
        SCOPED_TRACE(c.base);
        GlyphFontC& glyphs = *c.glyphs;
        const XCharStruct* mark = glyphs.Glyph(0xFFFD);
        ASSERT_NE(mark, nullptr);
        int capital = glyphs.Glyph('H')->ascent;
        auto expectOwnGlyph = [&](unsigned code, int slack) {
            const XCharStruct* glyph = glyphs.Glyph(code);
            ASSERT_NE(glyph, nullptr);
            EXPECT_FALSE(glyphs.FontOf(code).empty()) << std::hex << code;
            EXPECT_LE(glyph->ascent, glyphs.Ascent() + slack) << std::hex << code;
            EXPECT_LE(glyph->descent, glyphs.Descent() + slack) << std::hex << code;
        };
        for (unsigned code : wide) {
            expectOwnGlyph(code, 0);
            int height = glyphs.Glyph(code)->ascent + glyphs.Glyph(code)->descent;
            EXPECT_GE(height, capital) << std::hex << code;
            EXPECT_LT(height, 1.5 * capital) << std::hex << code;
        }
        for (unsigned code : arabic)
            expectOwnGlyph(code, 1);
        // 😀, 👍 with a skin tone, and a family of three joined by two joiners.
        EXPECT_NE(glyphs.FontOf(0x1F600).find("Emoji"), std::string::npos)
            << glyphs.FontOf(0x1F600);
        expectOwnGlyph(0x1F600, 1);
        EXPECT_EQ(glyphs.Width(CharSpanC("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd")),
                  glyphs.CharWidth(0x1F44D));
        EXPECT_EQ(glyphs.Width(CharSpanC("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d"
                                         "\xf0\x9f\x91\xa7")),
                  glyphs.CharWidth(0x1F468) + glyphs.CharWidth(0x1F469) +
                      glyphs.CharWidth(0x1F467));
    }
    cases.clear();
    for (XFontStruct* base : loaded)
        XFreeFont(display, base);
    for (XftFont* base : opened)
        XftFontClose(display, base);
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
    for (const std::string unit : {"x", "\xe4\xb8\xad"}) {  // 中 comes from a scalable font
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
