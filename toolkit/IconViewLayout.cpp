// The icon views' measuring and layout: labels are measured when new,
// changed or the font changed; a layout walks the displayed items once.
#include "toolkit/IconViewC.h"

#include "shell/GlyphFontC.h"
#include "toolkit/IconGrid.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <algorithm>

void IconViewC::TakeFonts()
{
    // Measured label sizes hold for one pair of font list and font. When either differs from the
    // last pair, every record is marked unmeasured; Layout then measures only the displayed ones,
    // and the others wait until they are displayed.
    fontList = viewBox->FontList();
    font = viewBox->Font();
    if (fontList == measuredList && font == measuredFont)
        return;
    measuredList = fontList;
    measuredFont = font;
    for (std::unique_ptr<IconDataC>& data : records)
        data->measured = false;
}

void IconViewC::MeasureLine(LabelDataC& line, const char* tag) const
{
    const char* chars = line.text.data ? line.text.data : "";
    // A font list takes precedence over the plain font. With neither, the line keeps the size it
    // was created with.
    if (fontList) {
        line.tag = tag;
        XmString s = XmStringCreateLtoR(const_cast<char*>(chars), const_cast<char*>(tag));
        Dimension w = 0, h = 0;
        XmStringExtent(fontList, s, &w, &h);
        XmStringFree(s);
        line.width = w;
        line.height = h;
        return;
    }
    if (!font)
        return;
    line.width = GlyphFontC::Of(XtDisplay(viewBox->ViewDA()), font).Width(line.text);
    line.height = font->ascent + font->descent;
}

// A label without lines ends at -labelSpacing high, as the sum says.
void IconViewC::MeasureLabel(IconDataC* data)
{
    // A record is measured again after a change, so the old lines must go or the new ones would be
    // appended to them.
    data->lines.RemoveAll();
    data->labelWidth = 0;
    data->labelHeight = 0;
    const StringC& label = data->item->Label();
    const char* tag = data->item->LabelTag() ? data->item->LabelTag() : XmFONTLIST_DEFAULT_TAG;
    std::vector<std::string> lines = IconGrid::SplitLabel(label.data ? label.data : "",
                                                          label.length);
    for (const std::string& text : lines) {
        LabelDataC line;
        line.text = text.c_str();
        MeasureLine(line, tag);
        data->lines.Append(line);
        data->labelHeight += line.height;
        data->labelWidth = std::max(data->labelWidth, line.width);
    }
    // Spacing goes between lines only: three lines with labelSpacing 2 add 4.
    data->labelHeight += labelSpacing * (static_cast<int>(lines.size()) - 1);
    data->measured = true;
}

void IconViewC::Layout()
{
    // This comes first because a font change clears the measured flags that the loop below tests.
    // The loop collects the largest icon and label, from which one cell size for all items
    // follows; columns, rows and positions can be worked out only after that.
    TakeFonts();
    maxIconWidth = maxIconHeight = maxLabelWidth = maxLabelHeight = 0;
    cellWidth = cellHeight = rows = 0;
    columns = 1;
    const VItemListC& displayed = viewBox->DisplayedItems();
    cells.clear();
    cells.reserve(displayed.Size());
    for (unsigned i = 0; i < displayed.Size(); ++i) {
        IconDataC* data = IconDataC::Of(displayed[i], this);
        if (!data)
            continue;
        if (!data->measured)
            MeasureLabel(data);
        if (data->icon) {
            maxIconWidth = std::max(maxIconWidth, static_cast<int>(data->icon->Width()));
            maxIconHeight = std::max(maxIconHeight, static_cast<int>(data->icon->Height()));
        }
        maxLabelWidth = std::max(maxLabelWidth, data->labelWidth);
        maxLabelHeight = std::max(maxLabelHeight, data->labelHeight);
        cells.push_back(data);
    }
    CellWidth();
    CellHeight();
    // The content is as wide as the visible area, so the number of columns follows the width of
    // the view and the grid grows downwards.
    contentWidth = viewBox->VisibleRect().wd;
    columns = IconGrid::Columns(contentWidth, cellWidth, horizSpacing);
    rows = IconGrid::Rows(static_cast<int>(displayed.Size()), columns);
    contentHeight = IconGrid::ContentHeight(rows, cellHeight, vertSpacing);
    PlaceCells();
    layoutStale = false;
}

void IconViewC::PlaceCells()
{
    for (size_t k = 0; k < cells.size(); ++k) {
        IconDataC* data = cells[k];
        // With 4 columns, cell 9 lands in row 2, column 1; with cellWidth 80 and horizSpacing 10
        // its x is 90. Since columns is the divisor, it must be at least 1.
        data->row = static_cast<int>(k) / columns;
        data->column = static_cast<int>(k) % columns;
        data->cell = RectC(data->column * (cellWidth + horizSpacing),
                           data->row * (cellHeight + vertSpacing), cellWidth, cellHeight);
    }
}

void IconViewC::EnsureLayout()
{
    // An unrealized box is left stale, so callers can't take a current layout for granted after
    // this call.
    if (layoutStale && viewBox->Realized())
        Layout();
}

void IconViewC::CellRange(int top, int bottom, size_t* first, size_t* end) const
{
    // Keeps the divisions below from dividing by zero when cells and spacing have no height.
    int pitch = std::max(cellHeight + vertSpacing, 1);
    // With a pitch of 50, top 60 and bottom 170 cover rows 1 to 3; with 4 columns that is first 4
    // and end 16, cut to 10 if there are ten cells. A negative bottom gives last row -1 and so an
    // empty range.
    int firstRow = std::max(top, 0) / pitch;
    int lastRow = bottom < 0 ? -1 : bottom / pitch;
    size_t from = static_cast<size_t>(firstRow) * static_cast<size_t>(columns);
    size_t to = static_cast<size_t>(lastRow + 1) * static_cast<size_t>(columns);
    *first = std::min(from, cells.size());
    *end = std::min(std::max(to, *first), cells.size());
}
