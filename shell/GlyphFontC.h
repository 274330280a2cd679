// A core X font made able to show any UTF-8 text.  Characters the font
// holds are drawn with it as they always were (8-bit drawing for a Latin-1
// font); any other character is drawn 16 bits wide from the ISO 10646
// fonts that complete it: the same family, weight, slant and size, then
// the fixed font nearest in size in that weight and slant, then in medium,
// then the Japanese and the Korean fixed fonts.  A character none of them
// holds is one replacement mark (U+FFFD, or "?" where no font has that).
// The completing fonts are looked for and loaded on first need.
#ifndef QRV_SHELL_GLYPHFONTC_H
#define QRV_SHELL_GLYPHFONTC_H

#include "foundation/CharSpanC.h"

#include <X11/Xlib.h>

#include <string>
#include <unordered_map>
#include <vector>

class GlyphFontC {
public:
    // The glyph set of font on display, made on first use and kept for as
    // long as the program runs (fonts are told apart by structure and id).
    static GlyphFontC& Of(Display* display, XFontStruct* font);

    GlyphFontC(Display* display, XFontStruct* font);
    ~GlyphFontC();
    GlyphFontC(const GlyphFontC&) = delete;
    GlyphFontC& operator=(const GlyphFontC&) = delete;

    // The width of one character, and of UTF-8 text, in pixels.
    int CharWidth(unsigned code);
    int Width(const CharSpanC& utf8);

    // Draws UTF-8 text with its baseline at y.  The gc's font is the base
    // font again afterwards whenever another one was needed.
    void Draw(Drawable drawable, GC gc, int x, int y, const CharSpanC& utf8);

private:
    struct SourceC {
        std::vector<std::string> patterns;  // tried in order; the first match wins
        bool sameSize = false;              // only a size within a pixel will do
        XFontStruct* font = nullptr;
        bool wide = false;                  // 16-bit (ISO 10646) drawing
        bool tried = false;
    };
    struct GlyphC {
        int source;
        unsigned code;  // the code drawn in that source
    };

    GlyphC Resolve(unsigned code);
    int FindSource(unsigned code);
    bool SourceHolds(SourceC& source, unsigned code);
    void Load(SourceC& source);
    void AddSources(const std::vector<std::string>& fields);

    Display* display;
    XFontStruct* base;
    int pixelSize = 13;
    bool baseIsLatin1 = true;
    std::vector<SourceC> sources;  // [0] is the base font
    std::unordered_map<unsigned, GlyphC> resolved;
    // Widths of the ASCII characters, -1 until first asked: lists measure
    // every text of every row, nearly all of it ASCII.
    int asciiWidths[0x80];
};

#endif
