// Font names at the display's resolution.  A name that gives a point size
// but no pixel size ("-misc-fixed-medium-r-normal--*-100-*-*-c-*-iso8859-1")
// asks for that size as this display shows it, so that text keeps its
// proportion to the labels, whose Xft fonts are sized the same way.  What
// draws only core fonts takes the bitmap font nearest to it in pixels;
// text takes the bitmap font of just that size, and where there is none
// the scalable font of its family.  A name with a pixel size, an alias
// ("fixed") or anything that is no fourteen-field XLFD is used as it is.
#ifndef QRV_SHELL_FONTSIZES_H
#define QRV_SHELL_FONTSIZES_H

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

// The fourteen fields of an XLFD name, foundry first; empty when the name
// has another number of fields.
std::vector<std::string> XlfdFields(const std::string& name);

// Dots per inch: the Xft.dpi resource when it is set, else the screen's
// height in pixels over its height in millimetres, as Xft reckons it.
double DisplayDpi(Display* display);

// The resolution the program's sizes in pixels are given for.
constexpr double designDpi = 96;

// Pixels of a point size given in tenths (the XLFD's unit) at dpi.
int PixelsAt(int pointTenths, double dpi);

// The bitmap font (no scaled outline) listed for any of the patterns that
// is nearest in pixel size to pixels, among the sizes from pixels + lowest
// to pixels + highest; the smaller of two equally near, then the one of the
// earlier pattern, then the narrower (6x13 before 7x13).  Empty when none
// is listed.
std::string NearestBitmapFont(Display* display, const std::vector<std::string>& patterns,
                              int pixels, int lowest, int highest);

// The listed bitmap font nearest in pixel size to what the name asks for,
// by its full name (as NearestBitmapFont chooses).  A name that asks
// for no point size, or one that lists no bitmap font, comes back as it is
// (with the pixel size filled in where only scalable fonts are listed).
std::string SizedFontName(Display* display, const std::string& name);

// How much wider the characters of that font are here than at designDpi,
// as SizedFontName gives it at each; 1 for a name it leaves as it is.
double FontGrowth(Display* display, const std::string& name);

// How text in a font is drawn here.
struct TextFontC {
    std::string name;             // a core font's, or a scalable one's XLFD with its pixel size
    XftFont* scalable = nullptr;  // null for a core font
};

// A name in points: the bitmap font listed at just the pixels the points
// give here; else, when fontconfig has the name's family as a scalable
// font (the fixed family's is the fixed-width one), that font at those
// pixels; else the nearest bitmap font, as SizedFontName gives it.
// Anything else as it is, a core font's name.
TextFontC SizedTextFont(Display* display, const std::string& name);

// The scalable font fontconfig has for an XLFD name with a pixel size, of
// the name's family (the fixed family as the fixed-width one), weight,
// slant and spacing; null when the name is no such XLFD or fontconfig has
// no font of that family.  Opened once and kept for as long as the program
// runs.
XftFont* ScalableFont(Display* display, const std::string& name);

// The fontconfig pattern of what an XLFD's fields ask for (as ScalableFont
// takes them) at pixels; the caller destroys it.  Empty fields ask for the
// pixels alone, fontconfig filling in its defaults.
FcPattern* XlfdPattern(const std::vector<std::string>& fields, double pixels);

#endif
