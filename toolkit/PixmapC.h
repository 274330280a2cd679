// X pixmaps made from an image description, for drawing icons: an image
// file (Motif's image cache first, then the installed program's own
// pictures, then an XPM file on the "bitmaps" search path), built-in XBM
// data or built-in XPM data.  File and bitmap
// images come as two pixmaps in two colour pairs, the normal and the
// selected look of an icon; an XPM image is one pixmap, used for both, and
// its shape mask.  A failed load leaves the pixmap 0 without a message.
//
// Not copyable: two copies would free the same pixmaps.  The caches hold
// pointers to the one object per image.
#ifndef QRV_TOOLKIT_PIXMAPC_H
#define QRV_TOOLKIT_PIXMAPC_H

#include "foundation/XpmDataT.h"
#include "toolkit/XbmDataC.h"

#include <X11/Intrinsic.h>

class PixmapC {
public:
    PixmapC() = default;
    // A colormap of 0 is the application shell's.  The drawable fixes the
    // screen and depth of the pixmaps made.
    PixmapC(const char* file, Pixel fg, Pixel bg, Pixel fg2, Pixel bg2, Screen* screen,
            Drawable drawable, Colormap colormap = 0);
    PixmapC(const XbmDataC* data, Pixel fg, Pixel bg, Pixel fg2, Pixel bg2, Screen* screen,
            Drawable drawable);
    PixmapC(XpmDataT xpm, Drawable drawable, Colormap colormap = 0);
    PixmapC(const PixmapC&) = delete;
    PixmapC& operator=(const PixmapC&) = delete;
    ~PixmapC() { Clear(); }

    void Set(const char* file, Pixel fg, Pixel bg, Pixel fg2, Pixel bg2, Screen* screen,
             Drawable drawable, Colormap colormap = 0);
    void SetBitmapData(const XbmDataC* data, Pixel fg, Pixel bg, Pixel fg2, Pixel bg2,
                       Screen* screen, Drawable drawable);
    void SetXpmData(XpmDataT xpm, Drawable drawable, Colormap colormap = 0);
    // Frees the pixmaps while the display is open, then clears every field.
    void Clear();

    Pixmap Reg() const { return reg; }
    Pixmap Inv() const { return inv; }
    Pixmap Mask() const { return mask; }
    unsigned Width() const { return wd; }
    unsigned Height() const { return ht; }
    unsigned Depth() const { return depth; }
    Screen* ScreenOf() const { return screen; }
    bool FromMotifCache() const { return fromMotif; }

private:
    Pixmap reg = 0;
    Pixmap inv = 0;
    Pixmap mask = 0;
    unsigned wd = 0;
    unsigned ht = 0;
    unsigned depth = 0;
    Screen* screen = nullptr;
    bool fromMotif = false;

    void ReadXpmFile(const char* file, Drawable drawable, Colormap colormap);
    void AskGeometry(bool withDepth);
};

#endif
