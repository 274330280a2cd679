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

#include "toolkit/IconDataC.h"
#include "toolkit/ItemViewC.h"
#include "toolkit/ViewRecordsC.h"

#include <vector>

// How a cell is drawn: as its selection state says, or forced either way.
using IconLook = ItemLook;

class IconViewC : public ItemViewC {
public:
    explicit IconViewC(VBoxC* box);
    ~IconViewC() override;
    IconViewC(const IconViewC&) = delete;
    IconViewC& operator=(const IconViewC&) = delete;

    // The view interface.
    void ItemFieldsChanged(VItemC*) override {}
    void ItemLabelChanged(VItemC* item) override;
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

    // The layout as it stands.
    const IconDataC* DataOf(const VItemC* item) const { return IconDataC::Of(item, this); }
    int CellWidthNow() const { return cellWidth; }
    int CellHeightNow() const { return cellHeight; }
    int Columns() const { return columns; }
    int Rows() const { return rows; }
    // The number of records.
    size_t RecordCount() const { return records.Size(); }

protected:
    // Finds or makes the cell's icon.
    virtual void LoadPixmaps(IconDataC* data) = 0;
    // Draws one cell; without a drawable into the window and the
    // off-screen pixmap alike.
    virtual void DrawItem(VItemC* item, IconDataC* data, IconLook look, Drawable drawable) = 0;
    virtual void CellWidth() = 0;
    virtual void CellHeight() = 0;

    // For the subclasses' DrawItem: the steps every cell shares.  Each
    // takes window coordinates (content minus the scroll offsets).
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

    int horizSpacing = 0;
    int labelSpacing = 0;
    int labelOffset = 0;
    int maxIconWidth = 0, maxIconHeight = 0;
    int maxLabelWidth = 0, maxLabelHeight = 0;
    int cellWidth = 0, cellHeight = 0;

private:
    int rows = 0;
    int columns = 1;
    // The fonts the labels were measured with.
    XmFontList measuredList = nullptr;
    XFontStruct* measuredFont = nullptr;

    // Every record, each knowing its slot; removal swaps the last one in.
    ViewRecordsC<IconDataC, IconViewC> records{this};
    // The cells of the last layout in displayed order; valid while the
    // layout is not stale.
    std::vector<IconDataC*> cells;
    bool bandShown = false;

    // Construction and records (IconViewC.cpp).
    void ReadResources();
    void CreateRecord(VItemC* item) override;
    void FreeAllRecords();
    void SetUpGC();

    // Layout (IconViewLayout.cpp).
    void TakeFonts();
    void MeasureLabel(IconDataC* data);
    void MeasureLine(LabelDataC& line, const char* tag) const;
    void EnsureLayout() override;
    void PlaceCells();
    // The first and one past the last index of cells whose grid rows meet
    // content rows top to bottom.
    void CellRange(int top, int bottom, size_t* first, size_t* end) const;

    // Drawing (IconViewDraw.cpp).
    bool CellVisible(const IconDataC* data) const;
    void DrawLook(VItemC* item, IconLook look) override;
    void DrawItemFocusBox(VItemC* item, Pixel colour) override;

    // Input (IconViewInput.cpp).
    void DrawBand();
    void UpdateBand(int x, int y);
    void EraseBand() override;
    void PickAtRelease() override;
    void FollowBand(int x, int y) override { UpdateBand(x, y); }
    bool CannotScroll(bool above) const;
};

#endif
