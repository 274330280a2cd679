// A font made able to show any UTF-8 text: a core X font, or a scalable
// one drawn through Xft.  Characters the font holds are drawn with it as
// they always were (8-bit drawing for a Latin-1 core font); any other
// character comes from the fonts that complete it.  A core font is
// completed first by ISO 10646 core fonts drawn 16 bits wide, each at the
// base font's pixel size or the nearest below it: the same family, weight
// and slant, then the fixed font in that weight and slant, then in medium,
// then the next smaller fixed font; a character none of these holds may
// come from a fixed font up to two pixels larger.  Any font, last, by the
// scalable font fontconfig finds for the character (a colour one for
// emoji), at the size where its capitals stand as tall as the base's, or,
// for a font without them, where its line is the base's: so Chinese in a
// line of Latin text takes the size of the text around it.  A character
// no font holds is one replacement mark (U+FFFD, or "?" where no font has
// that), except the invisible joiners and selectors of emoji sequences,
// which take no room.  The completing fonts are looked for and loaded on
// first need.
#ifndef QRV_SHELL_GLYPHFONTC_H
#define QRV_SHELL_GLYPHFONTC_H

#include "foundation/CharSpanC.h"

#include <X11/Xft/Xft.h>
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
    // The glyph set of font on display, made on first use and kept until
    // the display is forgotten (core fonts are told apart by structure and
    // id; a scalable font must stay open as long).
    static GlyphFontC& Of(Display* display, XFontStruct* font);
    static GlyphFontC& Of(Display* display, XftFont* font);
    // Lets the glyph sets of display go, with the fonts they opened: called
    // before the display closes, since their fonts cannot be freed after.
    static void ForgetDisplay(Display* display);

    GlyphFontC(Display* display, XFontStruct* font);
    GlyphFontC(Display* display, XftFont* font);
    ~GlyphFontC();
    // Joiners, variation selectors, emoji modifiers and tags: they shape
    // the character before them, which stands as one mark where no font
    // has it.
    static bool TakesNoRoom(unsigned code);
    GlyphFontC(const GlyphFontC&) = delete;
    GlyphFontC& operator=(const GlyphFontC&) = delete;

    // The base font's line above and below the baseline.
    int Ascent() const { return ascent; }
    int Descent() const { return descent; }

    // The width of one character, and of UTF-8 text, in pixels.
    int CharWidth(unsigned code);
    int Width(const CharSpanC& utf8);
    // The metrics of the glyph that draws code; null for a character that
    // takes no room.
    const XCharStruct* Glyph(unsigned code);
    // The name of the font that draws code: a core font's name, a
    // scalable font's family; empty for a character that takes no room
    // and one that no font holds.
    std::string FontOf(unsigned code);

    // Draws UTF-8 text with its baseline at y, in the gc's foreground, and
    // within clip when one is given.  The gc's font is the base font again
    // afterwards whenever another one was needed.  Glyphs of scalable
    // fonts are drawn only with a copying gc: Xft cannot combine them
    // otherwise, and a ghost drawn twice must leave nothing behind.
    void Draw(Drawable drawable, GC gc, int x, int y, const CharSpanC& utf8,
              const XRectangle* clip = nullptr);

private:
    struct SourceC {
        std::vector<std::string> patterns;  // the font nearest in size of any of them
        int lowest = 0, highest = 0;        // the sizes it may have, from the base's
        std::string name{};  // the font loaded, empty when none
        XFontStruct* font = nullptr;
        XftFont* scalable = nullptr;
        bool colour = false;  // a scalable font of coloured glyphs
        bool wide = false;    // 16-bit (ISO 10646) drawing
        bool tried = false;
    };
    static constexpr int invisible = -2;
    struct GlyphC {
        int source;       // or invisible: nothing is drawn
        unsigned code;    // the code drawn in that source
        XCharStruct box;  // its metrics, for a scalable source
    };

    GlyphC Resolve(unsigned code);
    int FindSource(unsigned code);
    int HeldBy(unsigned code, bool colourOnly);
    int AddScalable(unsigned code, bool colour);
    XftFont* OpenScalable(unsigned code, bool colour);
    XftFont* MatchScalable(unsigned code, bool colour, double pixels);
    double MatchingSize(XftFont* font);
    bool SourceHolds(SourceC& source, unsigned code);
    void Load(SourceC& source);
    void AddSources(const std::vector<std::string>& fields);
    XftDraw* DrawOn(Drawable drawable, GC gc, const XRectangle* clip, XftColor* color);

    Display* display;
    XFontStruct* base = nullptr;  // the core base, else null
    int pixelSize = 13;
    int ascent = 0, descent = 0;
    int capHeight = 0;  // of the base's H
    bool baseIsLatin1 = true;
    FcPattern* pattern = nullptr;  // what fontconfig is asked for, with a character added
    std::vector<SourceC> sources;  // [0] is the base font, the scalable ones come last
    std::unordered_map<unsigned, GlyphC> resolved;
    XftDraw* draw = nullptr;
    // Widths of the ASCII characters, -1 until first asked: lists measure
    // every text of every row, nearly all of it ASCII.
    int asciiWidths[0x80];
};

#endif
