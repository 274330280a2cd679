// The field view's drawing: a redraw paints the exposed rows into the
// box's off-screen pixmap and copies it to the window once; single rows
// (selection, focus, picking, flashing) are painted into the pixmap and
// copied out by themselves.  Nothing is ever drawn for a row outside the
// visible area, which also keeps every position within X's 16 bits.
#include "toolkit/FieldViewC.h"

#include "shell/GlyphFontC.h"
#include "shell/UnicodeLabels.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>

#include <algorithm>

namespace {

Display* DisplayOf(VBoxC* box)
{
    return XtDisplay(box->ViewDA());
}

}  // namespace

// The rectangle is in content coordinates and is compared with the part of the content now
// scrolled into view. The gap below a row counts as part of it, because separators are painted
// there too: with ScrollY 100, a height of 50 and vertSpacing 2, a row ending at 98 still passes,
// as does one starting at 149, but not one starting at 150.
bool FieldViewC::RowVisible(const RectC& rect) const
{
    const RectC& visible = viewBox->VisibleRect();
    int left = viewBox->ScrollX(), top = viewBox->ScrollY();
    return rect.x2 >= left && rect.x1 <= left + visible.wd - 1 && rect.y2 + vertSpacing >= top &&
           rect.y1 <= top + visible.ht - 1;
}

// The area is in pixmap coordinates, so the scroll offsets are added before it is compared with
// row places.
void FieldViewC::Redraw(const RectC& area)
{
    if (!ReadyToRedraw())
        return;
    if (visibleCountPending)
        SetVisibleItemCount(visibleItemCount);
    // A focus item that is no longer displayed is replaced before painting, since PaintRow
    // compares each row with focusItem to decide on the focus box.
    if (!focusItem || !viewBox->DisplayedItems().Includes(focusItem))
        focusItem = FirstRowItem();
    Display* display = DisplayOf(viewBox);
    GC gc = viewBox->ViewGC();
    XSetForeground(display, gc, background);
    // Negative sizes are raised to 0, because a cast to unsigned would turn them into huge ones.
    XFillRectangle(display, viewBox->ViewPixmap(), gc, area.x1, area.y1,
                   static_cast<unsigned>(std::max(area.wd, 0)),
                   static_cast<unsigned>(std::max(area.ht, 0)));
    int top = area.y1 + viewBox->ScrollY(), bottom = area.y2 + viewBox->ScrollY();
    // An area wholly to the right of the content needs only the background: with contentWidth 300
    // and no scrolling, an area starting at 300 skips the rows.
    if (contentWidth - 1 >= area.x1 + viewBox->ScrollX()) {
        rows.VisitFrom(top, vertSpacing, [this, bottom](const RowPlaceC& place) {
            if (place.top > bottom)
                return false;
            if (RowDataC* row = RowAt(place))
                PaintRow(row, RectAt(place), RowLook::AsSelection, viewBox->ViewPixmap());
            return true;
        });
    }
    // The pixmap is copied only after all rows are painted, so the window never shows the cleared
    // background in between. The titles are drawn here as well because their positions depend on
    // ScrollX.
    ShowPixmap();
    DrawTitles();
}

// Goes through the places in order and passes over those without row data, so the result is null
// only when no place has a row.
VItemC* FieldViewC::FirstRowItem() const
{
    for (size_t i = 0; i < rows.Size(); ++i) {
        if (RowDataC* row = RowAt(rows.PlaceAt(i)))
            return row->item;
    }
    return nullptr;
}

void FieldViewC::RedrawItem(VItemC* item)
{
    // The lookup gives null for an item that is not this view's. With a stale layout the row's
    // rectangle can't be relied on, so nothing is painted.
    RowDataC* row = RowDataC::Of(item, this);
    if (row && viewBox->Realized() && !layoutStale)
        DrawRow(row, RowLook::AsSelection);
}

// Fills with whatever foreground the view's GC holds, so callers set the colour first. Empty or
// negative sizes, as when insets exceed a small row, are dropped here before the cast to unsigned.
void FieldViewC::FillRect(Drawable drawable, int x, int y, int w, int h)
{
    if (w > 0 && h > 0)
        XFillRectangle(DisplayOf(viewBox), drawable, viewBox->ViewGC(), x, y,
                       static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// A row is painted into the off-screen pixmap and its rectangle copied to
// the window, which leaves both alike.
void FieldViewC::DrawRow(RowDataC* row, RowLook look)
{
    RectC rect = RectOf(row);
    if (layoutStale || !RowVisible(rect))
        return;
    PaintRow(row, rect, look, viewBox->ViewPixmap());
    ShowRow(rect);
}

// Pixmap and window share one coordinate system, so source and destination are the same point. The
// height includes the gap below the row, which holds the separators' continuation.
void FieldViewC::ShowRow(const RectC& rect)
{
    int x = rect.x1 - viewBox->ScrollX(), y = rect.y1 - viewBox->ScrollY();
    XCopyArea(DisplayOf(viewBox), viewBox->ViewPixmap(), viewBox->ViewWindow(), viewBox->ViewGC(),
              x, y, static_cast<unsigned>(rect.wd), static_cast<unsigned>(rect.ht + vertSpacing), x,
              y);
}

// Paints in layers, each over the one before: background, fields, separators, then the focus box.
// The caller has to copy the result to the window.
void FieldViewC::PaintRow(RowDataC* row, const RectC& rect, RowLook look, Drawable drawable)
{
    bool selected = ItemLooksSelected(row->item, look);
    int x = rect.x1 - viewBox->ScrollX(), y = rect.y1 - viewBox->ScrollY();
    int inset = highlightThickness;
    XSetForeground(DisplayOf(viewBox), viewBox->ViewGC(),
                   selected ? selectedBackground : background);
    // The border ring of highlightThickness pixels is left untouched, as it belongs to the focus
    // box: with a thickness of 2, a row 200 wide is filled 196 wide from x + 2. An old box in the
    // ring therefore stays until it is painted over or the area is cleared.
    FillRect(drawable, x + inset, y + inset, rect.wd - 2 * inset, rect.ht - 2 * inset);
    PaintFields(row, rect, selected, drawable);
    PaintSeparators(row, rect, look, drawable);
    if (hasFocus && row->item == focusItem)
        PaintFocusBox(row, rect, highlightColor, drawable);
}

void FieldViewC::PaintFields(RowDataC* row, const RectC& rect, bool selected, Drawable drawable)
{
    Display* display = DisplayOf(viewBox);
    GC gc = viewBox->ViewGC();
    int x = rect.x1 - viewBox->ScrollX() + highlightThickness + itemMarginWidth;
    int y = rect.y1 - viewBox->ScrollY() + highlightThickness + itemMarginHeight;
    if (showPixmaps)
        PaintPixmap(row, rect, selected, x, drawable);
    x += PixmapCellWidth();
    // PaintRow left the GC's foreground at the row's background colour, so it must be changed
    // before any text is drawn.
    XSetForeground(display, gc, selected ? selectedForeground : foreground);
    if (font)
        XSetFont(display, gc, font->fid);
    for (unsigned p = 0; p < columnOrder.Size(); ++p) {
        // columnOrder maps a position on screen to a column index, and fields, items and columns
        // are looked up by that index, not by the position.
        int c = *columnOrder[p];
        ColumnC* column = VisibleColumnAt(c);
        if (!column)
            continue;
        int w = column->EffectiveWidth();
        // A row may have fewer fields than there are columns. Its cell stays blank, but x still
        // moves on so that later columns keep their place.
        if (c < static_cast<int>(row->fields.Size()))
            PaintField(row, c, x, y, w, drawable);
        // The step covers the cell, a margin on either side and the separator: width 50, margin 3
        // and separator 1 give 57. PaintSeparators and DrawTitles use the same sum, so a change
        // here must be made there too.
        x += w + 2 * itemMarginWidth + separatorThickness;
    }
}

// Centred in the pixmap cell, through the icon's mask when it has one.
void FieldViewC::PaintPixmap(RowDataC* row, const RectC& rect, bool selected, int x,
                             Drawable drawable)
{
    PixmapC* icon = row->pixmap;
    // A selected row falls back to the regular picture when the icon has no inverse one; a row
    // without an icon yields 0 and paints nothing.
    Pixmap picture = icon ? (selected && icon->Inv() ? icon->Inv() : icon->Reg()) : 0;
    if (!picture)
        return;
    int w = static_cast<int>(icon->Width()), h = static_cast<int>(icon->Height());
    // An icon 16 wide in a cell of 32 is moved right by 8. The height is centred in the whole row,
    // not just its text.
    int px = x + (maxPixmapWidth - w) / 2;
    int py = rect.y1 - viewBox->ScrollY() + (rect.ht - h) / 2;
    CopyIcon(icon, picture, drawable, px, py);
}

// A field wider than its cell is clipped to it; right-justified it shows
// its right end, centred its left.
void FieldViewC::PaintField(RowDataC* row, int index, int x, int y, int w, Drawable drawable)
{
    const FieldC field = row->fields[static_cast<unsigned>(index)];
    CharSpanC text = row->item->Field(index);
    if (text.length == 0 || w <= 0)
        return;
    ColumnJustify justify = columns[static_cast<size_t>(index)]->justify;
    int offset = 0;
    // The offset may go negative on purpose: a field 70 wide in a cell of 50 starts 20 pixels to
    // the left, and clipping leaves its right end. Centring stops at 0 instead, which keeps the
    // start of the text.
    if (justify == ColumnJustify::Right)
        offset = w - field.width;
    else if (justify == ColumnJustify::Center)
        offset = std::max((w - field.width) / 2, 0);
    Display* display = DisplayOf(viewBox);
    GC gc = viewBox->ViewGC();
    XRectangle cell{static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w),
                    static_cast<unsigned short>(std::max(field.height, 1))};
    bool clip = field.width > w;
    // A font list takes precedence over the plain font. The justification is already in the
    // offset, so the string itself is drawn with beginning alignment.
    if (fontList) {
        const char* tag = row->item->FieldTag(index);
        XmString s = SegmentedText(text.data, tag ? tag : XmFONTLIST_DEFAULT_TAG);
        XmStringDraw(display, drawable, fontList, s, gc, static_cast<Position>(x + offset),
                     static_cast<Position>(y), static_cast<Dimension>(std::max(field.width, 1)),
                     XmALIGNMENT_BEGINNING, XmSTRING_DIRECTION_L_TO_R, &cell);
        // The compound string is made anew for each draw and belongs to this method.
        XmStringFree(s);
        return;
    }
    if (!font)
        return;
    // Text is placed by its baseline, so the ascent is added after centring the field in the row's
    // text height: 20 against a field of 14 with ascent 11 gives y + 3 + 11.
    int baseline = y + (row->textHeight - field.height) / 2 + font->ascent;
    GlyphFontC::Of(display, font)
        .Draw(drawable, gc, x + offset, baseline, text, clip ? &cell : nullptr);
}

// Separators run through the border ring and the gap below, so that they join up from row to row.
void FieldViewC::PaintSeparators(RowDataC* row, const RectC& rect, RowLook look, Drawable drawable)
{
    if (separatorThickness < 1)
        return;
    Display* display = DisplayOf(viewBox);
    GC gc = viewBox->ViewGC();
    bool selected = ItemLooksSelected(row->item, look);
    // The last row reaches the content's bottom: no spacing below it.
    bool last = rect.y1 + rect.ht == contentHeight;
    int top = rect.y1 - viewBox->ScrollY();
    int height = rect.ht + (last ? 0 : vertSpacing);
    int inner = rect.ht - 2 * highlightThickness;
    int x = rect.x1 - viewBox->ScrollX() + highlightThickness;
    if (showPixmaps)
        x += maxPixmapWidth + 2 * itemMarginWidth + separatorThickness;
    int count = static_cast<int>(columnOrder.Size());
    // The last position in the order gets no separator after it.
    for (int p = 0; p + 1 < count; ++p) {
        ColumnC* column = VisibleColumnAt(*columnOrder[static_cast<unsigned>(p)]);
        if (!column)
            continue;
        // Here x starts at the cell's left margin, not at its text as in PaintFields, so both
        // margins are added to reach the separator.
        x += column->EffectiveWidth() + 2 * itemMarginWidth;
        int width = separatorThickness == 1 ? 1 : separatorThickness + 1;
        XSetForeground(display, gc, foreground);
        FillRect(drawable, x, top, width, height);
        // On a selected row only the part inside the ring is recoloured: for a height of 20,
        // thickness 2 and spacing 3, 23 pixels get the normal colour and then 16 of them, from top
        // + 2, the selected one.
        if (selected) {
            XSetForeground(display, gc, selectedForeground);
            FillRect(drawable, x, top + highlightThickness, width, inner);
        }
        x += separatorThickness;
    }
}

// Repaints just the ring in the given colour, leaving the row's fields as they are in the pixmap.
void FieldViewC::DrawFocusBox(RowDataC* row, Pixel colour)
{
    RectC rect = RectOf(row);
    if (highlightThickness <= 0 || layoutStale || !RowVisible(rect))
        return;
    PaintFocusBox(row, rect, colour, viewBox->ViewPixmap());
    ShowRow(rect);
}

void FieldViewC::PaintFocusBox(RowDataC* row, const RectC& rect, Pixel colour, Drawable drawable)
{
    int t = highlightThickness;
    if (t <= 0)
        return;
    int x = rect.x1 - viewBox->ScrollX(), y = rect.y1 - viewBox->ScrollY();
    int w = rect.wd, h = rect.ht;
    XSetForeground(DisplayOf(viewBox), viewBox->ViewGC(), colour);
    FillRect(drawable, x, y, w, t);
    FillRect(drawable, x, y + h - t, w, t);
    // The side strips leave out the corners already covered by top and bottom: a box 20 high with
    // thickness 2 has sides 16 high.
    FillRect(drawable, x, y + t, t, h - 2 * t);
    FillRect(drawable, x + w - t, y + t, t, h - 2 * t);
    // The top and bottom strips cut through the separators. Under any colour but the highlight's,
    // the separators are painted again to close those cuts.
    if (colour != highlightColor)
        PaintSeparators(row, rect, RowLook::AsSelection, drawable);
}

void FieldViewC::DrawItemFocusBox(VItemC* item, Pixel colour)
{
    if (RowDataC* row = RowDataC::Of(item, this))
        DrawFocusBox(row, colour);
}

void FieldViewC::DrawLook(VItemC* item, RowLook look)
{
    if (RowDataC* row = RowDataC::Of(item, this))
        DrawRow(row, look);
}

// Titles --------------------------------------------------------------

void FieldViewC::MakeTitleGC()
{
    // The GC is made once, and not before the title area has a window.
    if (titleGC || !XtWindow(titleDA))
        return;
    XGCValues values;
    XtGCMask mask = DrawingGCValues(&values);
    // Xt may share this GC. The dynamic mask announces that foreground, font and clip mask will
    // change, so they must be set before each use, as DrawTitles does for the colours and font.
    titleGC = XtAllocateGC(titleDA, 0, mask, &values, GCForeground | GCFont | GCClipMask, 0);
}

// The label's height makes the title area exactly as tall as the titles.
void FieldViewC::SizeTitleArea()
{
    Dimension current = 0;
    XtVaGetValues(titleSizeLabel, XmNheight, &current, nullptr);
    if (current == titleHeight)
        return;
    // While the label's height changes, the form may grow but not shrink; afterwards it may do
    // both again.
    XtVaSetValues(viewBox->Form(), XmNresizePolicy, XmRESIZE_GROW, nullptr);
    XtVaSetValues(titleSizeLabel, XmNheight, static_cast<Dimension>(titleHeight), nullptr);
    XtVaSetValues(viewBox->Form(), XmNresizePolicy, XmRESIZE_ANY, nullptr);
}

// Titles are drawn straight into their window without a pixmap, and always as a whole, so any call
// repairs the entire title area.
void FieldViewC::DrawTitles()
{
    if (!titleGC || titleHeight == 0 || !XtWindow(titleDA))
        return;
    SizeTitleArea();
    Display* display = XtDisplay(titleDA);
    Dimension width = 0;
    XtVaGetValues(titleDA, XmNwidth, &width, nullptr);
    XSetForeground(display, titleGC, titleBackground);
    XFillRectangle(display, XtWindow(titleDA), titleGC, 0, 0, width,
                   static_cast<unsigned>(titleHeight));
    XSetForeground(display, titleGC, titleForeground);
    if (font)
        XSetFont(display, titleGC, font->fid);
    // Subtracting ScrollX keeps the titles above their columns when the rows are scrolled
    // sideways.
    int x = TitleStartX() - viewBox->ScrollX();
    for (unsigned p = 0; p < columnOrder.Size(); ++p) {
        ColumnC* column = VisibleColumnAt(*columnOrder[p]);
        if (!column)
            continue;
        int w = column->EffectiveWidth();
        DrawTitle(column, x, w);
        if (separatorThickness > 0)
            XFillRectangle(display, XtWindow(titleDA), titleGC, x + w + itemMarginWidth, 0,
                           static_cast<unsigned>(separatorThickness),
                           static_cast<unsigned>(titleHeight));
        x += w + 2 * itemMarginWidth + separatorThickness;
    }
}

void FieldViewC::DrawTitle(ColumnC* column, int x, int w)
{
    if (column->title.length == 0 || w <= 0)
        return;
    Display* display = XtDisplay(titleDA);
    Window window = XtWindow(titleDA);
    int y = itemMarginHeight;
    int g = std::max((w + 2 * itemMarginWidth - column->titleWidth) / 2, 0);
    XRectangle cell{static_cast<short>(x + g), static_cast<short>(y),
                    static_cast<unsigned short>(w), static_cast<unsigned short>(titleHeight)};
    if (fontList) {
        // A newline in the title starts a new line in the compound string.
        XmString s = XmStringCreateLtoR(column->title.data, const_cast<char*>(column->tag));
        XmStringDraw(display, window, fontList, s, titleGC, static_cast<Position>(x),
                     static_cast<Position>(y), static_cast<Dimension>(w), XmALIGNMENT_CENTER,
                     XmSTRING_DIRECTION_L_TO_R, &cell);
        XmStringFree(s);
        return;
    }
    if (!font)
        return;
    bool clip = w < column->titleWidth;
    // Centres the title's own height in the title area, then adds the ascent to get from the top
    // to the baseline.
    int baseline = y + (titleHeight - column->titleHeight) / 2 + font->ascent;
    GlyphFontC::Of(display, font)
        .Draw(window, titleGC, x + g, baseline, column->title, clip ? &cell : nullptr);
}

void FieldViewC::TitleExposeCB(Widget, XtPointer self, XtPointer call)
{
    FieldViewC* me = static_cast<FieldViewC*>(self);
    XmDrawingAreaCallbackStruct* cb = static_cast<XmDrawingAreaCallbackStruct*>(call);
    // A nonzero count means more expose events follow. Since DrawTitles repaints everything, only
    // the last one needs handling.
    if (cb->event && cb->event->xexpose.count != 0)
        return;
    // An expose implies that the window exists, so the GC can be made here if it hasn't been yet.
    me->MakeTitleGC();
    me->DrawTitles();
}
