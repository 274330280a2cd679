// A core X font made able to show any UTF-8 text.  Characters the font
// holds are drawn with it as they always were (8-bit drawing for a Latin-1
// font); any other character is drawn 16 bits wide from the ISO 10646
// fonts that complete it, each at the base font's pixel size or the
// nearest below it: the same family, weight and slant, then the fixed
// font in that weight and slant, then in medium, then the nearer of the
// Chinese and the Japanese bitmap fonts, then each of them, then the
// Korean one, then the next smaller fixed font;
// a character none of these holds may come from a fixed or CJK font up to
// two pixels larger.  A character no font holds is one replacement mark
// (U+FFFD, or "?" where no font has that), except the invisible joiners
// and selectors of emoji sequences, which take no room.  The completing
// fonts are looked for and loaded on first need.
#ifndef QRV_SHELL_GLYPHFONTC_H
#define QRV_SHELL_GLYPHFONTC_H

#include "foundation/CharSpanC.h"

#include <X11/Xlib.h>

#include <string>
#include <unordered_map>
#include <vector>

// XDrawString for text of any length: it goes out in pieces a request can
// hold, and what lies beyond the 32,767 pixels the protocol can place is
// not sent.  Returns the x after the text.
int DrawCoreText(Display* display, Drawable drawable, GC gc, XFontStruct* font, int x, int y,
                 const char* text, int length);

class GlyphFontC {
public:
    // The glyph set of font on display, made on first use and kept for as
    // long as the program runs (fonts are told apart by structure and id).
    static GlyphFontC& Of(Display* display, XFontStruct* font);

    GlyphFontC(Display* display, XFontStruct* font);
    ~GlyphFontC();
    // Joiners, variation selectors, emoji modifiers and tags: they shape
    // the character before them, which stands as one mark where no font
    // has it.
    static bool TakesNoRoom(unsigned code);
    GlyphFontC(const GlyphFontC&) = delete;
    GlyphFontC& operator=(const GlyphFontC&) = delete;

    // The width of one character, and of UTF-8 text, in pixels.
    int CharWidth(unsigned code);
    int Width(const CharSpanC& utf8);
    // The metrics of the glyph that draws code; null for a character that
    // takes no room.
    const XCharStruct* Glyph(unsigned code);

    // Draws UTF-8 text with its baseline at y.  The gc's font is the base
    // font again afterwards whenever another one was needed.
    void Draw(Drawable drawable, GC gc, int x, int y, const CharSpanC& utf8);

private:
    struct SourceC {
        std::vector<std::string> patterns;  // the font nearest in size of any of them
        int lowest = 0, highest = 0;        // the sizes it may have, from the base's
        std::string name{};  // the font loaded, empty when none
        XFontStruct* font = nullptr;
        bool wide = false;  // 16-bit (ISO 10646) drawing
        bool tried = false;
    };
    static constexpr int invisible = -2;
    struct GlyphC {
        int source;     // or invisible: nothing is drawn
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
