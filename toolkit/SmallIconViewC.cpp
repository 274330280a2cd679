/*
 * Sizes and draws cells that hold an icon beside a label. Cell dimensions come from the largest
 * icon and label, and DrawItem places both parts with the same margins. Its drawing runs between
 * BeginCell, which can end it early, and EndCell.
 */
#include "toolkit/SmallIconViewC.h"

#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"

#include <algorithm>

void SmallIconViewC::LoadPixmaps(IconDataC* data)
{
    data->icon = CachedIcon(data->item, false);
}

void SmallIconViewC::CellWidth()
{
    cellWidth = maxIconWidth + maxLabelWidth + labelOffset +
                2 * (itemMarginWidth + highlightThickness);
}

void SmallIconViewC::CellHeight()
{
    // Icon and label stand side by side, so the larger height counts, whereas CellWidth adds their
    // widths.
    cellHeight = std::max(maxIconHeight, maxLabelHeight) + 2 * itemMarginHeight +
                 2 * highlightThickness;
}

void SmallIconViewC::DrawItem(VItemC*, IconDataC* data, IconLook look, Drawable drawable)
{
    bool direct = false;
    if (!BeginCell(data, &drawable, &direct))
        return;
    bool selected = ItemLooksSelected(data->item, look);
    FillCell(data, selected, drawable);
    int left = data->cell.x1 - viewBox->ScrollX() + highlightThickness + itemMarginWidth;
    int top = data->cell.y1 - viewBox->ScrollY();
    if (data->icon)
        DrawIcon(data, selected, left,
                 top + (data->cell.ht - static_cast<int>(data->icon->Height())) / 2, drawable);
    // Offset by the widest icon, not this item's own, so labels line up even beside a narrow or
    // absent icon.
    DrawLabel(data, selected, left + maxIconWidth + labelOffset,
              top + (data->cell.ht - data->labelHeight) / 2, false, drawable);
    if (hasFocus && data->item == focusItem)
        DrawFocusBox(data, highlightColor, drawable);
    EndCell(data, direct);
}
