/*
 * Clamps a column's natural width to its optional limits.
 */
#include "toolkit/ColumnC.h"

int ColumnC::EffectiveWidth() const
{
    int width = naturalWidth;
    if (maxWidth > 0 && maxWidth < width)
        width = maxWidth;
    // Tested last: natural 50, maximum 40, minimum 60 gives 60.
    if (minWidth > 0 && minWidth > width)
        width = minWidth;
    return width;
}
