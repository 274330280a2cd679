/*
 * Loads a font by name, works out the spacing, script and underline measures drawing needs, and
 * finds related fonts by rewriting fields of that name. SetName first releases everything held,
 * then either takes a scalable font from the server or lists, splits and loads a core one. The
 * parts are spans into the name, so the name must be set before it is split. Size and style
 * variants are cached in one slot each, character sets in parallel lists, and a miss caches the
 * font itself. Variants found belong to the font that found them, so pointers to them end with its
 * next SetName or its destruction.
 */
#include "richtext/RichFontC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "richtext/RichFontServerC.h"

#include <X11/Xatom.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned Bit(int part)
{
    return 1u << part;
}

// Starred in each size search: a font of another size may differ in all three fields, so keeping
// one of them would tie the search to the present size.
constexpr unsigned sizeStars = Bit(RichFontC::PixelSize) | Bit(RichFontC::PointSize) |
                               Bit(RichFontC::AverageWidth);
constexpr unsigned swAs = Bit(RichFontC::SetWidth) | Bit(RichFontC::AddStyle);
constexpr unsigned fo = Bit(RichFontC::Foundry);
constexpr unsigned fa = Bit(RichFontC::Family);
constexpr unsigned we = Bit(RichFontC::Weight);
constexpr unsigned sl = Bit(RichFontC::Slant);
constexpr unsigned sp = Bit(RichFontC::Spacing);
constexpr unsigned av = Bit(RichFontC::AverageWidth);
constexpr unsigned re = Bit(RichFontC::Resolution);
constexpr unsigned px = Bit(RichFontC::PixelSize);
constexpr unsigned pt = Bit(RichFontC::PointSize);
// PartCount is 12, so this is 4096 - 1 = 4095: the twelve low bits, one for each part.
constexpr unsigned all = Bit(RichFontC::PartCount) - 1;

// The size searches: fourteen pairs, the second of each with the
// resolution starred too.
const unsigned sizePairs[] = {
    0,
    swAs,
    fo | swAs,
    fo | fa | swAs,
    fo | fa | swAs | sp,
    we | swAs | sp,
    sl | swAs | sp,
    fo | we | swAs | sp,
    fo | sl | swAs | sp,
    fo | fa | we | swAs | sp,
    fo | fa | sl | swAs | sp,
    we | sl | swAs | sp,
    fo | we | sl | swAs | sp,
    fo | fa | we | sl | swAs | sp,
};

// Masks for the weight and slant searches, tried in order. Pixel size and point size are never
// starred together, so one of them always holds the size. Weight, slant, spacing and character set
// are never starred, so of these only the replaced part changes.
const unsigned styleVariations[] = {
    0,
    swAs | av,
    swAs | re | av,
    swAs | px | av,
    swAs | px | re | av,
    swAs | pt | av,
    swAs | pt | re | av,
    fo | fa | av,
    fo | fa | re | av,
    fo | fa | swAs | av,
    fo | fa | swAs | re | av,
    fo | fa | swAs | px | av,
    fo | fa | swAs | px | re | av,
    fo | fa | swAs | pt | av,
    fo | fa | swAs | pt | re | av,
};

// The first five masks keep weight, slant and both sizes. The last five star nearly everything
// else and keep, in turn, slant, weight, point size, pixel size and none of these. With the
// resolution starred too, the last one accepts any font of the wanted character set.
const unsigned charsetPairs[] = {
    0,
    swAs | av,
    swAs | sp | av,
    fo | swAs | sp | av,
    fo | fa | swAs | sp | av,
    all & ~(sl | re | Bit(RichFontC::CharsetPart)),
    all & ~(we | re | Bit(RichFontC::CharsetPart)),
    all & ~(pt | re | Bit(RichFontC::CharsetPart)),
    all & ~(px | re | Bit(RichFontC::CharsetPart)),
    all & ~(re | Bit(RichFontC::CharsetPart)),
};

struct VariantTextsC {
    const char* looking;
    const char* found;
    const char* missing;
};

// Indexed by the Variant value, so the rows must stay in the order of that enum.
const VariantTextsC variantTexts[] = {
    {"Looking for a bigger font for: ", "Creating bigger font: ",
     "I could not find a bigger version of the font: "},
    {"Looking for a smaller font for: ", "Creating smaller font: ",
     "I could not find a smaller version of the font: "},
    {"Looking for a bold font for: ", "Found bold font: ",
     "I could not find a bold version of the font: "},
    {"Looking for a non-bold font for: ", "Found non-bold font: ",
     "I could not find a non-bold version of the font: "},
    {"Looking for an italic font for: ", "Found italic font: ",
     "I could not find an italic version of the font: "},
    {"Looking for a non-italic font for: ", "Found non-italic font: ",
     "I could not find a non-italic version of the font: "},
};

bool IsPart(const CharSpanC& part, const char* word)
{
    return part.Equals(CharSpanC(word));
}

// The decimal value of the field after the nth "-" of a listed name.
int FieldAfterDash(const StringC& listed, int n)
{
    const char* p = listed.data;
    // In "-adobe-courier-medium-r-normal--12-120-75-75-m-70-iso8859-1" the seventh dash stands
    // before 12, the pixel size, and the eighth before 120, the point size. The step ++p moves
    // past the dash just found, and atoi stops at the next one. A name with too few dashes gives
    // 0, which TrySize takes for a scalable name and refuses.
    for (int seen = 0; p && seen < n; ++p) {
        p = static_cast<const char*>(std::memchr(p, '-', listed.data + listed.length - p));
        if (!p)
            return 0;
        if (++seen == n)
            return std::atoi(p + 1);
    }
    return 0;
}

void Trace(const char* text, const StringC& value)
{
    // The data pointer can be null, and printf must not be given null for %s.
    std::printf("%s%s\n", text, value.data ? value.data : "");
}

}  // namespace

RichFontC::RichFontC(Scalable scalable) : mayScale(scalable)
{
    // The three charset lists are read by one common index. Several character sets can lead to the
    // same font, and the ownership flags are just 0 and 1, so both lists must accept repeated
    // values.
    charsetFonts.AllowDuplicates(true);
    charsetOwned.AllowDuplicates(true);
    RichFontServerC* server = CurrentRichFontServer();
    // The default font is only borrowed: loaded stays false, so Release does not free it and the
    // variant searches answer with this font itself.
    font = server ? server->DefaultFont() : nullptr;
    fid = font ? font->fid : 0;
}

RichFontC::RichFontC(const char* fontName, Scalable scalable) : RichFontC(scalable)
{
    SetName(fontName);
}

RichFontC::~RichFontC()
{
    Release();
}

// Returns the object to its freshly constructed state, except for the name, the parts and the
// measures, which SetName replaces afterwards.
void RichFontC::Release()
{
    RichFontServerC* server = CurrentRichFontServer();
    // Only a core font loaded by this object is given back. The default font has loaded false, a
    // scalable font is not owned, and after the display has closed there is nothing to free it on.
    if (loaded && !scalable && server && server->DisplayOpen())
        server->FreeFont(font);
    for (int i = 0; i < static_cast<int>(Variant::Count); ++i) {
        // A slot can be marked as owned and still hold this, when a listed variant failed to load;
        // without the second test the font would delete itself.
        if (owned[i] && variants[i] != this)
            delete variants[i];
        variants[i] = nullptr;
        owned[i] = false;
    }
    for (unsigned i = 0; i < charsetFonts.Size(); ++i) {
        if (*charsetOwned[i])
            delete static_cast<RichFontC*>(*charsetFonts[i]);
    }
    charsetNames.RemoveAll();
    charsetFonts.RemoveAll();
    charsetOwned.RemoveAll();
    loaded = false;
    scalable = nullptr;
    font = server ? server->DefaultFont() : nullptr;
    fid = font ? font->fid : 0;
}

void RichFontC::SetName(const char* fontName)
{
    Release();
    RichFontServerC* server = CurrentRichFontServer();
    TextFontC sized{fontName ? fontName : ""};
    if (server && fontName && mayScale == Scalable::Allowed) {
        // The server may answer with a scalable font or with a changed name. Where scaling is not
        // allowed, only the name is adjusted and the search below stays with core fonts.
        sized = server->TextFont(fontName);
    } else if (server && fontName) {
        StringC core = server->SizedName(fontName);
        sized.name = core.data ? core.data : "";
    }
    name = StringC(sized.name.c_str());
    name.ToLower();
    // The spans point into the text of the former name and must not outlive it; SplitName leaves
    // them alone when the new name has too few fields.
    for (CharSpanC& part : parts)
        part = CharSpanC();
    pixelSize = pointSize = 0;
    // A scalable font is already open, so it is neither listed nor loaded through the core font
    // calls.
    if (sized.scalable) {
        TakeScalable(sized.scalable);
        return;
    }
    if (name.length) {
        StringListC found;
        if (server)
            found = server->ListFonts(name.data, 1);
        if (found.Size() == 0) {
            ReportMessage((StringC("I could not find a font matching the name:\n\n") + name +
                           "\n\nYou may wish to look in your resource files and change any\n"
                           "references to this font.")
                              .data,
                          ERROR_MESSAGE);
            // With an empty name nothing is split or loaded, and the default font set by Release
            // stays in use with loaded false.
            name.Clear();
        } else {
            name = *found[0];
        }
    }
    SplitName();
    // If a listed name fails to load, the default font stays while name and parts still describe
    // the listed one; loaded is what tells the two cases apart.
    XFontStruct* loadedFont = name.length && server ? server->LoadFont(name.data) : nullptr;
    if (loadedFont) {
        font = loadedFont;
        fid = font->fid;
        loaded = true;
    }
    // Runs for the default font as well, so the measures always fit the font that draws.
    ReadProperties();
}

// Sets up this object for an open scalable font. The name must already be in place, because the
// split here supplies the pixel size that the underline is scaled with.
void RichFontC::TakeScalable(XftFont* given)
{
    scalable = given;
    font = nullptr;
    fid = 0;
    loaded = true;
    SplitName();
    int width = scalable->max_advance_width;
    int half = (scalable->ascent + scalable->descent) / 2;
    normalSpace = Advance(' ');
    endSpace = 2 * width;
    superscriptX = subscriptX = 0;
    superscriptY = subscriptY = half;
    // The face's own underline, from its units to pixels below the baseline.
    underlinePosition = -1;
    underlineThickness = 1;
    // Lock and unlock must stay paired; when no face can be locked, the defaults set just above
    // remain.
    if (FT_Face face = XftLockFace(scalable)) {
        if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
            // With a pixel size of 16 and 1024 units per em the scale is 1/64. An underline
            // position of -160 units becomes 2.5, cut to 2 pixels below the baseline, and a
            // thickness of 96 becomes 1.5 + 0.5 = 2. Both are kept at 1 or more, so the line stays
            // visible at small sizes.
            double scale = static_cast<double>(pixelSize) / face->units_per_EM;
            underlinePosition = std::max(1, static_cast<int>(-face->underline_position * scale));
            underlineThickness = std::max(
                1, static_cast<int>(face->underline_thickness * scale + 0.5));
        }
        XftUnlockFace(scalable);
    }
}

int RichFontC::Advance(unsigned code) const
{
    RichFontServerC* server = CurrentRichFontServer();
    Display* display = server ? server->GlyphDisplay() : nullptr;
    if (!display || !scalable)
        return 0;
    FcChar32 c = code;
    XGlyphInfo glyph{};
    XftTextExtents32(display, scalable, &c, 1, &glyph);
    // xOff is how far the pen moves, not the width of the inked shape, so a space has a useful
    // value too.
    return glyph.xOff;
}

int RichFontC::Ascent() const
{
    return scalable ? scalable->ascent : font ? font->ascent : 0;
}

int RichFontC::Descent() const
{
    return scalable ? scalable->descent : font ? font->descent : 0;
}

int RichFontC::MaxWidth() const
{
    return scalable ? Advance('M') : font ? font->max_bounds.width : 0;
}

int RichFontC::MinWidth() const
{
    return scalable ? Advance('i') : font ? font->min_bounds.width : 0;
}

// Cuts the fourteen XLFD fields into twelve parts: the two resolutions form one part, such as
// "75-75", and so do registry and encoding, such as "iso8859-1".
void RichFontC::SplitName()
{
    // A full name has 14 dashes, or 13 without the leading one. A shorter one, such as an alias,
    // leaves the parts empty and the sizes 0.
    if (name.Count('-') < 13)
        return;
    const char* p = name.data + (name.data[0] == '-' ? 1 : 0);
    const char* end = name.data + name.length;
    for (int part = 0; part < PartCount; ++part) {
        int fields = part == Resolution ? 2 : 1;
        const char* stop = p;
        if (part == CharsetPart) {
            stop = end;
        } else {
            for (int f = 0; f < fields; ++f) {
                const char* dash = static_cast<const char*>(std::memchr(stop, '-', end - stop));
                // After the first resolution field the search steps over the dash to take in the
                // second; after the last field of a part it stops on the dash, which then stays
                // out of the span.
                stop = dash ? dash + (f + 1 < fields ? 1 : 0) : end;
            }
        }
        parts[part] = CharSpanC(p, static_cast<unsigned>(stop - p));
        p = stop < end ? stop + 1 : end;
    }
    // A span does not end in a null character, so it is copied to a string before atoi reads it.
    pixelSize = std::atoi(StringC(parts[PixelSize]).data);
    pointSize = std::atoi(StringC(parts[PointSize]).data);
}

// Takes each measure from the font's own properties, or from its bounds and fixed values where a
// property is absent.
void RichFontC::ReadProperties()
{
    if (!font)
        return;
    auto property = [this](Atom atom, long fallback) {
        unsigned long value = 0;
        // Xlib hands the value over as unsigned; going through signed long keeps negative offsets
        // negative.
        return XGetFontProperty(font, atom, &value) ? static_cast<int>(static_cast<long>(value))
                                                    : static_cast<int>(fallback);
    };
    int width = font->max_bounds.width;
    int half = (font->ascent + font->descent) / 2;
    normalSpace = property(XA_NORM_SPACE, width);
    endSpace = property(XA_END_SPACE, 2 * width);
    superscriptX = property(XA_SUPERSCRIPT_X, 0);
    superscriptY = property(XA_SUPERSCRIPT_Y, half);
    subscriptX = property(XA_SUBSCRIPT_X, 0);
    subscriptY = property(XA_SUBSCRIPT_Y, half);
    underlinePosition = property(XA_UNDERLINE_POSITION, -1);
    underlineThickness = property(XA_UNDERLINE_THICKNESS, 1);
}

// Only the exact weight counts: "demibold" is not bold here, so NonBold answers with such a font
// itself.
bool RichFontC::IsBold() const
{
    return IsPart(parts[Weight], "bold");
}

bool RichFontC::IsItalic() const
{
    return IsPart(parts[Slant], "o") || IsPart(parts[Slant], "i");
}

// In XLFD, m means monospaced and c character cell; both have characters of equal advance.
bool RichFontC::IsFixed() const
{
    return parts[Spacing].length == 1 &&
           (parts[Spacing].Equals('m', 0, false) || parts[Spacing].Equals('c', 0, false));
}

// Builds a full name in which the replaced part takes the word even if its bit is starred. For a
// 12 pixel Courier, starring set width, added style and average width with the weight replaced by
// bold gives "-adobe-courier-bold-r-*-*-12-120-75-75-m-*-iso8859-1". A starred resolution puts one
// star for both fields, which works because a star in an X font pattern also matches dashes.
StringC RichFontC::Pattern(unsigned starred, int replaced, const char* word) const
{
    StringC out;
    for (int part = 0; part < PartCount; ++part) {
        out += '-';
        if (part == replaced)
            out += word;
        else if (starred & Bit(part))
            out += '*';
        else
            out += parts[part];
    }
    return out;
}

StringListC RichFontC::SizePatterns() const
{
    StringListC list;
    list.AllowDuplicates(true);
    for (unsigned stars : sizePairs) {
        list.Append(Pattern(sizeStars | stars));
        list.Append(Pattern(sizeStars | stars | re));
    }
    return list;
}

// All words are tried at one mask before the next mask is used, so "medium" and "regular" get the
// same chance at each step.
StringListC RichFontC::StylePatterns(int part, const char* const* words, int wordCount) const
{
    StringListC list;
    list.AllowDuplicates(true);
    for (unsigned stars : styleVariations) {
        for (int w = 0; w < wordCount; ++w)
            list.Append(Pattern(stars, part, words[w]));
    }
    return list;
}

StringListC RichFontC::BoldPatterns() const
{
    static const char* const words[] = {"bold"};
    StringListC list = StylePatterns(Weight, words, 1);
    StringListC out;
    out.AllowDuplicates(true);
    out.Append(*list[0]);
    // For a name that is not a full XLFD name the parts are empty, and this is the only pattern
    // that still carries the name, as in "fixed*bold". It comes second, after the pattern that
    // changes nothing but the weight.
    out.Append(name + "*bold");
    for (unsigned i = 1; i < list.Size(); ++i)
        out.Append(*list[i]);
    return out;
}

StringListC RichFontC::NonBoldPatterns() const
{
    static const char* const words[] = {"medium", "regular"};
    return StylePatterns(Weight, words, 2);
}

StringListC RichFontC::ItalicPatterns() const
{
    static const char* const words[] = {"o", "i"};
    return StylePatterns(Slant, words, 2);
}

StringListC RichFontC::NonItalicPatterns() const
{
    static const char* const words[] = {"r"};
    return StylePatterns(Slant, words, 1);
}

StringListC RichFontC::CharsetPatterns(const StringC& charset) const
{
    StringListC list;
    list.AllowDuplicates(true);
    for (unsigned stars : charsetPairs) {
        list.Append(Pattern(stars, CharsetPart, charset.data));
        list.Append(Pattern(stars | re, CharsetPart, charset.data));
    }
    return list;
}

// The pattern is overwritten only on success, so after a failure the caller still holds what it
// asked for.
bool RichFontC::TryName(StringC& pattern)
{
    if (Debug2())
        Trace("Trying: ", pattern);
    RichFontServerC* server = CurrentRichFontServer();
    if (!server)
        return false;
    StringListC found = server->ListFonts(pattern.data, 1);
    if (found.Size() == 0)
        return false;
    pattern = *found[0];
    return true;
}

bool RichFontC::TrySize(StringC& pattern, bool bigger)
{
    if (Debug2())
        Trace(bigger ? "Trying bigger: " : "Trying smaller: ", pattern);
    RichFontServerC* server = CurrentRichFontServer();
    if (!server)
        return false;
    StringListC found = server->ListFonts(pattern.data, 100);
    auto beyond = [bigger](int size, int own) {
        return size != 0 && (bigger ? size > own : size < own);
    };
    // Point size is compared over the whole list before pixel size is looked at. The first name
    // beyond the own size wins in the order listed, not the nearest: with an own point size of
    // 120, a list of 180 and then 140 gives 180 for bigger.
    for (int field : {8, 7}) {
        int own = field == 8 ? pointSize : pixelSize;
        for (unsigned i = 0; i < found.Size(); ++i) {
            bool scalable = FieldAfterDash(*found[i], 7) == 0 || FieldAfterDash(*found[i], 8) == 0;
            if (!scalable && beyond(FieldAfterDash(*found[i], field), own)) {
                pattern = *found[i];
                return true;
            }
        }
    }
    return false;
}

bool RichFontC::TryBigger(StringC& pattern)
{
    return TrySize(pattern, true);
}

bool RichFontC::TrySmaller(StringC& pattern)
{
    return TrySize(pattern, false);
}

// On success the pattern holds a listed name, ready to be loaded.
bool RichFontC::Accept(Variant v, StringC& pattern)
{
    if (v == Variant::Bigger)
        return TryBigger(pattern);
    if (v == Variant::Smaller)
        return TrySmaller(pattern);
    return TryName(pattern);
}

// Answers from the slot if it is filled, and otherwise searches once and fills it, also on a miss,
// so the server is not asked again before the next SetName.
RichFontC* RichFontC::FindVariant(Variant v)
{
    int slot = static_cast<int>(v);
    // Without a loaded font there is no name to vary, so the font stands for its own variant.
    if (!loaded && !variants[slot])
        variants[slot] = this;
    if (variants[slot])
        return variants[slot];
    // In the order of Variant. Sizes have no such shortcut, while a font that already has the
    // wanted style is its own variant and needs no search.
    bool hasStyle[] = {false, false, IsBold(), !IsBold(), IsItalic(), !IsItalic()};
    if (hasStyle[slot])
        return variants[slot] = this;
    const VariantTextsC& texts = variantTexts[slot];
    if (Debug1())
        Trace(texts.looking, name);
    if (scalable)
        return ScalableVariant(v);
    StringListC patterns = v == Variant::Bigger || v == Variant::Smaller ? SizePatterns()
                           : v == Variant::Bold                          ? BoldPatterns()
                           : v == Variant::NonBold                       ? NonBoldPatterns()
                           : v == Variant::Italic                        ? ItalicPatterns()
                                                                         : NonItalicPatterns();
    for (unsigned i = 0; i < patterns.Size(); ++i) {
        StringC pattern = *patterns[i];
        if (!Accept(v, pattern))
            continue;
        if (Debug1())
            Trace(texts.found, pattern);
        // The variant is a complete font with slots of its own, so Bold()->NonBold() is found from
        // the bold font and need not lead back to this object.
        RichFontC* found = new RichFontC(pattern.data, mayScale);
        if (!found->loaded) {
            delete found;
            found = this;
        }
        variants[slot] = found;
        owned[slot] = true;
        return found;
    }
    if (Debug1()) {
        Trace(texts.missing, name);
        if (v == Variant::Bigger || v == Variant::Smaller)
            Trace("Using: ", name);
    }
    return variants[slot] = this;
}

// The same family at another size or in another style, by the name with
// that field changed; the font itself when fontconfig has none.
RichFontC* RichFontC::ScalableVariant(Variant v)
{
    int slot = static_cast<int>(v);
    const VariantTextsC& texts = variantTexts[slot];
    // A fifth of the size, at least one pixel: 20 gives 24 and 16, and 3 gives 4 and 2. The steps
    // do not undo each other, since 16 grows by 3 to 19.
    int step = std::max(1, pixelSize / 5);
    std::string bigger = std::to_string(pixelSize + step);
    std::string smaller = std::to_string(std::max(1, pixelSize - step));
    StringC pattern = v == Variant::Bigger    ? Pattern(0, PixelSize, bigger.c_str())
                      : v == Variant::Smaller ? Pattern(0, PixelSize, smaller.c_str())
                      : v == Variant::Bold    ? Pattern(0, Weight, "bold")
                      : v == Variant::NonBold ? Pattern(0, Weight, "medium")
                      : v == Variant::Italic  ? Pattern(0, Slant, "o")
                                              : Pattern(0, Slant, "r");
    RichFontServerC* server = CurrentRichFontServer();
    XftFont* found = server ? server->ScalableFont(pattern.data) : nullptr;
    // Getting the same font back means that there is no such variant, and a second object for it
    // would serve nothing.
    if (!found || found == scalable) {
        if (Debug1())
            Trace(texts.missing, name);
        return variants[slot] = this;
    }
    if (Debug1())
        Trace(texts.found, pattern);
    RichFontC* variant = new RichFontC(mayScale);
    // The name is stored directly instead of through SetName, as the font is already open; it must
    // come before TakeScalable, which splits it.
    variant->name = pattern;
    variant->TakeScalable(found);
    variants[slot] = variant;
    owned[slot] = true;
    return variant;
}

RichFontC* RichFontC::Bigger()
{
    return FindVariant(Variant::Bigger);
}
RichFontC* RichFontC::Smaller()
{
    return FindVariant(Variant::Smaller);
}
RichFontC* RichFontC::Bold()
{
    return FindVariant(Variant::Bold);
}
RichFontC* RichFontC::NonBold()
{
    return FindVariant(Variant::NonBold);
}
RichFontC* RichFontC::Italic()
{
    return FindVariant(Variant::Italic);
}
RichFontC* RichFontC::NonItalic()
{
    return FindVariant(Variant::NonItalic);
}

RichFontC* RichFontC::CharsetMissing(const StringC& charset, FontOrigin origin)
{
    StringC text = StringC("I could not find a font with the character set: ") + charset +
                   ".\nThe font: " + name + "\nwill be used instead.";
    if (origin == FontOrigin::User)
        ReportMessage(text.data, ERROR_MESSAGE);
    else if (Debug1())
        Trace("", text);
    if (Debug1())
        Trace("Using: ", name);
    return this;
}

// Looks for the same font in another character set. The font itself answers when it is not loaded,
// is scalable, already has that set, or is asked for none or for us-ascii.
RichFontC* RichFontC::Charset(const StringC& charset, FontOrigin origin)
{
    if (!loaded || scalable || !charset.length ||
        parts[CharsetPart].Equals(CharSpanC(charset), 0, false) ||
        charset.Equals(CharSpanC("us-ascii"), 0, false))
        return this;
    // Misses are in this list too, as the font itself, so a missing character set is reported at
    // most once until the next SetName, whatever the origin of later requests.
    for (unsigned i = 0; i < charsetNames.Size(); ++i) {
        if (charsetNames[i]->Equals(CharSpanC(charset), 0, false)) {
            void* f = *charsetFonts[i];
            return f ? static_cast<RichFontC*>(f) : this;
        }
    }
    if (Debug1())
        std::printf("Looking for alternate character set: %s for: %s\n", charset.data,
                    name.data ? name.data : "");
    RichFontC* answer = nullptr;
    StringListC patterns = CharsetPatterns(charset);
    for (unsigned i = 0; i < patterns.Size() && !answer; ++i) {
        StringC pattern = *patterns[i];
        if (!TryName(pattern))
            continue;
        if (Debug1())
            Trace("Using: ", pattern);
        answer = new RichFontC(pattern.data, mayScale);
        if (!answer->loaded) {
            delete answer;
            // A listed name that will not load ends the search: the answer is now this font, so no
            // looser pattern is tried and the report is not repeated below.
            answer = CharsetMissing(charset, origin);
        }
    }
    if (!answer)
        answer = CharsetMissing(charset, origin);
    // The three lists must grow together, one entry each, and the flag keeps Release from deleting
    // this font as its own substitute.
    charsetNames.Append(charset);
    charsetFonts.Append(answer);
    charsetOwned.Append(answer != this ? 1 : 0);
    return answer;
}
