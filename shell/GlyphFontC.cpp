#include "shell/GlyphFontC.h"

#include "foundation/Utf8Text.h"
#include "shell/FontSizes.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

namespace {

enum Field { Foundry, Family, Weight, Slant, SetWidth, AddStyle, Pixels, Points, Registry = 12 };

std::string FontName(Display* display, XFontStruct* font)
{
    unsigned long atom = 0;
    if (!XGetFontProperty(font, XA_FONT, &atom))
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

}  // namespace

bool GlyphFontC::TakesNoRoom(unsigned code)
{
    return (code >= 0x200B && code <= 0x200F) || (code >= 0x2060 && code <= 0x2064) ||
           (code >= 0xFE00 && code <= 0xFE0F) || code == 0xFEFF ||
           (code >= 0x1F3FB && code <= 0x1F3FF) || (code >= 0xE0000 && code <= 0xE01EF);
}

GlyphFontC& GlyphFontC::Of(Display* display, XFontStruct* font)
{
    using KeyT = std::pair<XFontStruct*, Font>;
    static std::map<KeyT, std::unique_ptr<GlyphFontC>> fonts;
    // A list measures every field of every row in one font: the last one
    // asked for is kept at hand (entries are never removed).
    static KeyT lastKey;
    static GlyphFontC* last = nullptr;
    KeyT key(font, font ? font->fid : Font(0));
    if (last && key == lastKey)
        return *last;
    auto& slot = fonts[key];
    if (!slot)
        slot.reset(new GlyphFontC(display, font));
    lastKey = key;
    last = slot.get();
    return *slot;
}

GlyphFontC::GlyphFontC(Display* d, XFontStruct* font) : display(d), base(font)
{
    std::fill(std::begin(asciiWidths), std::end(asciiWidths), -1);
    sources.emplace_back();
    sources[0].font = font;
    sources[0].tried = true;
    std::vector<std::string> fields = XlfdFields(FontName(display, font));
    if (!fields.empty()) {
        int size = std::atoi(fields[Pixels].c_str());
        if (size > 0)
            pixelSize = size;
        std::string registry = fields[Registry] + "-" + fields[13];
        baseIsLatin1 = registry == "iso8859-1";
        sources[0].wide = registry == "iso10646-1";
    }
    AddSources(fields);
}

GlyphFontC::~GlyphFontC()
{
    for (size_t i = 1; i < sources.size(); ++i)
        if (sources[i].font)
            XFreeFont(display, sources[i].font);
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
    const std::string chinese = "-wenquanyi-*-medium-r-*--*-*" + tail;
    const std::string japanese = "-misc-fixed-medium-r-*-ja-*-*" + tail;
    sources.push_back({{"-misc-fixed-" + weight + "-" + slant + "-*--*-*" + tail}, any, 0});
    sources.push_back({{medium}, any, 0});
    // The nearer of the Chinese and the Japanese font, then each.
    sources.push_back({{chinese, japanese}, any, 0});
    for (const std::string& pattern :
         {japanese, chinese, std::string("-misc-fixed-medium-r-*-ko-*-*" + tail)})
        sources.push_back({{pattern}, any, 0});
    // Not every size has every script (9x18 has no Arabic, 9x15 has).
    sources.push_back({{medium}, any, -1});
    sources.push_back({{medium}, 1, 1});
    sources.push_back({{medium}, 2, 2});
    sources.push_back({{chinese, japanese}, 1, 2});
    sources.push_back({{japanese}, 1, 2});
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
    if (!source.font || code > 0xFFFF)
        return false;
    if (&source == &sources[0] && !source.wide && code >= (baseIsLatin1 ? 0x100u : 0x80u))
        return false;
    return CharOf(source.font, code) != nullptr;
}

int GlyphFontC::FindSource(unsigned code)
{
    for (size_t i = 0; i < sources.size(); ++i)
        if (SourceHolds(sources[i], code))
            return static_cast<int>(i);
    return -1;
}

GlyphFontC::GlyphC GlyphFontC::Resolve(unsigned code)
{
    if (code < 0x80 && SourceHolds(sources[0], code))
        return {0, code};
    auto found = resolved.find(code);
    if (found != resolved.end())
        return found->second;
    GlyphC glyph{invisible, code};
    if (!TakesNoRoom(code))
        glyph.source = FindSource(code);
    if (glyph.source == -1)
        glyph = {FindSource(replacementChar), replacementChar};
    if (glyph.source == -1)
        glyph = {0, '?'};
    resolved[code] = glyph;
    return glyph;
}

int GlyphFontC::CharWidth(unsigned code)
{
    if (code < 0x80 && asciiWidths[code] >= 0)
        return asciiWidths[code];
    GlyphC glyph = Resolve(code);
    if (glyph.source == invisible)
        return 0;
    const XCharStruct* c = CharOf(sources[static_cast<size_t>(glyph.source)].font, glyph.code);
    int width = c ? c->width : base->max_bounds.width;
    if (code < 0x80)
        asciiWidths[code] = width;
    return width;
}

const XCharStruct* GlyphFontC::Glyph(unsigned code)
{
    GlyphC glyph = Resolve(code);
    if (glyph.source == invisible)
        return nullptr;
    const XCharStruct* c = CharOf(sources[static_cast<size_t>(glyph.source)].font, glyph.code);
    return c ? c : &base->max_bounds;
}

int GlyphFontC::Width(const CharSpanC& utf8)
{
    int width = 0;
    for (unsigned at = 0; at < utf8.length;) {
        unsigned byte = static_cast<unsigned char>(utf8.data[at]);
        if (byte < 0x80 && asciiWidths[byte] >= 0) {
            width += asciiWidths[byte];
            ++at;
            continue;
        }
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
// and only the pieces in that range that can show.
constexpr int pieceLength = 1024;
constexpr int nearestX = -32768, farthestX = 32767;

int Width(XFontStruct* font, const char* text, int length)
{
    return XTextWidth(font, text, length);
}

int Width(XFontStruct* font, const XChar2b* text, int length)
{
    return XTextWidth16(font, text, length);
}

void DrawString(Display* display, Drawable drawable, GC gc, int x, int y, const char* text,
                int length)
{
    XDrawString(display, drawable, gc, x, y, text, length);
}

void DrawString(Display* display, Drawable drawable, GC gc, int x, int y, const XChar2b* text,
                int length)
{
    XDrawString16(display, drawable, gc, x, y, text, length);
}

template <typename CharT>
int DrawPieces(Display* display, Drawable drawable, GC gc, XFontStruct* font, int x, int y,
               const CharT* text, int length)
{
    for (int at = 0; at < length && x <= farthestX; at += pieceLength) {
        int n = std::min(pieceLength, length - at);
        int width = Width(font, text + at, n);
        if (x >= nearestX && x + width > 0)
            DrawString(display, drawable, gc, x, y, text + at, n);
        x += width;
    }
    return x;
}

}  // namespace

int DrawCoreText(Display* display, Drawable drawable, GC gc, XFontStruct* font, int x, int y,
                 const char* text, int length)
{
    return DrawPieces(display, drawable, gc, font, x, y, text, length);
}

void GlyphFontC::Draw(Drawable drawable, GC gc, int x, int y, const CharSpanC& utf8)
{
    std::vector<XChar2b> wide;
    std::string narrow;
    int current = 0;
    bool switched = false;
    auto flush = [&]() {
        SourceC& s = sources[static_cast<size_t>(current)];
        int n = static_cast<int>(s.wide ? wide.size() : narrow.size());
        if (n == 0)
            return;
        x = s.wide ? DrawPieces(display, drawable, gc, s.font, x, y, wide.data(), n)
                   : DrawPieces(display, drawable, gc, s.font, x, y, narrow.data(), n);
        wide.clear();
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
            XSetFont(display, gc, sources[static_cast<size_t>(current)].font->fid);
            switched = true;
        }
        if (sources[static_cast<size_t>(current)].wide)
            wide.push_back({static_cast<unsigned char>(glyph.code >> 8),
                            static_cast<unsigned char>(glyph.code & 0xFF)});
        else
            narrow += static_cast<char>(glyph.code);
        if (wide.size() + narrow.size() >= static_cast<size_t>(pieceLength))
            flush();
    }
    flush();
    if (switched && current != 0)
        XSetFont(display, gc, base->fid);
}
