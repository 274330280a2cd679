#include "richtext/TextLineC.h"

#include "richtext/SoftLineC.h"
#include "richtext/TextRunC.h"

TextLineC::TextLineC() : TextLineC(SharedStateC())
{
}

TextLineC::TextLineC(const TextStateC& style) : TextLineC(SharedStateC(style))
{
}

TextLineC::TextLineC(const SharedStateC& style)
{
    runs.Append(new TextRunC(style, CharSpanC()));
}

TextLineC::~TextLineC()
{
    DeleteSoftLines();
    runs.DeleteAll();
}

bool TextLineC::HasNoText() const
{
    for (int i = 0; i < runs.Count(); ++i) {
        if (!Run(i)->IsEmptyText())
            return false;
    }
    return true;
}

void TextLineC::ClearExcerpt()
{
    for (int i = 0; i < runs.Count(); ++i)
        if (Run(i)->state->excerptLevel != 0)
            Run(i)->state.Edit().excerptLevel = 0;
}

void TextLineC::SetSoftLines(SoftLineC* first, SoftLineC* last)
{
    firstSoft = first;
    lastSoft = last;
}

void TextLineC::DeleteSoftLines()
{
    ::DeleteSoftLines(firstSoft, lastSoft);
    firstSoft = lastSoft = nullptr;
}

// A piece of a soft line reads its bytes from the run of the text line that
// laid it out; it is defined here, where the lines and their runs are known,
// so that the soft lines need not know the text lines.
CharSpanC SoftRunC::Text() const
{
    const TextLineC* line = softLine ? softLine->owner : nullptr;
    if (graphic || !line || runIndex < 0 || runIndex >= line->runs.Count())
        return CharSpanC();
    const TextRunC* run = line->Run(runIndex);
    if (!run->IsText() || count <= 0)
        return CharSpanC();
    return run->text.Span(static_cast<unsigned>(offset), static_cast<unsigned>(count));
}
