// The field view's measuring and layout: rows are measured once when new
// or changed; a layout walks the displayed rows once, and a new row goes
// into the layout without one.
#include "toolkit/FieldViewC.h"

#include "foundation/StringC.h"
#include "shell/GlyphFontC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <vector>

void FieldViewC::CreateRecord(VItemC* item)
{
    RowDataC* row = records.Add(item);
    if (showPixmaps)
        LoadRowPixmap(row);
    layoutStale = true;
}

// One pixmap per icon file or image, made in the view's colours on the
// first row that shows it.
void FieldViewC::LoadRowPixmap(RowDataC* row)
{
    if (viewBox->ViewWindow())
        row->pixmap = CachedIcon(row->item, false);
}

GlyphFontC* FieldViewC::CoreGlyphs() const
{
    if (fontList || !font)
        return nullptr;
    return &GlyphFontC::Of(XtDisplay(viewBox->ViewDA()), font);
}

void FieldViewC::TextExtent(const CharSpanC& text, const char* tag, GlyphFontC* glyphs, int* width,
                            int* height) const
{
    const char* chars = text.data ? text.data : "";
    if (fontList) {
        XmString s = XmStringCreateLtoR(const_cast<char*>(chars), const_cast<char*>(tag));
        Dimension w = 0, h = 0;
        XmStringExtent(fontList, s, &w, &h);
        XmStringFree(s);
        *width = w;
        *height = h;
        return;
    }
    if (!glyphs) {
        *width = *height = 0;
        return;
    }
    *width = glyphs->Width(text);
    *height = font->ascent + font->descent;
}

void FieldViewC::MeasureTitle(ColumnC* column)
{
    int w = 0, h = 0;
    TextExtent(column->title, column->tag, CoreGlyphs(), &w, &h);
    column->titleWidth = w + 2 * itemMarginWidth;
    column->titleHeight = h + 2 * itemMarginHeight;
}

// The texts are the item's to give: a row not drawn need not keep them.
void FieldViewC::MeasureFields(RowDataC* row)
{
    // The glyphs are found once for the row's fields: a folder's rows are
    // measured in one go.  What the texts' user needs is reached through
    // one pointer, so that it is held without an allocation of its own.
    struct {
        RowDataC* row;
        GlyphFontC* glyphs;
        unsigned n;
    } measured{row, CoreGlyphs(), 0};
    row->item->UseFieldTexts([this, &measured](const CharSpanC* texts, unsigned count) {
        measured.n = count;
        measured.row->fields.Resize(count);
        for (unsigned i = 0; i < count; ++i) {
            const char* tag = measured.row->item->FieldTag(static_cast<int>(i));
            FieldC size;
            TextExtent(texts[i], tag ? tag : XmFONTLIST_DEFAULT_TAG, measured.glyphs, &size.width,
                       &size.height);
            measured.row->fields.Set(i, size);
        }
    });
    unsigned n = measured.n;
    int height = showPixmaps && row->pixmap ? static_cast<int>(row->pixmap->Height()) : 0;
    for (unsigned p = 0; p < columnOrder.Size(); ++p) {
        int c = *columnOrder[p];
        if (c < static_cast<int>(n) && VisibleColumnAt(c))
            height = std::max(height, row->fields[static_cast<unsigned>(c)].height);
    }
    row->textHeight = height;
}

int FieldViewC::AverageCharWidth() const
{
    if (fontList) {
        XmFontContext context;
        if (!XmFontListInitFontContext(&context, fontList))
            return 0;
        XmFontListEntry entry = XmFontListNextEntry(context);
        int width = 0;
        if (entry) {
            XmFontType type;
            XtPointer data = XmFontListEntryGetFont(entry, &type);
            if (type == XmFONT_IS_FONT) {
                XFontStruct* f = static_cast<XFontStruct*>(data);
                width = (f->min_bounds.width + f->max_bounds.width) / 2;
            } else if (data) {
                width = XExtentsOfFontSet(static_cast<XFontSet>(data))->max_logical_extent.width;
            }
        }
        XmFontListFreeFontContext(context);
        return width;
    }
    return font ? std::max(font->min_bounds.width, font->max_bounds.width) : 0;
}

// A new font makes every measurement wrong.
void FieldViewC::TakeFonts()
{
    XmFontList newList = viewBox->FontList();
    XFontStruct* newFont = viewBox->Font();
    if (newList == fontList && newFont == font)
        return;
    fontList = newList;
    font = newFont;
    for (std::unique_ptr<ColumnC>& column : columns)
        column->ForgetTitleSize();
    for (std::unique_ptr<RowDataC>& row : records)
        row->textHeight = 0;
    layoutStale = true;
}

int FieldViewC::PixmapCellWidth() const
{
    return showPixmaps ? maxPixmapWidth + separatorThickness + 2 * itemMarginWidth : 0;
}

FieldViewC::ShownColumnsC FieldViewC::ShownColumns() const
{
    ShownColumnsC shown;
    for (unsigned p = 0; p < columnOrder.Size(); ++p) {
        if (ColumnC* column = VisibleColumnAt(*columnOrder[p])) {
            shown.columns.push_back(column);
            shown.indexes.push_back(static_cast<size_t>(*columnOrder[p]));
        }
    }
    return shown;
}

// The row measured when it is not yet, and its fields and picture taken
// into the columns' natural widths and the picture column's width.
void FieldViewC::TakeRowWidths(RowDataC* row, const ShownColumnsC& shown)
{
    if (row->textHeight == 0)
        MeasureFields(row);
    if (showPixmaps && row->pixmap)
        maxPixmapWidth = std::max(maxPixmapWidth, static_cast<int>(row->pixmap->Width()));
    for (size_t k = 0; k < shown.indexes.size(); ++k) {
        size_t c = shown.indexes[k];
        if (c < row->fields.Size())
            shown.columns[k]->naturalWidth = std::max(shown.columns[k]->naturalWidth,
                                                      row->fields[static_cast<unsigned>(c)].width);
    }
}

int FieldViewC::ContentWidthOf(const ShownColumnsC& shown) const
{
    int width = maxPixmapWidth + 2 * (itemMarginWidth + highlightThickness);
    for (ColumnC* column : shown.columns)
        width += 2 * itemMarginWidth + separatorThickness + column->EffectiveWidth();
    return width;
}

int FieldViewC::RowHeightOf(const RowDataC* row) const
{
    return 2 * (itemMarginHeight + highlightThickness) + row->textHeight;
}

RowDataC* FieldViewC::RowAt(const RowPlaceC& place) const
{
    if (place.Gap())
        return nullptr;
    return RowDataC::Of(viewBox->DisplayedItems()[static_cast<unsigned>(place.index)], this);
}

// The layout's positions are the displayed list's of its time; a row the
// list has moved since has no place until the next layout.
std::optional<RowPlaceC> FieldViewC::PlaceOf(const RowDataC* row) const
{
    const VItemListC& displayed = viewBox->DisplayedItems();
    if (!row || displayed.Changes() != displayedStamp || displayed.Size() != rows.Size())
        return std::nullopt;
    int at = displayed.IndexOf(row->item);
    if (at < 0)
        return std::nullopt;
    RowPlaceC place = rows.PlaceAt(static_cast<size_t>(at));
    if (RowAt(place) != row)
        return std::nullopt;
    return place;
}

RectC FieldViewC::RectAt(const RowPlaceC& place) const
{
    return RectC(0, place.top, contentWidth, place.height);
}

RectC FieldViewC::RectOf(const RowDataC* row) const
{
    std::optional<RowPlaceC> place = PlaceOf(row);
    return place ? RectAt(*place) : RectC();
}

void FieldViewC::Layout()
{
    TakeFonts();
    const VItemListC& displayed = viewBox->DisplayedItems();
    ShownColumnsC shown = ShownColumns();
    if (!layoutStale && displayed.Changes() == displayedStamp) {
        // Nothing the rows' places depend on changed; the widths of the
        // columns are worked out anew, as a whole layout would.
        contentWidth = ContentWidthOf(shown);
        return;
    }
    titleHeight = 0;
    for (ColumnC* column : shown.columns) {
        if (column->titleHeight == 0)
            MeasureTitle(column);
        column->naturalWidth = column->titleWidth;
        titleHeight = std::max(titleHeight, column->titleHeight);
    }
    maxPixmapWidth = 0;
    rows.Clear(vertSpacing);
    for (unsigned i = 0; i < displayed.Size(); ++i) {
        if (RowDataC* row = RowDataC::Of(displayed[i], this)) {
            TakeRowWidths(row, shown);
            rows.Append(RowHeightOf(row));
        } else {
            rows.AppendGap();
        }
    }
    contentWidth = ContentWidthOf(shown);
    contentHeight = rows.Height();
    displayedStamp = displayed.Changes();
    layoutStale = false;
}

// A message whose status column changes as it arrives (a new message's
// mark) keeps a folder of 100,000 rows from being laid out again.
bool FieldViewC::RemeasureInPlace(RowDataC* row)
{
    bool current = !layoutStale && PlaceOf(row) && viewBox->FontList() == fontList &&
                   viewBox->Font() == font && row->textHeight != 0;
    int height = RowHeightOf(row);
    std::vector<int> widths;
    for (unsigned i = 0; current && i < row->fields.Size(); ++i)
        widths.push_back(row->fields[i].width);
    MeasureFields(row);
    if (!current || RowHeightOf(row) != height || row->fields.Size() != widths.size())
        return false;
    ShownColumnsC shown = ShownColumns();
    for (size_t k = 0; k < shown.indexes.size(); ++k) {
        size_t c = shown.indexes[k];
        if (c >= widths.size())
            continue;
        int now = row->fields[static_cast<unsigned>(c)].width;
        if (now < widths[c] && widths[c] >= shown.columns[k]->naturalWidth)
            return false;
    }
    TakeRowWidths(row, shown);
    contentWidth = ContentWidthOf(shown);
    return true;
}

// The current layout is what Layout would make of the displayed items
// without this one, which has just gone into the displayed list: the row
// goes in at its place and the rows below move down.
bool FieldViewC::PlaceNewItem(VItemC* item)
{
    RowDataC* row = RowDataC::Of(item, this);
    const VItemListC& displayed = viewBox->DisplayedItems();
    if (!row || displayed.Changes() != displayedStamp + 1 || displayed.Size() != rows.Size() + 1 ||
        viewBox->FontList() != fontList || viewBox->Font() != font)
        return false;
    int at = displayed.IndexOf(item);
    if (at < 0)
        return false;
    ShownColumnsC shown = ShownColumns();
    for (ColumnC* column : shown.columns) {
        if (column->titleHeight == 0)
            return false;
    }
    TakeRowWidths(row, shown);
    if (!rows.Insert(static_cast<size_t>(at), RowHeightOf(row)))
        return false;
    contentWidth = ContentWidthOf(shown);
    contentHeight = rows.Height();
    displayedStamp = displayed.Changes();
    return true;
}

// Inside a deferral the layout may lag behind the lists; a hit test or a
// scroll into view needs it current.
void FieldViewC::EnsureLayout()
{
    if (layoutStale && viewBox->Realized())
        Layout();
}

int FieldViewC::VisibleRows() const
{
    const VItemListC& displayed = viewBox->DisplayedItems();
    for (unsigned i = 0; i < displayed.Size(); ++i) {
        RowDataC* row = RowDataC::Of(displayed[i], this);
        if (row && row->textHeight > 0) {
            int step = row->textHeight + 2 * (itemMarginHeight + highlightThickness) + vertSpacing;
            int visible = viewBox->VisibleRect().ht;
            return step > 0 ? (visible + step - 1) / step : 0;
        }
    }
    return visibleItemCount;
}

// Sized from the first displayed row that has been measured.
void FieldViewC::SetVisibleItemCount(int n)
{
    visibleItemCount = n;
    if (n == 0) {
        visibleCountPending = false;
        return;
    }
    visibleCountPending = true;
    const VItemListC& displayed = viewBox->DisplayedItems();
    RowDataC* first = displayed.Size() ? RowDataC::Of(displayed[0], this) : nullptr;
    if (!first || first->textHeight <= 0)
        return;
    int rowHeight = first->textHeight + 2 * (itemMarginHeight + highlightThickness);
    int h = n * (rowHeight + vertSpacing) - vertSpacing;
    if (h < 0)
        return;
    visibleCountPending = false;
    XtVaSetValues(viewBox->ViewDA(), XmNheight, static_cast<Dimension>(h + 1), nullptr);
}
