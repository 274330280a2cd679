// Character widths of a font for the layout's incremental measuring and the
// drawing of long pieces.  Text is UTF-8: ASCII widths come from a table
// made once per font, other characters from the font's glyph set
// (shell/GlyphFontC.h), so they add up to what drawing the text takes.
#ifndef QRV_RICHTEXT_TEXTMEASURE_H
#define QRV_RICHTEXT_TEXTMEASURE_H

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstddef>

class GlyphFontC;
class RichFontC;

class TextMeasureC {
public:
    // A core font, or a scalable one (which needs the display).
    TextMeasureC(Display* display, XFontStruct* font, XftFont* scalable);
    // The width of the character that begins at s[i] (of n bytes); i moves
    // past it.
    int Width(const char* s, size_t n, size_t& i) const;
    long Width(const char* s, size_t n) const;
    // The width of s[0..n) measured while it stays below limit; i ends
    // after the last character measured.
    long WidthBelow(const char* s, size_t n, long limit, size_t& i) const;
    // The glyph set that draws the font's text; null without a display.
    GlyphFontC* Glyphs() const { return glyphs; }

private:
    int widths[128];
    XFontStruct* font;
    GlyphFontC* glyphs = nullptr;
};

// The table of a font (made on first use; fonts are told apart by their
// structure and id, or their scalable font), with the display of the
// installed font server.
const TextMeasureC& MeasureOf(const RichFontC& font);

#endif
