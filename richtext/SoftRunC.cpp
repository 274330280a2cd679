#include "richtext/SoftRunC.h"

#include "richtext/SoftLineC.h"
#include "richtext/TextLineC.h"
#include "richtext/TextRunC.h"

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

bool SoftRunC::IsTab() const
{
    if (count != 1)
        return false;
    CharSpanC text = Text();
    return text.length == 1 && text.data[0] == '\t';
}
