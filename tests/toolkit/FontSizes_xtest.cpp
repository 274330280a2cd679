// Font names at the display's resolution, on X servers at 96 and 144 dpi:
// a name in points becomes the bitmap font nearest to that size in pixels
// there, or for text the bitmap font of just that size, else the scalable
// font of its family; a name in pixels or an alias stays as it is, and
// Xft.dpi, where it is set, is the resolution the labels' fonts take and
// so this one too.
#include <gtest/gtest.h>

#include "shell/FontSizes.h"
#include "tests/support/XvfbEnvironment.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace {

class FontSizesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        at96 = new XvfbAtDpiC(96);
        at144 = new XvfbAtDpiC(144);
    }
    static void TearDownTestSuite()
    {
        delete at96;
        delete at144;
    }
    Display* Open(const XvfbAtDpiC* server)
    {
        Display* display = XOpenDisplay(server->Name().c_str());
        EXPECT_NE(display, nullptr) << server->Name();
        return display;
    }
    static int Pixels(const std::string& name)
    {
        std::vector<std::string> fields = XlfdFields(name);
        return fields.empty() ? -1 : std::atoi(fields[6].c_str());
    }

    static XvfbAtDpiC* at96;
    static XvfbAtDpiC* at144;
};

XvfbAtDpiC* FontSizesTest::at96 = nullptr;
XvfbAtDpiC* FontSizesTest::at144 = nullptr;

}  // namespace

TEST_F(FontSizesTest, PointSizesBecomeTheNearestBitmapAtTheDisplaysResolution)
{
    struct CaseC {
        const char* name;
        int pixelsAt96;
        int pixelsAt144;
        int widthAt96 = 0;  // the average width in tenths, 0 for any
    } cases[] = {
        // 13.3 and 20 pixels: the fixed font's 13 and 20.
        {"-misc-fixed-medium-r-normal--*-100-*-*-c-*-iso8859-1", 13, 20},
        // 12 pixels has no normal-width fixed font: 13 is nearer than 10.
        {"-misc-fixed-medium-r-normal--*-90-*-*-c-*-iso8859-1", 13, 18},
        // 16 and 24 pixels: Helvetica has 17, not 16, and 24.
        {"-adobe-helvetica-medium-r-normal--*-120-*-*-p-*-iso8859-1", 17, 24},
        // 11.3 pixels lies between 10 and 13, nearer 10; 17 between 15 and 18.
        {"-misc-fixed-medium-r-normal--*-85-*-*-c-*-iso10646-1", 10, 18},
        // 12.7 and 19 pixels; of 6x13, 7x13 and 8x13 the narrowest, and of
        // 18 and 20 the smaller.
        {"-misc-fixed-medium-r-*--*-95-*-*-c-*-iso8859-1", 13, 18, 60},
    };
    ASSERT_FALSE(at96->Name().empty());
    ASSERT_FALSE(at144->Name().empty());
    Display* low = Open(at96);
    Display* high = Open(at144);
    ASSERT_TRUE(low && high);
    EXPECT_NEAR(DisplayDpi(low), 96, 1);
    EXPECT_NEAR(DisplayDpi(high), 144, 1);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name96 = SizedFontName(low, c.name);
        std::string name144 = SizedFontName(high, c.name);
        EXPECT_EQ(Pixels(name96), c.pixelsAt96) << name96;
        EXPECT_EQ(Pixels(name144), c.pixelsAt144) << name144;
        if (c.widthAt96) {
            EXPECT_EQ(std::atoi(XlfdFields(name96)[11].c_str()), c.widthAt96) << name96;
        }
        XFontStruct* font = XLoadQueryFont(high, name144.c_str());
        EXPECT_NE(font, nullptr) << "the name loads as it is";
        if (font)
            XFreeFont(high, font);
    }
    for (const char* asIs : {"fixed", "-misc-fixed-medium-r-normal--13-*-*-*-c-70-iso8859-1",
                             "-misc-fixed-medium-r-normal--13*", "no such font"})
        EXPECT_EQ(SizedFontName(high, asIs), asIs);
    XCloseDisplay(low);
    XCloseDisplay(high);
}

// 9.5 points are 13 pixels at 96 dpi, which the fixed font has, and 19 at
// 144, which it has not: there the fixed-width scalable font draws them.
// Helvetica, which fontconfig does not have, stays the nearest bitmap;
// DejaVu Sans, which the core fonts do not have, is always scalable.
TEST_F(FontSizesTest, TextTakesABitmapOfItsSizeElseTheScalableFontOfItsFamily)
{
    struct CaseC {
        const char* name;
        int pixelsAt96;
        const char* scalableAt96;  // the family, null for a bitmap font
        int pixelsAt144;
        const char* scalableAt144;
    } cases[] = {
        {"-misc-fixed-medium-r-normal--*-95-*-*-c-*-iso10646-1", 13, nullptr, 19,
         "DejaVu Sans Mono"},
        {"-misc-fixed-medium-r-normal--*-100-*-*-c-*-iso8859-1", 13, nullptr, 20, nullptr},
        {"-adobe-helvetica-medium-r-normal--*-120-*-*-p-*-iso8859-1", 17, nullptr, 24, nullptr},
        {"-*-dejavu sans-medium-r-normal--*-100-*-*-p-*-iso10646-1", 13, "DejaVu Sans", 20,
         "DejaVu Sans"},
    };
    Display* low = Open(at96);
    Display* high = Open(at144);
    ASSERT_TRUE(low && high);
    auto expect = [](Display* display, const char* name, int pixels, const char* family) {
        TextFontC font = SizedTextFont(display, name);
        EXPECT_EQ(Pixels(font.name), pixels) << font.name;
        ASSERT_EQ(font.scalable != nullptr, family != nullptr) << font.name;
        if (!family)
            return;
        FcChar8* matched = nullptr;
        FcPatternGetString(font.scalable->pattern, FC_FAMILY, 0, &matched);
        EXPECT_STREQ(reinterpret_cast<const char*>(matched), family);
        EXPECT_EQ(ScalableFont(display, font.name), font.scalable) << "opened once";
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        expect(low, c.name, c.pixelsAt96, c.scalableAt96);
        expect(high, c.name, c.pixelsAt144, c.scalableAt144);
    }
    for (const char* asIs : {"fixed", "-misc-fixed-medium-r-normal--13-*-*-*-c-70-iso8859-1"}) {
        TextFontC font = SizedTextFont(high, asIs);
        EXPECT_EQ(font.name, asIs);
        EXPECT_EQ(font.scalable, nullptr);
    }
    XCloseDisplay(low);
    XCloseDisplay(high);
}

// The message list's characters are 6 pixels wide at 96 dpi and 9 at 144;
// a font named by its pixels is the same everywhere.
TEST_F(FontSizesTest, CharactersGrowAsTheirBitmapsWiden)
{
    Display* low = Open(at96);
    Display* high = Open(at144);
    ASSERT_TRUE(low && high);
    const char* list = "-misc-fixed-medium-r-*--*-95-*-*-c-*-iso8859-1";
    EXPECT_EQ(FontGrowth(low, list), 1);
    EXPECT_DOUBLE_EQ(FontGrowth(high, list), 1.5);
    EXPECT_EQ(FontGrowth(high, "-misc-fixed-medium-r-normal--13-*-*-*-c-70-iso8859-1"), 1);
    XCloseDisplay(low);
    XCloseDisplay(high);
}

TEST_F(FontSizesTest, XftDpiOverridesTheScreensSize)
{
    Display* display = Open(at96);
    ASSERT_NE(display, nullptr);
    const char resources[] = "Xft.dpi:\t144\n";
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources),
                    sizeof resources - 1);
    XSync(display, False);
    // Xlib reads the server's resources once, as the display opens.
    Display* after = Open(at96);
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(DisplayDpi(after), 144, 0.01);
    EXPECT_EQ(Pixels(SizedFontName(after, "-misc-fixed-medium-r-normal--*-100-*-*-c-*-iso8859-1")),
              20);
    XDeleteProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER);
    XCloseDisplay(after);
    XCloseDisplay(display);
}
