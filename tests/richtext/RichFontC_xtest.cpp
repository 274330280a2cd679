// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/RichDefaultFont.h"
#include "richtext/RichFontC.h"
#include "richtext/XRichFontServerC.h"
#include "tests/richtext/DocText.h"
#include "tests/support/XvfbEnvironment.h"

#include <X11/Xlib.h>

#include <cstring>

namespace {

// The X font server of display, the one texts load their fonts through for
// as long as it lives.
struct InstalledFontServer {
    XRichFontServerC server;
    RichFontServerC* previous;
    explicit InstalledFontServer(Display* display)
        : server(display), previous(SetRichFontServer(&server))
    {
    }
    ~InstalledFontServer() { SetRichFontServer(previous); }
};

TEST(RichFontX, LoadsTheDefaultFontAndItsBoldVariant)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    {
        InstalledFontServer installed(display);
        {
            RichFontC font("-misc-fixed-medium-r-normal--13*");
            ASSERT_TRUE(font.loaded) << Str(font.name);
            EXPECT_EQ(font.parts[RichFontC::Weight].Compare(CharSpanC("medium")), 0);
            EXPECT_EQ(font.pixelSize, 13);
            EXPECT_GT(font.font->ascent, 0);
            RichFontC* bold = font.Bold();
            ASSERT_NE(bold, &font);
            EXPECT_TRUE(bold->loaded);
            EXPECT_TRUE(bold->IsBold());
            EXPECT_EQ(bold->pixelSize, 13);
            EXPECT_NE(bold->fid, font.fid);
        }
        RichFontC unnamed;
        EXPECT_NE(unnamed.fid, 0u);
        EXPECT_FALSE(unnamed.loaded);
    }
    XCloseDisplay(display);
}

int errorsSeen = 0;

int CountError(Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}

// Fonts of one name share what the server loaded; the one left keeps it,
// still known to the X server, when the other goes.
TEST(RichFontX, FontsOfOneNameShareTheLoadedFont)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    {
        InstalledFontServer installed(display);
        {
            RichFontC kept("-misc-fixed-medium-r-normal--13*");
            ASSERT_TRUE(kept.loaded);
            {
                RichFontC other("-misc-fixed-medium-r-normal--13*");
                EXPECT_EQ(other.font, kept.font);
                EXPECT_EQ(other.fid, kept.fid);
            }
            XErrorHandler old = XSetErrorHandler(CountError);
            errorsSeen = 0;
            XFontStruct* info = XQueryFont(display, kept.fid);
            XSync(display, False);
            XSetErrorHandler(old);
            EXPECT_EQ(errorsSeen, 0);
            ASSERT_NE(info, nullptr);
            XFreeFontInfo(nullptr, info, 1);
        }
    }
    XCloseDisplay(display);
}

// Where no bitmap has the size the text font asks for (19 pixels at 144
// dpi), it is the scalable fixed-width font, whose variants are its bold,
// italic, bigger and smaller forms and which stands for every character
// set; a core font list's font never is.
TEST(RichFontX, ScalableFontsHaveScalableVariants)
{
    XvfbAtDpiC server144(144);
    ASSERT_FALSE(server144.Name().empty());
    Display* display = XOpenDisplay(server144.Name().c_str());
    ASSERT_NE(display, nullptr);
    {
        InstalledFontServer installed(display);
        {
            RichFontC font(richDefaultFont);
            ASSERT_TRUE(font.loaded) << Str(font.name);
            ASSERT_NE(font.scalable, nullptr) << Str(font.name);
            EXPECT_EQ(font.font, nullptr);
            EXPECT_EQ(font.pixelSize, 19);
            EXPECT_GE(font.Ascent() + font.Descent(), 19);
            EXPECT_EQ(font.MaxWidth(), font.MinWidth()) << "fixed-width";
            RichFontC* bold = font.Bold();
            ASSERT_NE(bold, &font);
            EXPECT_TRUE(bold->IsBold());
            EXPECT_NE(bold->scalable, font.scalable);
            EXPECT_FALSE(bold->NonBold()->IsBold());
            RichFontC* italic = font.Italic();
            ASSERT_NE(italic, &font);
            EXPECT_TRUE(italic->IsItalic());
            EXPECT_GT(font.Bigger()->pixelSize, 19);
            EXPECT_GT(font.Bigger()->Ascent(), font.Ascent());
            EXPECT_LT(font.Smaller()->pixelSize, 19);
            EXPECT_EQ(font.Charset(StringC("iso8859-2")), &font);
            RichFontC list(richDefaultFont, Scalable::Never);
            EXPECT_TRUE(list.loaded);
            EXPECT_EQ(list.scalable, nullptr);
            EXPECT_EQ(list.pixelSize, 18) << "the nearest bitmap";
        }
    }
    XCloseDisplay(display);
}

}  // namespace
