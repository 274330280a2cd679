/*
 * Measures UTF-8 text one character at a time, with a table for ASCII and the glyph set for the
 * rest. The Width that takes an index is the step the others build on, and MeasureOf keeps one
 * table per font for the life of the program, so its references stay valid.
 */
#include "richtext/TextMeasure.h"

#include "foundation/Utf8Text.h"
#include "richtext/RichFontC.h"
#include "richtext/RichFontServerC.h"
#include "shell/GlyphFontC.h"

#include <map>
#include <memory>
#include <tuple>

TextMeasureC::TextMeasureC(Display* display, XFontStruct* f, XftFont* scalable) : font(f)
{
    if (display && scalable)
        glyphs = &GlyphFontC::Of(display, scalable);
    else if (display && font)
        glyphs = &GlyphFontC::Of(display, font);
    for (int c = 0; c < 128; ++c) {
        char ch = static_cast<char>(c);
        widths[c] = scalable && glyphs ? glyphs->CharWidth(static_cast<unsigned>(c))
                    : font             ? XTextWidth(font, &ch, 1)
                                       : 0;
    }
}

int TextMeasureC::Width(const char* s, size_t n, size_t& i) const
{
    unsigned char lead = static_cast<unsigned char>(s[i]);
    // In UTF-8 a byte below 0x80 is a whole character, so it can index the table directly.
    if (lead < 0x80) {
        ++i;
        return widths[lead];
    }
    Utf8CharC c = DecodeUtf8(CharSpanC(s, static_cast<unsigned>(n)), static_cast<unsigned>(i));
    i += c.length;
    if (glyphs)
        return glyphs->CharWidth(c.code);
    // Without a glyph set, the font's widest character stands in for the unknown width.
    return font ? font->max_bounds.width : 0;
}

long TextMeasureC::Width(const char* s, size_t n) const
{
    long w = 0;
    // The loop has no step of its own because Width moves i past each character.
    for (size_t i = 0; i < n;)
        w += Width(s, n, i);
    return w;
}

long TextMeasureC::WidthBelow(const char* s, size_t n, long limit, size_t& i) const
{
    long w = 0;
    i = 0;
    // The limit is tested before a character is added, so the result can pass it by part of one
    // character: with widths of 6 and a limit of 15 it returns 18 with i at 3.
    while (i < n && w < limit) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            w += widths[c];
            ++i;
        } else {
            w += Width(s, n, i);
        }
    }
    return w;
}

const TextMeasureC& MeasureOf(const RichFontC& font)
{
    using KeyT = std::tuple<XFontStruct*, Font, XftFont*>;
    static std::map<KeyT, std::unique_ptr<TextMeasureC>> tables;
    auto& slot = tables[KeyT(font.font, font.font ? font.font->fid : Font(0), font.scalable)];
    // A new key gets a null slot, so this is the first use; the table keeps the display found now.
    if (!slot) {
        RichFontServerC* server = CurrentRichFontServer();
        slot.reset(
            new TextMeasureC(server ? server->GlyphDisplay() : nullptr, font.font, font.scalable));
    }
    return *slot;
}
