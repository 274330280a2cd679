// A part's own picture as its icon: only small files that say they are
// small.
#include "windows/PartImage.h"

#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Supplies the scratch directory in which Write lays down the image and Path names files.
class PartImage : public TempDirTest {
protected:
    PartImage() : TempDirTest("partimage") {}
};

// Only the first quoted string follows the arguments; the pixel data stays one dot. Xpm(256, 256)
// declares a full-size picture in well under 100 bytes, so the size cases never meet the byte
// limit.
std::string Xpm(int width, int height)
{
    return "/* XPM */\nstatic char * x[] = {\n\"" + std::to_string(width) + " " +
           std::to_string(height) + " 1 1\",\n\". c black\",\n\".\"};\n";
}

std::string Xbm(int width, int height)
{
    return "#define x_width " + std::to_string(width) + "\n#define x_height " +
           std::to_string(height) + "\nstatic unsigned char x_bits[] = {0x00};\n";
}

TEST_F(PartImage, SizeLimits)
{
    // Both limits are inclusive: 256 passes where 257 fails, and 65536 bytes pass where the same
    // spaces with the header on top fail. In the exact case substr cuts trailing spaces only, so
    // the image text stays whole.
    struct Case {
        const char* name;
        std::string bytes;
        PartImageKind kind;
        bool fits;
    } cases[] = {
        {"small xpm", Xpm(16, 16), PartImageKind::Xpm, true},
        {"largest xpm", Xpm(256, 256), PartImageKind::Xpm, true},
        {"wide xpm", Xpm(257, 10), PartImageKind::Xpm, false},
        {"tall xpm", Xpm(10, 100000), PartImageKind::Xpm, false},
        {"zero xpm", Xpm(0, 10), PartImageKind::Xpm, false},
        {"no size xpm", "/* XPM */\nstatic char * x[] = {\n\"wide tall\"};\n", PartImageKind::Xpm,
         false},
        {"small xbm", Xbm(48, 48), PartImageKind::Xbm, true},
        {"tall xbm", Xbm(48, 300), PartImageKind::Xbm, false},
        {"xbm without height", "#define x_width 8\n", PartImageKind::Xbm, false},
        {"xpm read as xbm", Xpm(16, 16), PartImageKind::Xbm, false},
        {"over 64 KiB", Xpm(16, 16) + std::string(64 * 1024, ' '), PartImageKind::Xpm, false},
        {"exactly 64 KiB", (Xpm(16, 16) + std::string(64 * 1024, ' ')).substr(0, 64 * 1024),
         PartImageKind::Xpm, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PartImageFits(Write("image", c.bytes).c_str(), c.kind), c.fits) << c.name;
    // A file that cannot be opened counts as not fitting.
    EXPECT_FALSE(PartImageFits(Path("missing").c_str(), PartImageKind::Xpm));
}

}  // namespace
