// Character widths of a font, looked up from a table made once per font,
// for the layout's incremental measuring and the drawing of long pieces.
// The widths add up to XTextWidth's for the same bytes.
#ifndef QRV_RICHTEXT_TEXTMEASURE_H
#define QRV_RICHTEXT_TEXTMEASURE_H

#include <X11/Xlib.h>

#include <cstddef>

class TextMeasureC {
public:
    explicit TextMeasureC(XFontStruct* font);
    int Width(unsigned char c) const { return widths[c]; }
    long Width(const char* s, size_t n) const;

private:
    int widths[256];
};

// The table of a font (made on first use; fonts are told apart by their
// structure and id).
const TextMeasureC& MeasureOf(XFontStruct* font);

#endif
