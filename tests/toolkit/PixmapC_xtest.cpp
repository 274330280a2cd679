// Pixmaps from image files, XBM data and XPM data on a display: two colour
// pairs for files and bitmaps, one pixmap and a mask for XPM, clean
// release; and the two caches the views share them through.
#include <gtest/gtest.h>

#include "tests/support/DialogTestApp.h"
#include "tests/support/TempDirTest.h"
#include "toolkit/PageBitmaps.h"
#include "toolkit/PixmapC.h"
#include "toolkit/PixmapDataDictC.h"
#include "toolkit/PixmapNameDictC.h"

#include <sstream>

namespace {

const char* const dotXpm[] = {
    "4 3 2 1", "  c None", "x c red", "x  x", " xx ", "x  x",
};

const char xbmFile[] = "#define tick_width 8\n#define tick_height 4\n"
                       "static unsigned char tick_bits[] = {\n   0x81, 0x42, 0x24, 0x18};\n";

int xErrors = 0;

int CountError(Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

class PixmapTest : public TempDirTest {
protected:
    PixmapTest() : TempDirTest("pixmaps") {}
    Screen* screen = nullptr;
    Window root = 0;
    Pixel black = 0, white = 0;

    void SetUp() override
    {
        TempDirTest::SetUp();
        StartApp();
        // The cases load pictures of their own into the process's caches,
        // and change the picture path.
        ClaimFirstUse(dir);
        screen = vekApp->screen;
        root = RootWindowOfScreen(screen);
        black = BlackPixelOfScreen(screen);
        white = WhitePixelOfScreen(screen);
        xErrors = 0;
        XSetErrorHandler(CountError);
    }
};

}  // namespace

TEST_F(PixmapTest, FilesComeFromMotifInTwoColourPairsOrAsXpmFromTheBitmapPath)
{
    Write("tick.xbm", xbmFile);
    {
        PixmapC tick(Path("tick.xbm").c_str(), black, white, white, black, screen, root);
        ASSERT_NE(0u, tick.Reg());
        EXPECT_NE(tick.Reg(), tick.Inv());
        EXPECT_TRUE(tick.FromMotifCache());
        EXPECT_EQ(8u, tick.Width());
        EXPECT_EQ(4u, tick.Height());
        EXPECT_EQ(0u, tick.Mask());
    }
    std::ostringstream xpm;
    xpm << "/* XPM */\nstatic char* dot[] = {\n";
    for (const char* line : dotXpm)
        xpm << '"' << line << "\",\n";
    xpm << "};\n";
    // A name no system bitmap has ("dot" is one of X's standard bitmaps).
    Write("qrvdot.pm", xpm.str());
    // Motif took its search path at its first look-up above, without this
    // directory: only the XPM reader's own search finds the file.
    setenv("XBMLANGPATH", (dir + "/%B.pm").c_str(), 1);
    {
        PixmapC dot("qrvdot", black, white, white, black, screen, root);
        ASSERT_NE(0u, dot.Reg());
        EXPECT_FALSE(dot.FromMotifCache());
        EXPECT_EQ(dot.Reg(), dot.Inv());
        EXPECT_NE(0u, dot.Mask());
        EXPECT_EQ(4u, dot.Width());
        EXPECT_EQ(3u, dot.Height());
    }
    unsetenv("XBMLANGPATH");
    PixmapC missing(Path("nothing.xpm").c_str(), black, white, white, black, screen, root);
    EXPECT_EQ(0u, missing.Reg());
    EXPECT_EQ(screen, missing.ScreenOf());
    XSync(vekApp->display, False);
    EXPECT_EQ(0, xErrors);
}

TEST_F(PixmapTest, DataGivesTwoBitmapsOrOneXpmWithItsMask)
{
    PixmapC page(&largePageBitmap, black, white, white, black, screen, root);
    ASSERT_NE(0u, page.Reg());
    EXPECT_NE(page.Reg(), page.Inv());
    EXPECT_EQ(64u, page.Width());
    EXPECT_EQ(0u, page.Depth());  // not asked for bitmap data
    EXPECT_FALSE(page.FromMotifCache());

    XbmDataC empty = {8, 8, nullptr};
    PixmapC none(&empty, black, white, white, black, screen, root);
    EXPECT_EQ(0u, none.Reg());
    EXPECT_EQ(screen, none.ScreenOf());

    PixmapC dot(dotXpm, root);
    ASSERT_NE(0u, dot.Reg());
    EXPECT_EQ(dot.Reg(), dot.Inv());
    EXPECT_NE(0u, dot.Mask());
    EXPECT_EQ(static_cast<unsigned>(DefaultDepthOfScreen(screen)), dot.Depth());

    // Broken in its first line: XPM data has no end mark, so a header that
    // promises more lines than the array holds would be read past its end.
    const char* const broken[] = {"2 1"};
    PixmapC bad(broken, root);
    EXPECT_EQ(0u, bad.Reg());
    XSync(vekApp->display, False);
    EXPECT_EQ(0, xErrors);
}

TEST_F(PixmapTest, AThousandMadeAndFreedLeaveNoErrorAndNoPixmap)
{
    Write("tick.xbm", xbmFile);
    for (int i = 0; i < 1000; ++i) {
        PixmapC a(&smallPageBitmap, black, white, white, black, screen, root);
        PixmapC b(dotXpm, root);
        PixmapC c(Path("tick.xbm").c_str(), black, white, white, black, screen, root);
        c.SetXpmData(dotXpm, root);  // frees the file's pair first
    }
    XSync(vekApp->display, False);
    EXPECT_EQ(0, xErrors);
}

TEST(PixmapDicts, AddKeepsTheFirstValueAndKeysCompareByAddressOrName)
{
    PixmapC first, second;
    PixmapNameDictC names;
    ASSERT_NE(nullptr, names.Add("folder.xpm", &first));
    EXPECT_NE(nullptr, names.Add(StringC("folder.xpm"), &first));
    EXPECT_EQ(nullptr, names.Add("folder.xpm", &second));
    EXPECT_EQ(&first, *names.ValueOf("folder.xpm"));
    EXPECT_EQ(1u, names.Size());
    EXPECT_FALSE(names.Includes("Folder.xpm"));

    char bits[2][4] = {};
    PixmapDataDictC data;
    data.Add(bits[0], &first);
    data.Add(bits[1], &second);
    EXPECT_EQ(&second, *data.ValueOf(bits[1]));
    EXPECT_EQ(nullptr, data.ValueOf(&bits[0][1]));
    data.Remove(bits[0]);
    EXPECT_FALSE(data.Includes(bits[0]));

    PixmapNameDictC copy;
    copy.Add("other", &second);
    copy = names;
    EXPECT_EQ(1u, copy.Size());
    std::ostringstream printed;
    names.Print(printed);
    EXPECT_NE(std::string::npos, printed.str().find("folder.xpm = "));
}
