// A font named by an XLFD name, split into its twelve name parts, with the
// properties drawing needs and its variants (bigger, smaller, bold, not
// bold, italic, not italic, another character set), found on demand by
// trying fixed sequences of name patterns with the font server's listing
// and cached.  A font for which no variant is found stands for it itself.
//
// Fonts are listed and loaded through the installed RichFontServerC.  A
// name the server does not list is reported to the user and replaced by
// the display's default font.  Where no bitmap font has the size a name in
// points asks for, the font is a scalable one drawn through Xft
// (shell/FontSizes.h): its variants are then the scalable fonts of the
// same family, a size a fifth bigger or smaller, bold, italic and their
// opposites, and it stands for every character set, whose characters it
// draws through its glyph set.  A character set that cannot be found is
// reported when the user chose it; one that a message asked for is only
// traced, so a message cannot raise a dialog per font and name.
#ifndef QRV_RICHTEXT_RICHFONTC_H
#define QRV_RICHTEXT_RICHFONTC_H

#include "foundation/IntListC.h"
#include "foundation/PtrListC.h"
#include "foundation/StringListC.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

enum class FontOrigin { User, Message };

// Whether a font may be a scalable one: not for the core font lists of
// Motif's widgets and the item views, which draw only core fonts.
enum class Scalable { Allowed, Never };

class RichFontC {
public:
    enum Part {
        Foundry,
        Family,
        Weight,
        Slant,
        SetWidth,
        AddStyle,
        PixelSize,
        PointSize,
        Resolution,
        Spacing,
        AverageWidth,
        CharsetPart,
        PartCount
    };

    StringC name;  // lower case; empty when nothing matched
    CharSpanC parts[PartCount];
    int pixelSize = 0;
    int pointSize = 0;
    int normalSpace = 0;
    int endSpace = 0;
    int superscriptX = 0;
    int superscriptY = 0;
    int subscriptX = 0;
    int subscriptY = 0;
    int underlinePosition = -1;
    int underlineThickness = 1;
    XFontStruct* font = nullptr;  // the loaded font, else the default font; null when scalable
    Font fid = 0;
    XftFont* scalable = nullptr;  // the scalable font, not freed by this
    bool loaded = false;

    explicit RichFontC(Scalable scalable = Scalable::Allowed);
    explicit RichFontC(const char* fontName, Scalable scalable = Scalable::Allowed);
    // Variants are owned: a copy would free them twice.
    RichFontC(const RichFontC&) = delete;
    RichFontC& operator=(const RichFontC&) = delete;
    ~RichFontC();

    // Releases everything and loads the font by name.
    void SetName(const char* fontName);

    // The variants; never null (the font itself when none exists).
    RichFontC* Bigger();
    RichFontC* Smaller();
    RichFontC* Bold();
    RichFontC* NonBold();
    RichFontC* Italic();
    RichFontC* NonItalic();
    RichFontC* Charset(const StringC& charset, FontOrigin origin = FontOrigin::User);

    bool IsBold() const;
    bool IsItalic() const;
    bool IsFixed() const;

    // The line above and below the baseline, and the advances of the
    // widest and the narrowest character (of M and i for a scalable
    // font); 0 without a font.
    int Ascent() const;
    int Descent() const;
    int MaxWidth() const;
    int MinWidth() const;

    // Asks for one name matching pattern; on a match the pattern becomes it.
    bool TryName(StringC& pattern);
    // Ask for up to 100 names and accept the first of greater (smaller)
    // point size, else of greater (smaller) pixel size.  Scalable names
    // (a size of 0) are never accepted.
    bool TryBigger(StringC& pattern);
    bool TrySmaller(StringC& pattern);

    // The patterns each search tries, in order.
    StringListC SizePatterns() const;
    StringListC BoldPatterns() const;
    StringListC NonBoldPatterns() const;
    StringListC ItalicPatterns() const;
    StringListC NonItalicPatterns() const;
    StringListC CharsetPatterns(const StringC& charset) const;

private:
    enum class Variant { Bigger, Smaller, Bold, NonBold, Italic, NonItalic, Count };

    Scalable mayScale;
    RichFontC* variants[static_cast<int>(Variant::Count)] = {};
    bool owned[static_cast<int>(Variant::Count)] = {};
    StringListC charsetNames;
    PtrListC charsetFonts;
    IntListC charsetOwned;

    void Release();
    void SplitName();
    void ReadProperties();
    void TakeScalable(XftFont* font);
    RichFontC* ScalableVariant(Variant v);
    int Advance(unsigned code) const;
    StringC Pattern(unsigned starred, int replaced = -1, const char* word = nullptr) const;
    StringListC StylePatterns(int part, const char* const* words, int wordCount) const;
    RichFontC* FindVariant(Variant v);
    bool Accept(Variant v, StringC& pattern);
    bool TrySize(StringC& pattern, bool bigger);
    RichFontC* CharsetMissing(const StringC& charset, FontOrigin origin);
};

#endif
