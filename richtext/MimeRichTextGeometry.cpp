// Finding soft lines by document y.
#include "richtext/MimeRichTextC.h"

SoftLineC* MimeRichTextC::SoftLineAt(int y)
{
    SoftLineC* first = priv->softLines.First();
    if (!first)
        return nullptr;
    if (y < first->y)
        return first;
    // The first soft line whose bottom is at or below y; in the spacing
    // above it, the one before.
    SoftLineC* s = FirstVisible(y);
    if (!s)
        return nullptr;
    SoftLineC* above = priv->softLines.Prev(s);
    return y < s->y && above ? above : s;
}
