/*
 * Recognises a tab piece, testing the length too since Text may return nothing.
 */
#include "richtext/SoftRunC.h"

bool SoftRunC::IsTab() const
{
    if (count != 1)
        return false;
    CharSpanC text = Text();
    return text.length == 1 && text.data[0] == '\t';
}
