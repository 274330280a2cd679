#include "richtext/TextRunC.h"

#include "richtext/RichGraphicC.h"

TextRunC::TextRunC(const TextStateC& style, const CharSpanC& chars)
    : kind(RunKind::Text), state(style), text(new StringC(chars))
{
}

TextRunC::TextRunC(const TextStateC& style, RichGraphicC* g)
    : kind(RunKind::Graphic), state(style), graphic(g)
{
}

TextRunC::~TextRunC()
{
    if (graphic && graphic->goesWithRun)
        delete graphic;
}
