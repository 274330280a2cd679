/*
 * Loads an icon's picture from a file or from built-in data and holds the X pixmaps until they are
 * replaced or the object goes. Each loader calls Clear first, then fills reg, inv and, for XPM
 * images, mask, and asks the server for the size. Pixmaps from Motif's cache are released
 * differently from those made directly, so fromMotif has to be set together with them.
 */
#include "toolkit/PixmapC.h"

#include "shell/OwnFiles.h"
#include "shell/VekAppC.h"

#include <X11/xpm.h>
#include <Xm/Xm.h>

#include <cstdlib>

namespace {

Display* TheDisplay()
{
    return vekApp ? vekApp->display : nullptr;
}

bool DisplayUsable()
{
    return vekApp && vekApp->displayOpen;
}

Colormap ColormapOr(Colormap given)
{
    // A colormap of 0 can still come back when there is no application shell to ask.
    if (given || !vekApp || !vekApp->AppShell())
        return given;
    Colormap shellMap = 0;
    XtVaGetValues(vekApp->AppShell(), XmNcolormap, &shellMap, nullptr);
    return shellMap;
}

}  // namespace

PixmapC::PixmapC(const char* file, Pixel fg, Pixel bg, Pixel fg2, Pixel bg2, Screen* scr,
                 Drawable drawable, Colormap colormap)
{
    Set(file, fg, bg, fg2, bg2, scr, drawable, colormap);
}

PixmapC::PixmapC(const XbmDataC* data, Pixel fg, Pixel bg, Pixel fg2, Pixel bg2, Screen* scr,
                 Drawable drawable)
{
    SetBitmapData(data, fg, bg, fg2, bg2, scr, drawable);
}

PixmapC::PixmapC(XpmDataT xpm, Drawable drawable, Colormap colormap)
{
    SetXpmData(xpm, drawable, colormap);
}

void PixmapC::Set(const char* file, Pixel fg, Pixel bg, Pixel fg2, Pixel bg2, Screen* scr,
                  Drawable drawable, Colormap colormap)
{
    Clear();
    screen = scr;
    if (!file || !scr)
        return;
    reg = XmGetPixmap(scr, const_cast<char*>(file), fg, bg);
    // Not on the widget set's path: the installed program's own pictures.
    StringC own;
    // The string is declared outside this block because file may point into its data, which the
    // calls further down still use.
    if (reg == XmUNSPECIFIED_PIXMAP) {
        own = FindOwnFile(DisplayOfScreen(scr), "bitmaps", file);
        if (own.length) {
            file = own.data;
            reg = XmGetPixmap(scr, const_cast<char*>(file), fg, bg);
        }
    }
    if (reg == XmUNSPECIFIED_PIXMAP) {
        // XmUNSPECIFIED_PIXMAP is not 0, so leaving it in reg would make a failed load look like a
        // real pixmap here and in Clear.
        reg = 0;
        ReadXpmFile(file, drawable, colormap);
        inv = reg;
    } else {
        inv = XmGetPixmap(scr, const_cast<char*>(file), fg2, bg2);
        // With the second colour pair missing, both looks share one pixmap, which Clear then
        // releases once.
        if (inv == XmUNSPECIFIED_PIXMAP)
            inv = reg;
        fromMotif = true;
    }
    if (reg)
        AskGeometry(true);
}

// Not in Motif's cache: an XPM file found through the "bitmaps" path (the
// user's XBMLANGPATH or the Toolkit's default), else the name as given.
void PixmapC::ReadXpmFile(const char* file, Drawable drawable, Colormap colormap)
{
    Display* display = TheDisplay();
    if (!display)
        return;
    SubstitutionRec name = {'B', const_cast<char*>(file)};
    char* found = XtResolvePathname(display, "bitmaps", nullptr, nullptr,
                                    std::getenv("XBMLANGPATH"), &name, 1, nullptr);
    XpmAttributes attributes = {};
    // The mask tells the Xpm library which fields of the structure are filled in; the others are
    // ignored.
    attributes.valuemask = XpmColormap;
    attributes.colormap = ColormapOr(colormap);
    Pixmap image = 0, shape = 0;
    if (XpmReadFileToPixmap(display, drawable, found ? found : const_cast<char*>(file), &image,
                            &shape, &attributes) == XpmSuccess) {
        reg = image;
        mask = shape;
    } else {
        // A failed read may still have made one of the two, and since neither reaches a member,
        // Clear could not free it.
        if (image)
            XFreePixmap(display, image);
        if (shape)
            XFreePixmap(display, shape);
    }
    XpmFreeAttributes(&attributes);
    // XtFree accepts null, so a name that was not resolved needs no test.
    XtFree(found);
}

void PixmapC::SetBitmapData(const XbmDataC* data, Pixel fg, Pixel bg, Pixel fg2, Pixel bg2,
                            Screen* scr, Drawable drawable)
{
    Clear();
    screen = scr;
    Display* display = TheDisplay();
    if (!data || !data->bits || !scr || !display)
        return;
    char* bits = reinterpret_cast<char*>(const_cast<unsigned char*>(data->bits));
    unsigned width = static_cast<unsigned>(data->width);
    unsigned height = static_cast<unsigned>(data->height);
    unsigned rootDepth = static_cast<unsigned>(DefaultDepthOfScreen(scr));
    reg = XCreatePixmapFromBitmapData(display, drawable, bits, width, height, fg, bg, rootDepth);
    inv = XCreatePixmapFromBitmapData(display, drawable, bits, width, height, fg2, bg2, rootDepth);
    // Only the size is taken here; depth stays at the 0 that Clear gave it.
    AskGeometry(false);
}

void PixmapC::SetXpmData(XpmDataT xpm, Drawable drawable, Colormap colormap)
{
    Clear();
    Display* display = TheDisplay();
    if (!xpm || !display)
        return;
    XpmAttributes attributes = {};
    attributes.valuemask = XpmColormap;
    attributes.colormap = ColormapOr(colormap);
    Pixmap image = 0, shape = 0;
    if (XpmCreatePixmapFromData(display, drawable, const_cast<char**>(xpm), &image, &shape,
                                &attributes) == XpmSuccess) {
        // An XPM image carries its own colours, so one pixmap serves both looks. The screen member
        // stays null, which Clear can bear because it frees these pixmaps through the display.
        reg = inv = image;
        mask = shape;
        AskGeometry(true);
    } else {
        if (image)
            XFreePixmap(display, image);
        if (shape)
            XFreePixmap(display, shape);
    }
    XpmFreeAttributes(&attributes);
}

void PixmapC::AskGeometry(bool withDepth)
{
    // XGetGeometry fills all its results, so the unwanted ones need somewhere to go.
    Window root;
    int x, y;
    unsigned border, serverDepth;
    if (XGetGeometry(TheDisplay(), reg, &root, &x, &y, &wd, &ht, &border, &serverDepth) &&
        withDepth)
        depth = serverDepth;
}

void PixmapC::Clear()
{
    // Once the display is closed the pixmaps can no longer be freed, and the fields are merely
    // reset.
    if (DisplayUsable()) {
        Display* display = TheDisplay();
        if (fromMotif) {
            if (reg)
                XmDestroyPixmap(screen, reg);
            // The two may be the same pixmap, which must not be released twice.
            if (inv && inv != reg)
                XmDestroyPixmap(screen, inv);
        } else {
            if (reg)
                XFreePixmap(display, reg);
            if (inv && inv != reg)
                XFreePixmap(display, inv);
        }
        if (mask)
            XFreePixmap(display, mask);
    }
    // Zeroed fields make a second Clear harmless, such as the destructor's after an explicit one.
    reg = inv = mask = 0;
    wd = ht = depth = 0;
    screen = nullptr;
    fromMotif = false;
}
