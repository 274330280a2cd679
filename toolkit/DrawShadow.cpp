/*
 * Draws frames from one-pixel lines. DrawShadow selects by type and gets the opposite look by
 * swapping the two colours; the etched types nest two plain frames. The foreground of gc is left
 * at the last colour drawn.
 */
#include "toolkit/DrawShadow.h"

#include <Xm/Xm.h>

// Colour b along the top and left edges, then a along the bottom and
// right; each line of a starts one pixel past the line of b at its depth,
// so b owns the top-right and bottom-left corners.
static void DrawShadowLines(Display* display, Drawable drawable, GC gc, Pixel a, Pixel b, int x,
                            int y, int width, int height, int thickness)
{
    // XDrawLine includes its end points, so x 10 with width 5 ends at 14.
    int right = x + width - 1;
    int bottom = y + height - 1;
    XSetForeground(display, gc, b);
    for (int i = 0; i < thickness; i++) {
        // Each deeper line stops one pixel earlier, which cuts the corners diagonally: with right
        // at 14, the second line ends at 13.
        XDrawLine(display, drawable, gc, x, y + i, right - i, y + i);
        XDrawLine(display, drawable, gc, x + i, y, x + i, bottom - i);
    }
    XSetForeground(display, gc, a);
    for (int i = 0; i < thickness; i++) {
        XDrawLine(display, drawable, gc, x + i + 1, bottom - i, right, bottom - i);
        XDrawLine(display, drawable, gc, right - i, y + i + 1, right - i, bottom);
    }
}

// The inner frame has the colours reversed and takes the odd pixel: thickness 5 gives 2 outside
// and 3 inside, inset by 2. At thickness 1 the outer frame draws nothing.
static void DrawEtchedShadow(Display* display, Drawable drawable, GC gc, Pixel top, Pixel bottom,
                             int x, int y, int width, int height, int thickness)
{
    int half = thickness / 2;
    DrawShadowLines(display, drawable, gc, top, bottom, x, y, width, height, half);
    DrawShadowLines(display, drawable, gc, bottom, top, x + half, y + half, width - 2 * half,
                    height - 2 * half, thickness - half);
}

void DrawShadow(Display* display, Drawable drawable, GC gc, Pixel topPixel, Pixel bottomPixel,
                int x, int y, int width, int height, int thickness, unsigned char shadowType)
{
    switch (shadowType) {
    case XmSHADOW_ETCHED_IN:
        DrawEtchedShadow(display, drawable, gc, topPixel, bottomPixel, x, y, width, height,
                         thickness);
        break;
    case XmSHADOW_ETCHED_OUT:
        DrawEtchedShadow(display, drawable, gc, bottomPixel, topPixel, x, y, width, height,
                         thickness);
        break;
    // The top colour goes to the bottom and right edges here, which makes the area look sunken.
    case XmSHADOW_IN:
        DrawShadowLines(display, drawable, gc, topPixel, bottomPixel, x, y, width, height,
                        thickness);
        break;
    case XmSHADOW_OUT:
        DrawShadowLines(display, drawable, gc, bottomPixel, topPixel, x, y, width, height,
                        thickness);
        break;
    default:
        break;
    }
}
