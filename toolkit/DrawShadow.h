// A shadow frame drawn with plain X lines, for widgets that draw their own
// borders: the widget set's four shadow types (etched in 5, etched out 6,
// in 7, out 8) inside the rectangle x, y, width, height.
#ifndef QRV_TOOLKIT_DRAWSHADOW_H
#define QRV_TOOLKIT_DRAWSHADOW_H

#include <X11/Intrinsic.h>

// Draws with gc, whose foreground it changes.  Any other shadow type, and
// a thickness of 0, draw nothing.
void DrawShadow(Display* display, Drawable drawable, GC gc, Pixel topPixel, Pixel bottomPixel,
                int x, int y, int width, int height, int thickness, unsigned char shadowType);

#endif
