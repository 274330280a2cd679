/*
 * Supplies the large-icon cell to the icon view: its size from the largest icon and label, and the
 * drawing of icon over label.
 */
#include "toolkit/LargeIconViewC.h"

#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"

#include <algorithm>

void LargeIconViewC::LoadPixmaps(IconDataC* data)
{
    data->icon = CachedIcon(data->item, true);
}

// With icons up to 32 wide, labels up to 60, margin 2 and highlight 1, the cell is 60 + 4 + 2 =
// 66.
void LargeIconViewC::CellWidth()
{
    cellWidth = std::max(maxIconWidth, maxLabelWidth) + 2 * itemMarginWidth +
                2 * highlightThickness;
}

void LargeIconViewC::CellHeight()
{
    cellHeight = maxIconHeight + maxLabelHeight + labelOffset +
                 2 * (itemMarginHeight + highlightThickness);
}

void LargeIconViewC::DrawItem(VItemC*, IconDataC* data, IconLook look, Drawable drawable)
{
    bool direct = false;
    if (!BeginCell(data, &drawable, &direct))
        return;
    bool selected = ItemLooksSelected(data->item, look);
    FillCell(data, selected, drawable);
    int left = data->cell.x1 - viewBox->ScrollX();
    int top = data->cell.y1 - viewBox->ScrollY() + highlightThickness + itemMarginHeight;
    if (data->icon)
        DrawIcon(data, selected, left + (data->cell.wd - static_cast<int>(data->icon->Width())) / 2,
                 top, drawable);
    // Offset by the tallest icon's height, not this icon's, so labels in a row start level.
    DrawLabel(data, selected, left, top + maxIconHeight + labelOffset, true, drawable);
    if (hasFocus && data->item == focusItem)
        DrawFocusBox(data, highlightColor, drawable);
    EndCell(data, direct);
}
