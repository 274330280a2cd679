// The icon views' drawing: a redraw paints the cells of the exposed grid
// rows into the box's off-screen pixmap and copies it to the window once;
// a single cell (selection, focus, picking, flashing) is painted into the
// pixmap and copied out by itself.  Nothing is drawn for a cell outside
// the visible area, which also keeps positions within X's 16 bits.
#include "toolkit/IconViewC.h"

#include "shell/GlyphFontC.h"
#include "shell/UnicodeLabels.h"
#include "toolkit/IconGrid.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <algorithm>

namespace {

Display* DisplayOf(VBoxC* box)
{
    return XtDisplay(box->ViewDA());
}

// An empty or negative size must stop here: cast to unsigned, a negative one would become a huge
// rectangle.
void Fill(VBoxC* box, Drawable drawable, int x, int y, int w, int h)
{
    if (w > 0 && h > 0)
        XFillRectangle(DisplayOf(box), drawable, box->ViewGC(), x, y, static_cast<unsigned>(w),
                       static_cast<unsigned>(h));
}

}  // namespace

void IconViewC::Redraw(const RectC& area)
{
    if (!ReadyToRedraw())
        return;
    // The focus item must have a record in this view and still be displayed. Otherwise the focus
    // falls to the first cell, or to null when there are no cells.
    if (!focusItem || !IconDataC::Of(focusItem, this) ||
        !viewBox->DisplayedItems().Includes(focusItem))
        focusItem = cells.empty() ? nullptr : cells.front()->item;
    Display* display = DisplayOf(viewBox);
    GC gc = viewBox->ViewGC();
    XSetForeground(display, gc, background);
    Fill(viewBox, viewBox->ViewPixmap(), area.x1, area.y1, area.wd, area.ht);
    // The area arrives in window coordinates while cells are kept in content coordinates: scrolled
    // down by 300, window row 20 is content row 320.
    RectC shifted(area.x1 + viewBox->ScrollX(), area.y1 + viewBox->ScrollY(), area.wd, area.ht);
    size_t first = 0, end = 0;
    // CellRange narrows the work to whole grid rows, so cells beside the area are still sorted out
    // by Meet.
    CellRange(shifted.y1, shifted.y2, &first, &end);
    // Naming the pixmap as the drawable keeps BeginCell from treating the cell as direct, so
    // EndCell copies nothing and the window is updated once, after the loop.
    for (size_t i = first; i < end; ++i) {
        if (IconGrid::Meet(cells[i]->cell, shifted))
            DrawItem(cells[i]->item, cells[i], IconLook::AsSelection, viewBox->ViewPixmap());
    }
    ShowPixmap();
}

// Only the size comes from the visible rectangle; its origin is the scroll position, since the
// cell is in content coordinates.
bool IconViewC::CellVisible(const IconDataC* data) const
{
    const RectC& visible = viewBox->VisibleRect();
    RectC shown(viewBox->ScrollX(), viewBox->ScrollY(), visible.wd, visible.ht);
    return IconGrid::Meet(data->cell, shown);
}

// A stale layout means the cell's position may be out of date, so nothing is drawn until the cells
// are placed again. An item without a record in this view is ignored.
void IconViewC::RedrawItem(VItemC* item)
{
    IconDataC* data = IconDataC::Of(item, this);
    if (data && viewBox->Realized() && !layoutStale)
        DrawItem(item, data, IconLook::AsSelection, 0);
}

void IconViewC::DrawLook(VItemC* item, IconLook look)
{
    IconDataC* data = IconDataC::Of(item, this);
    if (data && !layoutStale)
        DrawItem(item, data, look, 0);
}

// A zero drawable asks for a direct draw: it is replaced by the pixmap, and direct tells EndCell
// to copy the cell out afterwards. A caller that names a drawable keeps it, and neither the layout
// nor the visibility is checked for it. On false the caller must draw nothing, and direct may not
// have been set.
bool IconViewC::BeginCell(const IconDataC* data, Drawable* drawable, bool* direct) const
{
    if (!viewBox->Realized() || !viewBox->ViewPixmap())
        return false;
    *direct = *drawable == 0;
    if (*direct && (layoutStale || !CellVisible(data)))
        return false;
    if (*direct)
        *drawable = viewBox->ViewPixmap();
    return true;
}

// The cell sits at the same place in pixmap and window, so one position serves as source and
// target, and both show the same picture after a direct draw.
void IconViewC::EndCell(const IconDataC* data, bool direct)
{
    if (!direct)
        return;
    int x = data->cell.x1 - viewBox->ScrollX(), y = data->cell.y1 - viewBox->ScrollY();
    XCopyArea(DisplayOf(viewBox), viewBox->ViewPixmap(), viewBox->ViewWindow(), viewBox->ViewGC(),
              x, y, static_cast<unsigned>(data->cell.wd), static_cast<unsigned>(data->cell.ht), x,
              y);
}

// Leaves a border of highlightThickness unpainted on each side, the strip DrawFocusBox fills. A
// cell 80 wide with thickness 2 is filled 76 wide; one too small for its borders is skipped by
// Fill.
void IconViewC::FillCell(const IconDataC* data, bool selected, Drawable drawable)
{
    int t = highlightThickness;
    XSetForeground(DisplayOf(viewBox), viewBox->ViewGC(),
                   selected ? selectedBackground : background);
    Fill(viewBox, drawable, data->cell.x1 - viewBox->ScrollX() + t,
         data->cell.y1 - viewBox->ScrollY() + t, data->cell.wd - 2 * t, data->cell.ht - 2 * t);
}

void IconViewC::DrawIcon(const IconDataC* data, bool selected, int x, int y, Drawable drawable)
{
    const PixmapC* icon = data->icon;
    if (!icon)
        return;
    Pixmap source = selected ? icon->Inv() : icon->Reg();
    if (source == None)
        return;
    CopyIcon(icon, source, drawable, x, y);
}

// On entry to each pass y is the top of the line, and both branches move it down by the line's
// height plus labelSpacing. A font list takes precedence over a plain font; with neither, no text
// is drawn.
void IconViewC::DrawLabel(const IconDataC* data, bool selected, int x, int y, bool centred,
                          Drawable drawable)
{
    Display* display = DisplayOf(viewBox);
    GC gc = viewBox->ViewGC();
    XSetForeground(display, gc, selected ? selectedForeground : foreground);
    if (viewBox->HasOwnFont() && viewBox->Font())
        XSetFont(display, gc, viewBox->Font()->fid);
    int left = data->cell.x1 - viewBox->ScrollX();
    for (unsigned i = 0; i < data->lines.Size(); ++i) {
        const LabelDataC& line = *data->lines[i];
        int lineX = centred ? left + (data->cell.wd - line.width) / 2 : x;
        if (fontList) {
            XmString s = SegmentedText(line.text.data, line.tag ? line.tag : XmFONTLIST_DEFAULT_TAG);
            // At least 1 each way, so an empty line still gives a valid clip and width.
            XRectangle clip{static_cast<short>(lineX), static_cast<short>(y),
                            static_cast<unsigned short>(std::max(line.width, 1)),
                            static_cast<unsigned short>(std::max(line.height, 1))};
            XmStringDraw(display, drawable, fontList, s, gc, static_cast<Position>(lineX),
                         static_cast<Position>(y), static_cast<Dimension>(std::max(line.width, 1)),
                         centred ? XmALIGNMENT_CENTER : XmALIGNMENT_BEGINNING,
                         XmSTRING_DIRECTION_L_TO_R, &clip);
            // The string was made for this line alone and must be released on each pass.
            XmStringFree(s);
            y += line.height + labelSpacing;
        } else if (font) {
            // Glyphs are placed by their baseline, so y goes down by the ascent first. With ascent
            // 12, descent 3 and spacing 2 the next line starts 17 lower.
            y += font->ascent;
            GlyphFontC::Of(display, font).Draw(drawable, gc, lineX, y, line.text);
            y += font->descent + labelSpacing;
        }
    }
}

// Paints four bars just inside the cell's edges and leaves the icon and label alone. With a zero
// drawable the whole cell is then copied from the pixmap, so its contents there must already be
// current.
void IconViewC::DrawFocusBox(const IconDataC* data, Pixel colour, Drawable drawable)
{
    int t = highlightThickness;
    if (t <= 0)
        return;
    bool direct = false;
    if (!BeginCell(data, &drawable, &direct))
        return;
    int x = data->cell.x1 - viewBox->ScrollX(), y = data->cell.y1 - viewBox->ScrollY();
    int w = data->cell.wd, h = data->cell.ht;
    XSetForeground(DisplayOf(viewBox), viewBox->ViewGC(), colour);
    Fill(viewBox, drawable, x, y, w, t);
    // Inclusive of its own thickness: in a cell 60 high with thickness 2 the bottom bar covers
    // rows 58 and 59.
    Fill(viewBox, drawable, x, y + h - t, w, t);
    Fill(viewBox, drawable, x, y, t, h);
    Fill(viewBox, drawable, x + w - t, y, t, h);
    EndCell(data, direct);
}

// The zero drawable makes this a direct draw, so the new colour reaches the window at once if the
// cell is visible.
void IconViewC::DrawItemFocusBox(VItemC* item, Pixel colour)
{
    if (IconDataC* data = IconDataC::Of(item, this))
        DrawFocusBox(data, colour, 0);
}
