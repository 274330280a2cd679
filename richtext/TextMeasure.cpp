#include "richtext/TextMeasure.h"

#include <map>
#include <memory>
#include <utility>

TextMeasureC::TextMeasureC(XFontStruct* font)
{
    for (int c = 0; c < 256; ++c) {
        char ch = static_cast<char>(c);
        widths[c] = font ? XTextWidth(font, &ch, 1) : 0;
    }
}

long TextMeasureC::Width(const char* s, size_t n) const
{
    long w = 0;
    for (size_t i = 0; i < n; ++i)
        w += widths[static_cast<unsigned char>(s[i])];
    return w;
}

const TextMeasureC& MeasureOf(XFontStruct* font)
{
    static std::map<std::pair<XFontStruct*, Font>, std::unique_ptr<TextMeasureC>> tables;
    auto key = std::make_pair(font, font ? font->fid : Font(0));
    auto& slot = tables[key];
    if (!slot)
        slot.reset(new TextMeasureC(font));
    return *slot;
}
