#include "shell/GlyphFontC.h"

#include "foundation/Utf8Text.h"
#include "shell/FontSizes.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

namespace {

enum Field { Foundry, Family, Weight, Slant, SetWidth, AddStyle, Pixels, Points, Registry = 12 };

std::string FontName(Display* display, XFontStruct* font)
{
    unsigned long atom = 0;
    if (!font || !XGetFontProperty(font, XA_FONT, &atom))
        return std::string();
    char* name = XGetAtomName(display, static_cast<Atom>(atom));
    std::string out = name ? name : "";
    XFree(name);
    return out;
}

bool Exists(const XCharStruct& c)
{
    return c.width || c.ascent || c.descent || c.lbearing || c.rbearing;
}

const XCharStruct* CharOf(const XFontStruct* f, unsigned code)
{
    unsigned b1 = code >> 8, b2 = code & 0xFF;
    if (b1 < f->min_byte1 || b1 > f->max_byte1 || b2 < f->min_char_or_byte2 ||
        b2 > f->max_char_or_byte2)
        return nullptr;
    if (!f->per_char)
        return &f->max_bounds;
    unsigned columns = f->max_char_or_byte2 - f->min_char_or_byte2 + 1;
    const XCharStruct* c =
        &f->per_char[(b1 - f->min_byte1) * columns + (b2 - f->min_char_or_byte2)];
    return Exists(*c) ? c : nullptr;
}

std::string FamilyOf(XftFont* font)
{
    FcChar8* family = nullptr;
    FcPatternGetString(font->pattern, FC_FAMILY, 0, &family);
    return family ? reinterpret_cast<const char*>(family) : "";
}

XCharStruct BoxOf(Display* display, XftFont* font, unsigned code)
{
    FcChar32 c = code;
    XGlyphInfo glyph{};
    XftTextExtents32(display, font, &c, 1, &glyph);
    XCharStruct box{};
    box.lbearing = static_cast<short>(-glyph.x);
    box.rbearing = static_cast<short>(glyph.width - glyph.x);
    box.width = glyph.xOff;
    box.ascent = glyph.y;
    box.descent = static_cast<short>(glyph.height - glyph.y);
    return box;
}

// A pixel's colour: from the visual's masks where pixels are colours,
// else as the colour map has it.
XRenderColor RenderColor(Display* display, unsigned long pixel)
{
    int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    if (visual->c_class != TrueColor) {
        XColor exact{};
        exact.pixel = pixel;
        XQueryColor(display, DefaultColormap(display, screen), &exact);
        return {exact.red, exact.green, exact.blue, 0xFFFF};
    }
    auto channel = [pixel](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<unsigned short>(mask ? ((pixel >> shift) & mask) * 0xFFFF / mask : 0);
    };
    return {channel(visual->red_mask), channel(visual->green_mask), channel(visual->blue_mask),
            0xFFFF};
}

// Emoji shown as pictures by default: a colour font draws them best.
bool IsEmoji(unsigned code)
{
    return code >= 0x1F000 && code <= 0x1FAFF;
}

}  // namespace

bool GlyphFontC::TakesNoRoom(unsigned code)
{
    return (code >= 0x200B && code <= 0x200F) || (code >= 0x2060 && code <= 0x2064) ||
           (code >= 0xFE00 && code <= 0xFE0F) || code == 0xFEFF ||
           (code >= 0x1F3FB && code <= 0x1F3FF) || (code >= 0xE0000 && code <= 0xE01EF);
}

namespace {

using CoreKeyT = std::pair<XFontStruct*, Font>;
using ScalableKeyT = std::pair<Display*, XftFont*>;

// The glyph sets made so far.  Never destroyed with the program's other
// statics: a set's fonts are freed through its display, which may be gone
// by then; ForgetDisplay lets them go while it is open.
std::map<ScalableKeyT, std::unique_ptr<GlyphFontC>>& ScalableSets()
{
    static auto* sets = new std::map<ScalableKeyT, std::unique_ptr<GlyphFontC>>;
    return *sets;
}

std::map<CoreKeyT, std::unique_ptr<GlyphFontC>>& CoreSets()
{
    static auto* sets = new std::map<CoreKeyT, std::unique_ptr<GlyphFontC>>;
    return *sets;
}

// A list measures every field of every row in one font: the last core set
// asked for is kept at hand.
CoreKeyT lastCoreKey;
GlyphFontC* lastCore = nullptr;

}  // namespace

GlyphFontC& GlyphFontC::Of(Display* display, XftFont* font)
{
    auto& slot = ScalableSets()[{display, font}];
    if (!slot)
        slot.reset(new GlyphFontC(display, font));
    return *slot;
}

GlyphFontC& GlyphFontC::Of(Display* display, XFontStruct* font)
{
    CoreKeyT key(font, font ? font->fid : Font(0));
    if (lastCore && key == lastCoreKey)
        return *lastCore;
    auto& slot = CoreSets()[key];
    if (!slot)
        slot.reset(new GlyphFontC(display, font));
    lastCoreKey = key;
    lastCore = slot.get();
    return *slot;
}

void GlyphFontC::ForgetDisplay(Display* display)
{
    auto& scalable = ScalableSets();
    for (auto it = scalable.begin(); it != scalable.end();)
        it = it->first.first == display ? scalable.erase(it) : std::next(it);
    auto& core = CoreSets();
    for (auto it = core.begin(); it != core.end();)
        it = it->second->display == display ? core.erase(it) : std::next(it);
    lastCore = nullptr;
}

GlyphFontC::GlyphFontC(Display* d, XFontStruct* font) : display(d), base(font)
{
    std::fill(std::begin(asciiWidths), std::end(asciiWidths), -1);
    sources.emplace_back();
    sources[0].font = font;
    sources[0].name = FontName(display, font);
    sources[0].tried = true;
    ascent = font ? font->ascent : 0;
    descent = font ? font->descent : 0;
    const XCharStruct* capital = font ? CharOf(font, 'H') : nullptr;
    capHeight = capital ? capital->ascent : ascent;
    std::vector<std::string> fields = XlfdFields(sources[0].name);
    if (!fields.empty()) {
        int size = std::atoi(fields[Pixels].c_str());
        if (size > 0)
            pixelSize = size;
        std::string registry = fields[Registry] + "-" + fields[13];
        baseIsLatin1 = registry == "iso8859-1";
        sources[0].wide = registry == "iso10646-1";
    }
    AddSources(fields);
    pattern = XlfdPattern(fields, pixelSize);
}

GlyphFontC::GlyphFontC(Display* d, XftFont* font) : display(d)
{
    std::fill(std::begin(asciiWidths), std::end(asciiWidths), -1);
    sources.emplace_back();
    sources[0].scalable = font;
    sources[0].name = FamilyOf(font);
    sources[0].tried = true;
    ascent = font->ascent;
    descent = font->descent;
    capHeight = XftCharExists(display, font, 'H') ? BoxOf(display, font, 'H').ascent : ascent;
    double pixels = 0;
    if (FcPatternGetDouble(font->pattern, FC_PIXEL_SIZE, 0, &pixels) == FcResultMatch)
        pixelSize = static_cast<int>(std::lround(pixels));
    FcObjectSet* asked = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_PIXEL_SIZE,
                                          nullptr);
    pattern = FcPatternFilter(font->pattern, asked);
    FcObjectSetDestroy(asked);
}

GlyphFontC::~GlyphFontC()
{
    for (size_t i = 1; i < sources.size(); ++i) {
        if (sources[i].font)
            XFreeFont(display, sources[i].font);
        if (sources[i].scalable)
            XftFontClose(display, sources[i].scalable);
    }
    if (pattern)
        FcPatternDestroy(pattern);
    if (draw)
        XftDrawDestroy(draw);
}

// Fields without a name (an alias such as "fixed") keep only the fixed
// fonts, in medium upright.  Every font is at the base's size or below it,
// so that no glyph reaches into the lines around; only a character none of
// them holds may come from one up to two pixels larger (the fixed fonts
// draw Arabic from 15 pixels on).
void GlyphFontC::AddSources(const std::vector<std::string>& f)
{
    const std::string tail = "-*-*-*-*-iso10646-1";
    const int any = -1000;
    std::string weight = f.empty() ? "medium" : f[Weight];
    std::string slant = f.empty() ? "r" : f[Slant] == "i" ? "o" : f[Slant];
    if (!f.empty() && !sources[0].wide)
        sources.push_back({{"-" + f[Foundry] + "-" + f[Family] + "-" + weight + "-" + f[Slant] +
                                "-" + f[SetWidth] + "-*-*-*" + tail,
                            "-*-" + f[Family] + "-" + weight + "-" + f[Slant] + "-*-*-*-*" + tail},
                           -1,
                           0});
    const std::string medium = "-misc-fixed-medium-r-*--*-*" + tail;
    sources.push_back({{"-misc-fixed-" + weight + "-" + slant + "-*--*-*" + tail}, any, 0});
    sources.push_back({{medium}, any, 0});
    // Not every size has every script (9x18 has no Arabic, 9x15 has).
    sources.push_back({{medium}, any, -1});
    sources.push_back({{medium}, 1, 1});
    sources.push_back({{medium}, 2, 2});
}

void GlyphFontC::Load(SourceC& source)
{
    source.tried = true;
    std::string name = NearestBitmapFont(display, source.patterns, pixelSize, source.lowest,
                                         source.highest);
    // A font an earlier source has holds nothing new.
    for (const SourceC& earlier : sources)
        if (&earlier != &source && earlier.name == name)
            name.clear();
    if (name.empty())
        return;
    source.name = name;
    source.font = XLoadQueryFont(display, name.c_str());
    source.wide = true;
}

bool GlyphFontC::SourceHolds(SourceC& source, unsigned code)
{
    if (!source.tried)
        Load(source);
    if (source.scalable)
        return XftCharExists(display, source.scalable, code);
    if (!source.font || code > 0xFFFF)
        return false;
    if (&source == &sources[0] && !source.wide && code >= (baseIsLatin1 ? 0x100u : 0x80u))
        return false;
    return CharOf(source.font, code) != nullptr;
}

// An emoji comes from a colour font where one holds it, even when a plain
// one found before does too.
int GlyphFontC::FindSource(unsigned code)
{
    if (IsEmoji(code)) {
        int found = HeldBy(code, true);
        if (found < 0)
            found = AddScalable(code, true);
        if (found >= 0)
            return found;
    }
    int found = HeldBy(code, false);
    return found >= 0 ? found : AddScalable(code, false);
}

// The first source that holds code, of the colour ones only when asked; -1
// when none does.
int GlyphFontC::HeldBy(unsigned code, bool colourOnly)
{
    for (size_t i = 0; i < sources.size(); ++i)
        if ((!colourOnly || sources[i].colour) && SourceHolds(sources[i], code))
            return static_cast<int>(i);
    return -1;
}

// A scalable font for code, colour when asked, as a new source: every
// source of that kind was asked before, so the font is none of them.
// Control characters are left to the mark.
int GlyphFontC::AddScalable(unsigned code, bool colour)
{
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        return -1;
    XftFont* font = OpenScalable(code, colour);
    if (!font)
        return -1;
    SourceC source;
    source.name = FamilyOf(font);
    source.scalable = font;
    source.colour = colour;
    source.tried = true;
    sources.push_back(source);
    return static_cast<int>(sources.size() - 1);
}

// The scalable font fontconfig gives for the base's family, weight and
// slant with the character in it, a colour one when asked, at pixels; null
// when no such font holds the character (a bitmap font could not take the
// base's size).
XftFont* GlyphFontC::MatchScalable(unsigned code, bool colour, double pixels)
{
    FcPattern* asked = FcPatternDuplicate(pattern);
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, code);
    FcPatternAddCharSet(asked, FC_CHARSET, characters);
    FcCharSetDestroy(characters);
    FcPatternDel(asked, FC_PIXEL_SIZE);
    FcPatternAddDouble(asked, FC_PIXEL_SIZE, pixels);
    FcPatternAddBool(asked, FC_SCALABLE, FcTrue);
    if (colour)
        FcPatternAddBool(asked, FC_COLOR, FcTrue);
    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(display, DefaultScreen(display), asked, &result);
    FcPatternDestroy(asked);
    FcCharSet* held = nullptr;
    FcBool scalable = FcFalse, coloured = FcFalse;
    bool fits = match && FcPatternGetCharSet(match, FC_CHARSET, 0, &held) == FcResultMatch &&
                FcCharSetHasChar(held, code) &&
                FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable &&
                (!colour ||
                 (FcPatternGetBool(match, FC_COLOR, 0, &coloured) == FcResultMatch && coloured));
    // The font takes the matched pattern over.
    XftFont* font = fits ? XftFontOpenPattern(display, match) : nullptr;
    if (match && !font)
        FcPatternDestroy(match);
    return font;
}

// Matched at the base's size, measured, and matched again at the size
// where it matches the base (fontconfig scales a font of bitmaps for the
// size it is asked for).
XftFont* GlyphFontC::OpenScalable(unsigned code, bool colour)
{
    XftFont* first = MatchScalable(code, colour, pixelSize);
    if (!first)
        return nullptr;
    double size = MatchingSize(first);
    XftFontClose(display, first);
    return MatchScalable(code, colour, size);
}

// The size at which a font, open at the base's pixel size, has capitals
// as tall as the base's, or, without capitals (emoji), a line as tall.
double GlyphFontC::MatchingSize(XftFont* font)
{
    double size = pixelSize;
    int capital = XftCharExists(display, font, 'H') ? BoxOf(display, font, 'H').ascent : 0;
    if (capital > 0 && capHeight > 0)
        size = size * capHeight / capital;
    else if (font->ascent + font->descent > 0)
        size = size * (ascent + descent) / (font->ascent + font->descent);
    return std::max(1.0, size);
}

GlyphFontC::GlyphC GlyphFontC::Resolve(unsigned code)
{
    if (code < 0x80 && base && SourceHolds(sources[0], code))
        return {0, code, {}};
    auto found = resolved.find(code);
    if (found != resolved.end())
        return found->second;
    GlyphC glyph{invisible, code, {}};
    if (!TakesNoRoom(code))
        glyph.source = FindSource(code);
    if (glyph.source == -1)
        glyph = {FindSource(replacementChar), replacementChar, {}};
    if (glyph.source == -1)
        glyph = {0, '?', {}};
    if (glyph.source >= 0)
        if (XftFont* font = sources[static_cast<size_t>(glyph.source)].scalable)
            glyph.box = BoxOf(display, font, glyph.code);
    return resolved[code] = glyph;
}

const XCharStruct* GlyphFontC::Glyph(unsigned code)
{
    GlyphC glyph = Resolve(code);
    if (glyph.source == invisible)
        return nullptr;
    const SourceC& source = sources[static_cast<size_t>(glyph.source)];
    if (source.scalable)
        return &resolved[code].box;
    const XCharStruct* c = CharOf(source.font, glyph.code);
    return c ? c : &base->max_bounds;
}

int GlyphFontC::CharWidth(unsigned code)
{
    if (code < 0x80 && asciiWidths[code] >= 0)
        return asciiWidths[code];
    const XCharStruct* c = Glyph(code);
    int width = c ? c->width : 0;
    if (code < 0x80)
        asciiWidths[code] = width;
    return width;
}

std::string GlyphFontC::FontOf(unsigned code)
{
    GlyphC glyph = Resolve(code);
    if (glyph.source < 0 || glyph.code != code)
        return std::string();
    return sources[static_cast<size_t>(glyph.source)].name;
}

// ASCII characters of known width eight at a time while they last (a
// byte at 0x80 or above shows in the word's high bits, a width not asked
// for yet, -1, in the sign of the widths or'ed together), then one at a
// time up to the next character that must be looked up.
int GlyphFontC::Width(const CharSpanC& utf8)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8.data);
    const unsigned length = utf8.length;
    int width = 0;
    unsigned at = 0;
    while (at < length) {
        for (; at + 8 <= length; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            const unsigned char* b = bytes + at;
            int w0 = asciiWidths[b[0]], w1 = asciiWidths[b[1]], w2 = asciiWidths[b[2]],
                w3 = asciiWidths[b[3]], w4 = asciiWidths[b[4]], w5 = asciiWidths[b[5]],
                w6 = asciiWidths[b[6]], w7 = asciiWidths[b[7]];
            if ((w0 | w1 | w2 | w3 | w4 | w5 | w6 | w7) < 0)
                break;
            width += w0 + w1 + w2 + w3 + w4 + w5 + w6 + w7;
        }
        for (; at < length && bytes[at] < 0x80 && asciiWidths[bytes[at]] >= 0; ++at)
            width += asciiWidths[bytes[at]];
        if (at >= length)
            break;
        Utf8CharC c = DecodeUtf8(utf8, at);
        width += CharWidth(c.code);
        at += c.length;
    }
    return width;
}

// Runs of characters from one font are drawn in one request each.
namespace {

// A request holds at most 256 KB, and Xlib sends a longer text with its
// length counted wrong, which ends the connection; and the protocol places
// text at most 32,767 pixels from the drawable's origin, so a piece beyond
// would be drawn over what lies before.  Text goes out a piece at a time,
// and only the pieces in that range that can show: width(at, n) measures
// the n characters from at, draw(x, at, n) draws them.
constexpr int pieceLength = 1024;
constexpr int nearestX = -32768, farthestX = 32767;

template <typename WidthT, typename DrawT>
int DrawPieces(int x, int length, WidthT width, DrawT draw)
{
    for (int at = 0; at < length && x <= farthestX; at += pieceLength) {
        int n = std::min(pieceLength, length - at);
        int w = width(at, n);
        if (x >= nearestX && x + w > 0)
            draw(x, at, n);
        x += w;
    }
    return x;
}

}  // namespace

int DrawCoreText(Display* display, Drawable drawable, GC gc, XFontStruct* font, int x, int y,
                 const char* text, int length)
{
    return DrawPieces(
        x, length, [&](int at, int n) { return XTextWidth(font, text + at, n); },
        [&](int left, int at, int n) {
            XDrawString(display, drawable, gc, left, y, text + at, n);
        });
}

// The Xft drawing on drawable, clipped as the text is, in the gc's
// foreground.
XftDraw* GlyphFontC::DrawOn(Drawable drawable, GC gc, const XRectangle* clip, XftColor* color)
{
    int screen = DefaultScreen(display);
    if (!draw)
        draw = XftDrawCreate(display, drawable, DefaultVisual(display, screen),
                             DefaultColormap(display, screen));
    else
        XftDrawChange(draw, drawable);
    if (clip)
        XftDrawSetClipRectangles(draw, 0, 0, clip, 1);
    else
        XftDrawSetClip(draw, nullptr);
    XGCValues values;
    XGetGCValues(display, gc, GCForeground, &values);
    color->pixel = values.foreground;
    color->color = RenderColor(display, values.foreground);
    return draw;
}

void GlyphFontC::Draw(Drawable drawable, GC gc, int x, int y, const CharSpanC& utf8,
                      const XRectangle* clip)
{
    std::vector<XChar2b> wide;
    std::vector<FcChar32> full;
    std::string narrow;
    int current = 0;
    Font gcFont = base ? base->fid : 0;
    XGCValues function;
    XGetGCValues(display, gc, GCFunction, &function);
    XftDraw* scalableDraw = nullptr;
    XftColor color{};
    if (clip)
        XSetClipRectangles(display, gc, 0, 0, const_cast<XRectangle*>(clip), 1, Unsorted);
    auto flush = [&]() {
        SourceC& s = sources[static_cast<size_t>(current)];
        if (s.scalable && !full.empty()) {
            if (!scalableDraw && function.function == GXcopy)
                scalableDraw = DrawOn(drawable, gc, clip, &color);
            x = DrawPieces(
                x, static_cast<int>(full.size()),
                [&](int at, int n) {
                    XGlyphInfo extents{};
                    XftTextExtents32(display, s.scalable, full.data() + at, n, &extents);
                    return static_cast<int>(extents.xOff);
                },
                [&](int left, int at, int n) {
                    if (scalableDraw)
                        XftDrawString32(scalableDraw, &color, s.scalable, left, y, full.data() + at,
                                        n);
                });
        } else if (s.wide && !wide.empty()) {
            x = DrawPieces(
                x, static_cast<int>(wide.size()),
                [&](int at, int n) { return XTextWidth16(s.font, wide.data() + at, n); },
                [&](int left, int at, int n) {
                    XDrawString16(display, drawable, gc, left, y, wide.data() + at, n);
                });
        } else if (!narrow.empty()) {
            x = DrawCoreText(display, drawable, gc, s.font, x, y, narrow.data(),
                             static_cast<int>(narrow.size()));
        }
        wide.clear();
        full.clear();
        narrow.clear();
    };
    for (unsigned at = 0; at < utf8.length && x <= farthestX;) {
        Utf8CharC c = DecodeUtf8(utf8, at);
        at += c.length;
        GlyphC glyph = Resolve(c.code);
        if (glyph.source == invisible)
            continue;
        if (glyph.source != current) {
            flush();
            current = glyph.source;
        }
        SourceC& s = sources[static_cast<size_t>(current)];
        if (s.font && s.font->fid != gcFont) {
            gcFont = s.font->fid;
            XSetFont(display, gc, gcFont);
        }
        if (s.scalable)
            full.push_back(glyph.code);
        else if (s.wide)
            wide.push_back({static_cast<unsigned char>(glyph.code >> 8),
                            static_cast<unsigned char>(glyph.code & 0xFF)});
        else
            narrow += static_cast<char>(glyph.code);
        if (wide.size() + full.size() + narrow.size() >= static_cast<size_t>(pieceLength))
            flush();
    }
    flush();
    if (base && gcFont != base->fid)
        XSetFont(display, gc, base->fid);
    if (clip)
        XSetClipMask(display, gc, None);
}
