// The multi-column view of a view box: one row per displayed item, the
// item's field strings in columns, a title area above the rows.  The box
// keeps the items, the selection, the scroll offsets and the drawing
// resources; the view keeps the columns, the row geometry and the titles.
//
// Built for folders of 100,000 rows: a row is a small record of measured
// widths (the texts stay the item's), rows are measured only when new or
// changed, a new row goes into the layout without the others being laid
// out again, the first visible row is found by binary search, and every
// drawing outside the off-screen redraw is culled to the visible area.
//
// Column indexes outside the columns are ignored by the setters; the
// getters then answer 0, or -1 for positions.
#ifndef QRV_TOOLKIT_FIELDVIEWC_H
#define QRV_TOOLKIT_FIELDVIEWC_H

#include "foundation/IntListC.h"
#include "foundation/StringListC.h"
#include "toolkit/ColumnC.h"
#include "toolkit/ItemViewC.h"
#include "toolkit/RowBlocksC.h"
#include "toolkit/RowDataC.h"
#include "toolkit/ViewRecordsC.h"

#include <memory>
#include <optional>
#include <vector>

class GlyphFontC;
class StringC;

using ColumnListC = std::vector<std::unique_ptr<ColumnC>>;

// How a row is drawn: as its selection state says, or forced either way.
using RowLook = ItemLook;

class FieldViewC : public ItemViewC {
public:
    explicit FieldViewC(VBoxC* box);
    ~FieldViewC() override;
    FieldViewC(const FieldViewC&) = delete;
    FieldViewC& operator=(const FieldViewC&) = delete;

    // Columns.
    void SetTitles(const StringListC& titles);
    void SetColumnTitle(int column, const char* title);
    void HideColumn(int column);
    void ShowColumn(int column);
    void SetColumnJustify(int column, ColumnJustify justify);
    void SetColumnMinWidth(int column, int pixels);
    void SetColumnMaxWidth(int column, int pixels);
    void SetColumnMinChars(int column, int chars);
    void SetColumnMaxChars(int column, int chars);
    int ColumnMinWidth(int column) const;
    int ColumnMaxWidth(int column) const;
    int ColumnMinChars(int column) const;
    int ColumnMaxChars(int column) const;
    // The effective width of the last layout.
    int ColumnWidth(int column) const;
    void MoveColumn(int column, int position);
    int ColumnAtPosition(int position) const;
    int PositionOfColumn(int column) const;
    int ColumnCount() const { return static_cast<int>(columns.size()); }
    const ColumnC* Column(int column) const;
    const IntListC& ColumnOrder() const { return columnOrder; }
    IntListC& ColumnOrder() { return columnOrder; }
    const IntListC& SortColumns() const { return sortKeys; }
    IntListC& SortColumns() { return sortKeys; }
    // Column index + 1, negative for descending; sorts the box when the
    // view's comparison is installed.
    void SetSortColumns(const IntListC& keys);
    void HidePixmaps();
    void ShowPixmaps();
    bool PixmapsShown() const { return showPixmaps; }
    int VisibleRows() const;
    void SetVisibleItemCount(int n);
    int AverageCharWidth() const;

    // Item fields through the view; an item of no record of this view only
    // gets its strings.
    void SetItemFields(VItemC* item, const StringListC& fields);
    void SetItemField(VItemC* item, int index, const StringC& text);

    // Sorting by clicking titles and moving titles by dragging.
    void SetPickSortColumnEnabled(bool on);
    void DisablePickSortColumn() { SetPickSortColumnEnabled(false); }
    bool PickSortColumnEnabled() const { return pickSortColumnEnabled; }
    void UsePickSortCompare(bool on);
    void EnableDragTitles(bool on = true) { dragTitlesEnabled = on; }
    void DisableDragTitles() { dragTitlesEnabled = false; }
    bool DragTitlesEnabled() const { return dragTitlesEnabled; }
    // The box's item comparison while the view's own is installed: by the
    // sort keys, then the saved comparison, then the names.
    static int CompareBySortColumns(const void* a, const void* b);

    // A title click on column: without extend the keys become that column
    // ascending, then descending, then none; with extend the column's key
    // is appended, turned descending or removed, the others kept.
    static void CycleSortKey(IntListC& keys, int column, bool extend);
    // Which of two rows the probe at y chose: the upper row when y is not
    // below its bottom, the lower when y is not above its top, else the
    // nearer, the lower on a tie.  True for the lower.
    static bool PicksLowerRow(int y, const RectC& upper, const RectC& lower);

    // The view interface.
    const char* ButtonName() override { return "fieldViewPB"; }
    void ItemFieldsChanged(VItemC* item) override;
    void ItemLabelChanged(VItemC*) override {}
    void ItemPixmapsChanged(VItemC* item) override;
    Widget CreateDragIcon(VBoxDragDataC* drag) override;
    void Redraw(const RectC& area) override;
    void HandleMotion(XEvent* event) override;
    void HandleButtonPress(XEvent* event) override;
    void HandleKeyPress(XEvent* event) override;
    void Deactivate() override;
    VItemC* ItemAt(int x, int y) override;
    void ItemsInRect(const RectC& area, VItemListC& found) override;
    void Layout() override;
    void RedrawItem(VItemC* item) override;
    void ShowItem(VItemC* item) override;
    void Activate() override;

    // The widgets and state the input works on.
    Widget TitleArea() const { return titleDA; }
    int TitleHeight() const { return titleHeight; }
    const RowDataC* RowOf(const VItemC* item) const { return RowDataC::Of(item, this); }
    // The item's row in content coordinates, corners inclusive; 0, 0, -1,
    // -1 for an item the last layout did not place, and for every item
    // while the displayed list has changed since that layout.
    RectC RowRect(const VItemC* item) const { return RectOf(RowDataC::Of(item, this)); }
    // The x of column's left text edge and of its right border in the title
    // area's window (scroll offset applied); -1 for a hidden column.
    int ColumnLeft(int column) const;
    int ColumnBorder(int column) const;

private:
    // Widgets and colours.
    Widget titleDA = nullptr;
    Widget titleSizeLabel = nullptr;
    GC titleGC = nullptr;
    Pixel titleForeground = 0, titleBackground = 0;

    // Metrics and layout.
    int separatorThickness = 1;
    int titleHeight = 0;
    int maxPixmapWidth = 0;
    bool showPixmaps = true;
    bool visibleCountPending = false;
    bool dragTitlesEnabled = true;
    bool pickSortColumnEnabled = false;
    int visibleItemCount = 0;

    ColumnListC columns;
    IntListC columnOrder;
    IntListC sortKeys;
    // Every record, each knowing its slot; removal swaps the last one in.
    ViewRecordsC<RowDataC, FieldViewC> records{this};
    // Where the last layout put the rows of the displayed list's positions.
    RowBlocksC rows;
    // The displayed list's count of changes the layout follows: while it
    // holds, the layout's positions are the list's, and when the layout is
    // not stale either, a layout has nothing to do.
    unsigned long displayedStamp = 0;
    VItemCompareFn savedCompare = nullptr;
    bool compareSaved = false;

    // Title gestures.
    enum class TitleDrag { Idle, Title, Border };
    TitleDrag titleDrag = TitleDrag::Idle;
    int titlePressX = 0, titleCurX = 0, titleCurY = 0;
    int dragColumn = -1;
    int leftLimit = 0;
    int maxDistance = 0;
    Window formWindow = 0;
    int titleOffsetX = 0, titleOffsetY = 0;
    Cursor resizeCursor = 0;
    int pickSortThreshold = 7;
    unsigned titlePressState = 0;

    // Construction (FieldViewC.cpp).
    void ReadResources();
    void BuildTitleArea();
    void InstallFocusHandlers();
    ColumnC* ColumnAt(int column) const;
    ColumnC* VisibleColumnAt(int column) const;
    void FreeAllRecords();
    void Remeasure(VItemC* item);
    void ReleaseX();
    static void TitleDestroyedCB(Widget, XtPointer self, XtPointer);

    // Layout (FieldViewLayout.cpp).
    void CreateRecord(VItemC* item) override;
    void LoadRowPixmap(RowDataC* row);
    void PaintPixmap(RowDataC* row, const RectC& rect, bool selected, int x, Drawable drawable);
    void MeasureTitle(ColumnC* column);
    void MeasureFields(RowDataC* row);
    // The glyph table of the core font that measures without a font list;
    // null with a font list or without a font.
    GlyphFontC* CoreGlyphs() const;
    // The text must be NUL-terminated (Motif measures C strings).  With the
    // font list, the compound string's extent; else glyphs'
    // width and the font's height (0 and 0 without glyphs).
    void TextExtent(const CharSpanC& text, const char* tag, GlyphFontC* glyphs, int* width,
                    int* height) const;
    void TakeFonts();
    // The visible columns in display order, with their column indexes.
    struct ShownColumnsC {
        std::vector<ColumnC*> columns;
        std::vector<size_t> indexes;
    };
    ShownColumnsC ShownColumns() const;
    void TakeRowWidths(RowDataC* row, const ShownColumnsC& shown);
    int ContentWidthOf(const ShownColumnsC& shown) const;
    int RowHeightOf(const RowDataC* row) const;
    // The record at a place of the layout; null for a gap.
    RowDataC* RowAt(const RowPlaceC& place) const;
    // The row's place in the last layout; none when it placed no such row
    // or the displayed list changed since.
    std::optional<RowPlaceC> PlaceOf(const RowDataC* row) const;
    RectC RectAt(const RowPlaceC& place) const;
    RectC RectOf(const RowDataC* row) const;
    bool PlaceNewItem(VItemC* item) override;
    // Measures the row's fields again; true when the current layout stays
    // what a whole layout would now make: the row keeps its height, and no
    // column narrows that the row alone made so wide.
    bool RemeasureInPlace(RowDataC* row);
    void EnsureLayout() override;
    int PixmapCellWidth() const;

    // Drawing (FieldViewDraw.cpp).  Draw: at once, into the off-screen
    // pixmap and the window, nothing for a row out of sight or while the
    // layout is stale; Paint: into the drawable, at the row's rectangle.
    bool RowVisible(const RectC& rect) const;
    VItemC* FirstRowItem() const;
    void DrawRow(RowDataC* row, RowLook look);
    void ShowRow(const RectC& rect);
    void PaintRow(RowDataC* row, const RectC& rect, RowLook look, Drawable drawable);
    void PaintFields(RowDataC* row, const RectC& rect, bool selected, Drawable drawable);
    void PaintField(RowDataC* row, int index, int x, int y, int w, Drawable drawable);
    void PaintSeparators(RowDataC* row, const RectC& rect, RowLook look, Drawable drawable);
    void DrawFocusBox(RowDataC* row, Pixel colour);
    void PaintFocusBox(RowDataC* row, const RectC& rect, Pixel colour, Drawable drawable);
    void FillRect(Drawable drawable, int x, int y, int w, int h);
    void MakeTitleGC();
    void DrawTitles();
    void SizeTitleArea();
    void DrawTitle(ColumnC* column, int x, int w);
    void DrawLook(VItemC* item, RowLook look) override;
    void DrawItemFocusBox(VItemC* item, Pixel colour) override;

    // Row input (FieldViewInput.cpp).
    bool PickFromShift();
    void ExtendBand(int y);
    void FollowBand(int, int y) override { ExtendBand(y); }

    // Title input and sorting (FieldViewTitles.cpp).
    int TitleStartX() const;
    void TitlePress(XButtonEvent* event);
    void TitleMotion(int x, int y);
    void TitleRelease(XButtonEvent* event);
    void TitleClick(int position, unsigned state);
    void ResizeColumn(int column);
    void EndTitleGesture();
    void DrawGhost();
    void DrawResizeLine();
    void MakeXorGC();
    int PositionAtX(int contentX) const;
    // Every field view alive, for the comparison to find its view by box.
    static std::vector<FieldViewC*>& Registry();
    static void TitleExposeCB(Widget, XtPointer self, XtPointer call);
    static void TitleInputCB(Widget, XtPointer self, XtPointer call);
    static void TitleMotionEH(Widget, XtPointer self, XEvent* event, Boolean*);
};

#endif
