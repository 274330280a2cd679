// Shadow frames drawn into a pixmap and read back pixel by pixel: D is the
// bottom (dark) pixel, L the top (light) one, "." the untouched background.
#include <gtest/gtest.h>

#include "toolkit/DrawShadow.h"

#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

// The background differs from both shadow colours, so a pixel that was never drawn can't pass for
// a drawn one.
static const Pixel background = 0x808080, light = 0xffffff, dark = 0x000000;

// Draws into an off-screen pixmap, so no window has to be mapped or exposed, and returns one
// string for each pixel row.
static std::vector<std::string> Draw(int width, int height, int x, int y, int w, int h,
                                     int thickness, unsigned char type)
{
    // Opened at the first call and shared by the later ones; the pixmap, GC and image belong to a
    // single call and are freed at its end.
    static Display* display = XOpenDisplay(nullptr);
    EXPECT_NE(display, nullptr);
    Window root = DefaultRootWindow(display);
    Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height),
                                  static_cast<unsigned>(DefaultDepth(display, 0)));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    // A new pixmap's contents are undefined, so it is filled before the shadow is drawn.
    XSetForeground(display, gc, background);
    XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    DrawShadow(display, pixmap, gc, light, dark, x, y, w, h, thickness, type);
    XImage* image = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<std::string> rows;
    for (int row = 0; row < height; row++) {
        std::string line;
        for (int col = 0; col < width; col++) {
            // Only the low 24 bits are compared, since a deeper visual may set bits above the
            // colour.
            Pixel p = XGetPixel(image, col, row) & 0xffffff;
            // Any other colour becomes '?', which no expected row contains, so it fails the
            // comparison.
            line += p == dark ? 'D' : p == light ? 'L' : p == background ? '.' : '?';
        }
        rows.push_back(line);
    }
    XDestroyImage(image);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    return rows;
}

TEST(DrawShadow, EachTypeDrawsThePixelsOfItsRecipe)
{
    const struct {
        const char* what;
        unsigned char type;
        int thickness;
        std::vector<std::string> expected;
    } cases[] = {
        // Dark lines own the top-right and bottom-left corners; the light
        // lines start one pixel past them, so the bottom-right is light.
        {"in, 2",
         XmSHADOW_IN,
         2,
         {"........", ".DDDDDD.", ".DDDDDL.", ".DD..LL.", ".DDLLLL.", ".DLLLLL.", "........"}},
        {"out, 2",
         XmSHADOW_OUT,
         2,
         {"........", ".LLLLLL.", ".LLLLLD.", ".LL..DD.", ".LLDDDD.", ".LDDDDD.", "........"}},
        {"unknown type",
         9,
         2,
         {"........", "........", "........", "........", "........", "........", "........"}},
    };
    // The 6 by 5 frame at (1, 1) leaves a margin of one pixel in the 8 by 7 pixmap, where drawing
    // outside the frame would show.
    for (const auto& c : cases)
        EXPECT_EQ(Draw(8, 7, 1, 1, 6, 5, c.thickness, c.type), c.expected) << c.what;
}

TEST(DrawShadow, EtchedShadowsAreTwoRingsInExchangedColours)
{
    // Thickness 3: an outer ring of 1, an inner ring of 2.
    std::vector<std::string> etchedIn = {
        "..........", ".DDDDDDDD.", ".DLLLLLLL.", ".DLLLLLDL.", ".DLL..DDL.",
        ".DLLDDDDL.", ".DLDDDDDL.", ".DLLLLLLL.", "..........",
    };
    // The outer ring covers columns 1 to 8; the inner one starts at (2, 2), is 6 by 5 and leaves
    // only the two dots in row 4 undrawn.
    EXPECT_EQ(Draw(10, 9, 1, 1, 8, 7, 3, XmSHADOW_ETCHED_IN), etchedIn);
    std::vector<std::string> etchedOut = etchedIn;
    // The nested choice tests the old value of each pixel, so a D that becomes L isn't turned
    // back; dots stay.
    for (std::string& row : etchedOut)
        for (char& pixel : row)
            pixel = pixel == 'D' ? 'L' : pixel == 'L' ? 'D' : pixel;
    EXPECT_EQ(Draw(10, 9, 1, 1, 8, 7, 3, XmSHADOW_ETCHED_OUT), etchedOut);
}
