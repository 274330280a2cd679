// The icon's picture: the filled inner box, its shadow, then frame, image
// and label from left to right, each centred in the box's height.
#include "windows/MimeIconC.h"

#include "richtext/MimeRichTextC.h"
#include "toolkit/DrawShadow.h"

#include <algorithm>

// Paints the icon from scratch onto the rich text's drawable, giving up when there is no drawable
// or gc. Draw carries a running x past the frame and the image, so a picture without a registered
// pixmap takes no room. Everything shares one gc, which DrawPixmap leaves unclipped for whatever
// is drawn next.
void MimeIconC::Draw()
{
    LoadPixmap();
    Drawable d = richText->GetDrawable();
    if (!d || !gc)
        return;
    Display* display = XtDisplay(richText->TextArea());
    int x1 = left + marginWidth, y1 = top + marginHeight;
    int w1 = width - 2 * marginWidth, h1 = height - 2 * marginHeight;
    XSetForeground(display, gc, background);
    // X takes unsigned sizes: a width of 6 with margins of 4 gives -2, which unclamped would
    // become a huge rectangle.
    XFillRectangle(display, d, gc, x1, y1, static_cast<unsigned>(std::max(w1, 0)),
                   static_cast<unsigned>(std::max(h1, 0)));
    if (shadowThickness > 0) {
        // Selected, an outward shadow looks pressed in.
        Pixel topPixel = selected ? bottomShadowColor : topShadowColor;
        Pixel bottomPixel = selected ? topShadowColor : bottomShadowColor;
        DrawShadow(display, d, gc, topPixel, bottomPixel, x1, y1, w1, h1, shadowThickness,
                   shadowType);
    }
    int cx = x1 + shadowThickness + marginWidth;
    if (currentFrame && currentFrame->Reg()) {
        DrawPixmap(d, *currentFrame, cx, y1, h1);
        cx += static_cast<int>(currentFrame->Width()) + labelOffset;
    }
    if (image && image->Reg()) {
        DrawPixmap(d, *image, cx, y1, h1);
        cx += static_cast<int>(image->Width()) + labelOffset;
    }
    DrawLabel(d, cx, y1, h1);
}

void MimeIconC::DrawPixmap(Drawable d, const PixmapC& pixmap, int x, int innerY, int innerHeight)
{
    Display* display = XtDisplay(richText->TextArea());
    // A picture 20 high in a box 32 high starts 6 below innerY; one taller than the box starts
    // above it.
    int y = innerY + (innerHeight - static_cast<int>(pixmap.Height())) / 2;
    if (pixmap.Mask()) {
        XSetClipMask(display, gc, pixmap.Mask());
        XSetClipOrigin(display, gc, x, y);
    }
    XCopyArea(display, pixmap.Reg(), d, gc, 0, 0, pixmap.Width(), pixmap.Height(), x, y);
    XSetClipMask(display, gc, None);
    XSetClipOrigin(display, gc, 0, 0);
}
