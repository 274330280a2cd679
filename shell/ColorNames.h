// The colour-name table, read once from the X colour database file named by
// the resource "rgbFilePath", and the conversions between pixels, colour
// values and names that use it.  While the file cannot be read, names are
// looked up through the X server instead.
#ifndef QRV_SHELL_COLORNAMES_H
#define QRV_SHELL_COLORNAMES_H

#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

struct ColorNameT {
    StringC name;                     // lower-cased; empty for a line that held no colour
    unsigned short red, green, blue;  // 16-bit values
};

// Loads the table from the widget's "rgbFilePath" file unless it is loaded;
// without that resource, from "/usr/lib/X11/rgb.txt", "/etc/X11/rgb.txt" or
// "/usr/share/X11/rgb.txt", the first that opens.  A file that cannot be
// opened leaves the table unloaded, to be tried again by the next call.
void LoadColorNames(Widget w);

// The first name in the table with exactly the pixel's colour, otherwise
// "#rrrrggggbbbb"; empty when the pixel cannot be converted to a colour.
StringC PixelToColorName(Widget w, Pixel pixel);
StringC RGBToColorName(Widget w, unsigned short red, unsigned short green, unsigned short blue);

// Converts a colour name for the widget's colormap.  A "#" name must be 4,
// 7, 10 or 13 bytes long; another name must be in the table (any letter
// case) while the table is loaded.  Returns false and leaves pixel alone
// when the name is refused or does not convert.
bool ColorNameToPixel(Widget w, const char* name, Pixel* pixel);

// The table (null before it is loaded) and its number of entries.
const ColorNameT* GetColorNames(int* count);

#endif
