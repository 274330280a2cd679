// The icon views' common part: the displayed items of a view box as a grid
// of cells, each with the item's icon and its label, as wide as the box's
// drawing area and growing downward.  LargeIconViewC and SmallIconViewC
// place the icon and the label in the cell.
//
// Built for boxes of 100,000 items: labels are measured when new, changed
// or the font changed; a redraw and every hit test reach only the cells of
// the grid rows they touch; single cells outside the visible area are never
// drawn.  Icons are shared through two caches (by file name and by image
// data), so many items with one icon share one PixmapC.
//
// Resources of class "IconViewC" under the name "viewDA": the colours
// foreground, background, selectedForeground, selectedBackground,
// highlightColor and validDropColor, and highlightThickness, horizSpacing,
// vertSpacing, labelOffset, labelSpacing, itemMarginWidth and
// itemMarginHeight (all 0 by default).
#ifndef QRV_TOOLKIT_ICONVIEWC_H
#define QRV_TOOLKIT_ICONVIEWC_H

#include "foundation/VItemListC.h"
#include "toolkit/IconDataC.h"
#include "toolkit/ItemFlasherC.h"
#include "toolkit/PixmapDataDictC.h"
#include "toolkit/PixmapNameDictC.h"
#include "toolkit/ViewC.h"
#include "toolkit/ViewDropFeedback.h"

#include <Xm/Xm.h>

#include <memory>
#include <vector>

// How a cell is drawn: as its selection state says, or forced either way.
enum class IconLook { AsSelection = 0, Unselected = 1, Selected = 2 };

class IconViewC : public ViewC {
public:
    explicit IconViewC(VBoxC* box);
    ~IconViewC() override;
    IconViewC(const IconViewC&) = delete;
    IconViewC& operator=(const IconViewC&) = delete;

    // The view interface.
    void AddItem(VItemC* item) override;
    void AddItems(const VItemListC& items) override;
    void ItemFieldsChanged(VItemC*) override {}
    void ItemLabelChanged(VItemC* item) override;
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

    // For tests and the application.
    const IconDataC* DataOf(const VItemC* item) const { return IconDataC::Of(item, this); }
    VItemC* FocusItem() const { return focusItem; }
    bool HasFocus() const { return hasFocus; }
    const VItemListC& PickList() const { return pickList; }
    int CellWidthNow() const { return cellWidth; }
    int CellHeightNow() const { return cellHeight; }
    int Columns() const { return columns; }
    int Rows() const { return rows; }
    // The number of records and of cached pixmaps.
    size_t RecordCount() const { return records.size(); }
    unsigned CachedPixmaps() const { return nameCache.Size() + dataCache.Size(); }

protected:
    // Finds or makes the cell's icon.
    virtual void LoadPixmaps(IconDataC* data) = 0;
    // Draws one cell; without a drawable into the window and the
    // off-screen pixmap alike.
    virtual void DrawItem(VItemC* item, IconDataC* data, IconLook look, Drawable drawable) = 0;
    virtual void CellWidth() = 0;
    virtual void CellHeight() = 0;

    // For the subclasses' LoadPixmaps: the icon of one of the item's two
    // sources from the caches.
    PixmapC* CachedIcon(const VItemC* item, bool large);
    // For the subclasses' DrawItem: the steps every cell shares.  Each
    // takes window coordinates (content minus the scroll offsets).
    bool LooksSelected(const IconDataC* data, IconLook look) const;
    void FillCell(const IconDataC* data, bool selected, Drawable drawable);
    void DrawIcon(const IconDataC* data, bool selected, int x, int y, Drawable drawable);
    // Lines from y down, each at x, or centred in the cell when centred.
    void DrawLabel(const IconDataC* data, bool selected, int x, int y, bool centred,
                   Drawable drawable);
    void DrawFocusBox(const IconDataC* data, Pixel colour, Drawable drawable);
    // The drawing area of DrawItem: the pixmap when direct, else drawable;
    // false when a direct draw has nothing to do.
    bool BeginCell(const IconDataC* data, Drawable* drawable, bool* direct) const;
    void EndCell(const IconDataC* data, bool direct);

    Pixel foreground = 0, background = 0, selectedForeground = 0, selectedBackground = 0;
    Pixel highlightColor = 0, validDropColor = 0;
    XmFontList fontList = nullptr;
    XFontStruct* font = nullptr;
    int highlightThickness = 0;
    int horizSpacing = 0;
    int vertSpacing = 0;
    int labelSpacing = 0;
    int labelOffset = 0;
    unsigned short itemMarginWidth = 0;
    unsigned short itemMarginHeight = 0;
    int maxIconWidth = 0, maxIconHeight = 0;
    int maxLabelWidth = 0, maxLabelHeight = 0;
    int cellWidth = 0, cellHeight = 0;
    bool hasFocus = false;
    VItemC* focusItem = nullptr;

private:
    int rows = 0;
    int columns = 1;
    int contentWidth = 0;
    int contentHeight = 0;
    bool layoutStale = true;
    // The fonts the labels were measured with.
    XmFontList measuredList = nullptr;
    XFontStruct* measuredFont = nullptr;
    GC xorGC = nullptr;

    // Every record, each knowing its slot; removal swaps the last one in.
    std::vector<std::unique_ptr<IconDataC>> records;
    // The cells of the last layout in displayed order; valid while the
    // layout is not stale.
    std::vector<IconDataC*> cells;
    PixmapNameDictC nameCache;
    PixmapDataDictC dataCache;

    // Gesture state.
    VItemListC pickList;
    RectC pickRect;
    int pressX = 0, pressY = 0;
    unsigned pressState = 0;
    IconLook pickLook = IconLook::Selected;
    VItemC* pressedItem = nullptr;
    int clickCount = 0;
    Time lastPressTime = 0;
    bool gestureOpen = false;
    bool bandShown = false;
    XEvent autoScrollEvent{};
    const char* scrollAction = nullptr;
    XtIntervalId autoScrollTimer = 0;

    ItemFlasherC flasher;
    ViewDropFeedbackC drop;
    Widget dragIcon = nullptr;

    // Construction and records (IconViewC.cpp).
    void ReadResources();
    void Refresh();
    IconDataC* CreateIconData(VItemC* item);
    void ForgetItem(VItemC* item);
    void FreeRecord(IconDataC* data);
    void FreeAllRecords();
    void FreeCaches();
    void SetUpGC();

    // Layout (IconViewLayout.cpp).
    void TakeFonts();
    void MeasureLabel(IconDataC* data);
    void MeasureLine(LabelDataC& line, const char* tag) const;
    void EnsureLayout();
    void PlaceCells();
    // The first and one past the last index of cells whose grid rows meet
    // content rows top to bottom.
    void CellRange(int top, int bottom, size_t* first, size_t* end) const;

    // Drawing (IconViewDraw.cpp).
    bool CellVisible(const IconDataC* data) const;
    void DrawFocusItemBox(Pixel colour);
    void DrawLook(VItemC* item, IconLook look);

    // Input (IconViewInput.cpp).
    void MoveFocusTo(VItemC* item, bool scroll);
    void DrawBand();
    void UpdateBand(int x, int y);
    void DrawPicked(IconLook look);
    void StopAutoScroll();
    void CloseGesture(bool apply);
    bool CannotScroll(bool above) const;
    static void FocusEH(Widget, XtPointer self, XEvent* event, Boolean*);
    static void PointerEH(Widget w, XtPointer self, XEvent*, Boolean*);
    static void AutoScrollTick(XtPointer self, XtIntervalId*);
};

#endif
