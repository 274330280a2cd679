/*
 * Writes the window properties by which the desktop recognises the program's main window.
 * MarkApplicationWindow realizes the shell first, then sets class, command, process number and
 * icon in turn. The icon is read back from the server as images, and its pixels are turned into
 * colours through the shell's colormap.
 */
#include "shell/AppWindowProperties.h"

#include "shell/VekAppC.h"
#include "shell/XtText.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <map>
#include <unistd.h>
#include <vector>

namespace {

void SetCardinals(Widget shell, const char* name, const std::vector<long>& values)
{
    Display* display = XtDisplay(shell);
    Atom property = XInternAtom(display, name, False);
    // For format 32 Xlib reads an array of long, even where long has 64 bits; that is why the
    // values are kept as long.
    XChangeProperty(display, XtWindow(shell), property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

// The pixel's colour as 0xRRGGBB, looked up once per pixel value.
class ColourReader {
public:
    ColourReader(Display* display, Colormap colormap) : display(display), colormap(colormap) {}

    unsigned long Rgb(unsigned long pixel)
    {
        // XQueryColor waits for the server's answer, too slow to repeat for each pixel of an icon
        // with few colours.
        auto known = seen.find(pixel);
        if (known != seen.end())
            return known->second;
        XColor colour = {};
        colour.pixel = pixel;
        XQueryColor(display, colormap, &colour);
        // X gives 16 bits per channel and the upper 8 are kept: red 0xffff, green 0x8000 and blue
        // 0 become 0xff8000.
        unsigned long rgb = (static_cast<unsigned long>(colour.red >> 8) << 16) |
                            (static_cast<unsigned long>(colour.green >> 8) << 8) |
                            (colour.blue >> 8);
        seen[pixel] = rgb;
        return rgb;
    }

private:
    Display* display;
    Colormap colormap;
    std::map<unsigned long, unsigned long> seen;
};

// Width, height, then each pixel as 0xAARRGGBB, row by row; empty when the
// picture cannot be read.
std::vector<long> IconCardinals(Widget shell, Pixmap picture, Pixmap mask)
{
    Display* display = XtDisplay(shell);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!picture ||
        !XGetGeometry(display, picture, &root, &x, &y, &width, &height, &border, &depth))
        return {};
    XImage* image = XGetImage(display, picture, 0, 0, width, height, AllPlanes, ZPixmap);
    // Plane mask 1 reads the single bit plane of the mask. The mask must be at least as large as
    // the picture, as the server refuses an area that reaches outside a pixmap.
    XImage* shape = mask ? XGetImage(display, mask, 0, 0, width, height, 1, XYPixmap) : nullptr;
    std::vector<long> cardinals;
    if (image) {
        Colormap colormap = 0;
        XtVaGetValues(shell, XtNcolormap, &colormap, nullptr);
        ColourReader colours(display, colormap);
        cardinals = {static_cast<long>(width), static_cast<long>(height)};
        for (unsigned row = 0; row < height; row++) {
            for (unsigned column = 0; column < width; column++) {
                // Without a mask the whole picture is opaque; with one, a 0 bit gives alpha 0 and
                // leaves the colour in place.
                bool opaque = !shape || XGetPixel(shape, column, row);
                unsigned long alpha = opaque ? 0xff000000UL : 0;
                cardinals.push_back(
                    static_cast<long>(alpha | colours.Rgb(XGetPixel(image, column, row))));
            }
        }
        XDestroyImage(image);
    }
    if (shape)
        XDestroyImage(shape);
    return cardinals;
}

}  // namespace

void MarkApplicationWindow(Widget shell, Pixmap picture, Pixmap mask)
{
    if (!vekApp || !vekApp->displayOpen)
        return;
    // The properties belong to a window, which does not exist before the shell is realized.
    XtRealizeWidget(shell);
    Display* display = XtDisplay(shell);
    Window window = XtWindow(shell);
    if (!vekApp->resourceName.Equals(vekApp->name)) {
        XClassHint hint = {XtText(vekApp->resourceName.data), XtText(vekApp->className.data)};
        XSetClassHint(display, window, &hint);
    }
    vekApp->SetCommandProperty(window);
    SetCardinals(shell, "_NET_WM_PID", {static_cast<long>(getpid())});
    std::vector<long> icon = IconCardinals(shell, picture, mask);
    if (!icon.empty())
        SetCardinals(shell, "_NET_WM_ICON", icon);
}
