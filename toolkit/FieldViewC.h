// The multi-column view of a view box: one row per displayed item, the
// item's field strings in columns, a title area above the rows.  The box
// keeps the items, the selection, the scroll offsets and the drawing
// resources; the view keeps the columns, the row geometry and the titles.
//
// Built for folders of 100,000 rows: a row is a small record of measured
// widths (the texts stay the item's), rows are measured only when new or
// changed, the first visible row is found by binary search, and every
// drawing outside the off-screen redraw is culled to the visible area.
//
// Column indexes outside the columns are ignored by the setters; the
// getters then answer 0, or -1 for positions.
#ifndef QRV_TOOLKIT_FIELDVIEWC_H
#define QRV_TOOLKIT_FIELDVIEWC_H

#include "foundation/IntListC.h"
#include "foundation/StringListC.h"
#include "foundation/VItemListC.h"
#include "toolkit/ColumnC.h"
#include "toolkit/PixmapDataDictC.h"
#include "toolkit/PixmapNameDictC.h"
#include "toolkit/ItemFlasherC.h"
#include "toolkit/RowDataC.h"
#include "toolkit/ViewC.h"
#include "toolkit/ViewDropFeedback.h"

#include <Xm/Xm.h>

#include <memory>
#include <vector>

class StringC;

using ColumnListC = std::vector<std::unique_ptr<ColumnC>>;

// How a row is drawn: as its selection state says, or forced either way.
enum class RowLook { AsSelection = 0, Unselected = 1, Selected = 2 };

class FieldViewC : public ViewC {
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
    void AddItem(VItemC* item) override;
    void AddItems(const VItemListC& items) override;
    const char* ButtonName() override { return "fieldViewPB"; }
    void ItemFieldsChanged(VItemC* item) override;
    void ItemLabelChanged(VItemC*) override {}
    void ItemPixmapsChanged(VItemC* item) override;
    void MarkChanged() override;
    void ItemsChanged(VItemC* item) override;
    Widget CreateDragIcon(VBoxDragDataC* drag) override;
    void DropFinished() override;
    VItemC* DropTarget() override { return drop.Target(); }
    void Redraw(const RectC& area) override;
    void FlashItem(VItemC* item) override;
    void GetSize(int* width, int* height) override;
    void HandleMotion(XEvent* event) override;
    void HandleButtonPress(XEvent* event) override;
    void HandleButtonRelease(XEvent* event) override;
    void OpenItem(XEvent* event) override;
    void DragOver(XmDragProcCallbackStruct* drag) override;
    void HandleKeyPress(XEvent* event) override;
    void ApplyPick() override;
    void Deactivate() override;
    void SetFocusItem(VItemC* item) override;
    VItemC* ItemAt(int x, int y) override;
    void ItemsInRect(const RectC& area, VItemListC& found) override;
    void Layout() override;
    void Redisplay() override;
    void RedrawItem(VItemC* item) override;
    void RemoveItem(VItemC* item) override;
    void RemoveItems(const VItemListC& items) override;
    void ShowItem(VItemC* item) override;
    void Activate() override;
    void Print(std::ostream&) const override {}
    bool Equals(const ViewC&) const override { return true; }
    int Compare(const ViewC&) const override { return 0; }

    // For tests and the application: the widgets and state the input
    // works on.
    Widget TitleArea() const { return titleDA; }
    int TitleHeight() const { return titleHeight; }
    VItemC* FocusItem() const { return focusItem; }
    bool HasFocus() const { return hasFocus; }
    const VItemListC& PickList() const { return pickList; }
    const RowDataC* RowOf(const VItemC* item) const { return RowDataC::Of(item, this); }
    // The x of column's left text edge and of its right border in the title
    // area's window (scroll offset applied); -1 for a hidden column.
    int ColumnLeft(int column) const;
    int ColumnBorder(int column) const;

private:
    // Widgets and colours.
    Widget titleDA = nullptr;
    Widget titleSizeLabel = nullptr;
    GC titleGC = nullptr;
    Pixel foreground = 0, background = 0, selectedForeground = 0, selectedBackground = 0;
    Pixel titleForeground = 0, titleBackground = 0, highlightColor = 0, validDropColor = 0;
    XmFontList fontList = nullptr;
    XFontStruct* font = nullptr;

    // Metrics and layout.
    int highlightThickness = 0;
    int separatorThickness = 1;
    int vertSpacing = 0;
    unsigned short itemMarginWidth = 0;
    unsigned short itemMarginHeight = 0;
    int totalWidth = 0;
    int totalHeight = 0;
    int titleHeight = 0;
    int maxPixmapWidth = 0;
    bool layoutStale = true;
    bool hasFocus = false;
    bool showPixmaps = true;
    bool visibleCountPending = false;
    bool dragTitlesEnabled = true;
    bool pickSortColumnEnabled = false;
    int visibleItemCount = 0;
    VItemC* focusItem = nullptr;

    ColumnListC columns;
    IntListC columnOrder;
    IntListC sortKeys;
    // Every record, each knowing its slot; removal swaps the last one in.
    std::vector<std::unique_ptr<RowDataC>> records;
    // The rows of the last layout in displayed order, ascending in y; only
    // valid while the layout is not stale.
    std::vector<RowDataC*> rows;
    VItemCompareFn savedCompare = nullptr;
    bool compareSaved = false;
    // The small icons, one PixmapC per file name or image data; the view
    // owns them.
    PixmapNameDictC pixmapsByName;
    PixmapDataDictC pixmapsByData;

    // Row gestures.
    VItemListC pickList;
    RectC pickRect;
    int pressX = 0, pressY = 0;
    unsigned pressState = 0;
    RowLook pickLook = RowLook::Selected;
    VItemC* pressedItem = nullptr;
    int clickCount = 0;
    Time lastPressTime = 0;
    bool gestureOpen = false;
    XEvent autoScrollEvent{};
    const char* scrollAction = nullptr;
    XtIntervalId autoScrollTimer = 0;
    int autoScrollInterval = 100;

    // Title gestures.
    enum class TitleDrag { Idle, Title, Border };
    TitleDrag titleDrag = TitleDrag::Idle;
    int titlePressX = 0, titleCurX = 0, titleCurY = 0;
    int dragColumn = -1;
    int leftLimit = 0;
    int maxDistance = 0;
    GC xorGC = nullptr;
    Window formWindow = 0;
    int titleOffsetX = 0, titleOffsetY = 0;
    Cursor resizeCursor = 0;
    int pickSortThreshold = 7;
    unsigned titlePressState = 0;

    // Flash, drag and drop.
    ItemFlasherC flasher;
    ViewDropFeedbackC drop;
    Widget dragIcon = nullptr;

    // Construction (FieldViewC.cpp).
    void ReadResources();
    void BuildTitleArea();
    void InstallFocusHandlers();
    ColumnC* ColumnAt(int column) const;
    ColumnC* VisibleColumnAt(int column) const;
    void Refresh();
    void ForgetItem(VItemC* item);
    void FreeRecord(RowDataC* row);
    void FreeAllRecords();
    void Remeasure(VItemC* item);
    void ReleaseX();
    static void TitleDestroyedCB(Widget, XtPointer self, XtPointer);

    // Layout (FieldViewLayout.cpp).
    RowDataC* CreateRowData(VItemC* item);
    void LoadRowPixmap(RowDataC* row);
    PixmapC* CachedPixmap(const VItemC* item);
    void DrawPixmap(RowDataC* row, bool selected, int x, Drawable drawable);
    void MeasureTitle(ColumnC* column);
    void MeasureFields(RowDataC* row);
    void TextExtent(const StringC& text, const char* tag, int* width, int* height) const;
    void TakeFonts();
    void EnsureLayout();
    int PixmapCellWidth() const;
    // The first laid-out row whose bottom, extended by below pixels,
    // reaches y, or rows.size (): rows ascend in y, so a binary search.
    size_t FirstRowReaching(int y, int below) const;

    // Drawing (FieldViewDraw.cpp).
    bool RowVisible(const RowDataC* row) const;
    bool LooksSelected(const RowDataC* row, RowLook look) const;
    void DrawRow(RowDataC* row, RowLook look, Drawable drawable = 0);
    void DrawFields(RowDataC* row, bool selected, Drawable drawable);
    void DrawField(RowDataC* row, int index, int x, int y, int w, Drawable drawable);
    void DrawSeparators(RowDataC* row, RowLook look, Drawable drawable = 0);
    void DrawFocusBox(RowDataC* row, Pixel colour, Drawable drawable = 0);
    void FillRect(Drawable drawable, int x, int y, int w, int h);
    void MakeTitleGC();
    void DrawTitles();
    void SizeTitleArea();
    void DrawTitle(ColumnC* column, int x, int w);
    void DrawFocusItemBox(Pixel colour);

    // Row input (FieldViewInput.cpp).
    bool PickFromShift();
    void ExtendBand(int y);
    void DrawPicked(RowLook look);
    void StopAutoScroll();
    void CloseGesture(bool apply);
    void CallScrollAction();
    void MoveFocusTo(VItemC* item, bool scroll);
    static void FocusEH(Widget, XtPointer self, XEvent* event, Boolean*);
    static void PointerEH(Widget, XtPointer self, XEvent* event, Boolean*);
    static void AutoScrollTick(XtPointer self, XtIntervalId*);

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
