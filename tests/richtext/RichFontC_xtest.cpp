// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/RichFontC.h"
#include "richtext/XRichFontServerC.h"
#include "tests/richtext/DocText.h"

#include <X11/Xlib.h>

namespace {

TEST(RichFontX, LoadsTheDefaultFontAndItsBoldVariant)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    {
        XRichFontServerC server(display);
        RichFontServerC* previous = SetRichFontServer(&server);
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
        SetRichFontServer(previous);
    }
    XCloseDisplay(display);
}

}  // namespace
