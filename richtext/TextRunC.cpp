/*
 * Builds text and graphic runs and steps offsets inside them. Constructors taking a plain style
 * wrap it in a new shared record and delegate to those taking a handle.
 */
#include "richtext/TextRunC.h"

#include "foundation/Utf8Text.h"
#include "richtext/RichGraphicC.h"

TextRunC::TextRunC(const TextStateC& style, const CharSpanC& chars)
    : TextRunC(SharedStateC(style), chars)
{
}

TextRunC::TextRunC(const SharedStateC& style, const CharSpanC& chars)
    : kind(RunKind::Text), state(style), text(chars)
{
}

TextRunC::TextRunC(const TextStateC& style, RichGraphicC* g) : TextRunC(SharedStateC(style), g)
{
}

TextRunC::TextRunC(const SharedStateC& style, RichGraphicC* g)
    : kind(RunKind::Graphic), state(style), graphic(g)
{
}

TextRunC::~TextRunC()
{
    if (graphic && graphic->goesWithRun)
        delete graphic;
}

int TextRunC::PrevOffset(int offset) const
{
    // A graphic has only offsets 0 and 1: stepping back from 1 or 0 gives 0.
    if (!IsText())
        return offset > 0 ? offset - 1 : 0;
    // The offset must not be negative, since the cast would turn it into a huge one.
    return static_cast<int>(PreviousCharStart(text.Chars(), static_cast<unsigned>(offset)));
}

int TextRunC::NextOffset(int offset) const
{
    if (!IsText())
        return offset < 1 ? offset + 1 : 1;
    return static_cast<int>(NextCharStart(text.Chars(), static_cast<unsigned>(offset)));
}
