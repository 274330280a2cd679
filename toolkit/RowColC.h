// The grid box: lays widgets out in rows and columns inside a RowCol
// widget.  The caller creates the children with the box's widget as their
// parent and hands them over in reading order; the box fills rows (or
// columns) to a fixed count, measures each child's preferred size, sizes
// the rows and columns, shares the surplus among those that may grow and
// configures, manages and unmanages the children.  Changes made under
// Defer(true) are laid out once, at the last Defer(false).
//
// Titles: a title row whose n-th widget follows column n, and a title
// column whose n-th widget follows row n; title widgets may live in other
// parents.  Indexes outside the lists are ignored by setters and answered
// with defaults by getters.
#ifndef QRV_TOOLKIT_ROWCOLC_H
#define QRV_TOOLKIT_ROWCOLC_H

#include "shell/WidgetListC.h"
#include "toolkit/RowColChildC.h"
#include "toolkit/RowOrColC.h"
#include "toolkit/RowOrColOwnerC.h"

#include <X11/Intrinsic.h>

#include <memory>

// How the children fill the grid: row by row up to the column count, or
// column by column up to the row count (the orientation resource).
enum class GridOrder { RowMajor = 0, ColMajor = 1 };
// Where a child sits across its line (XmALIGNMENT_BEGINNING ... END).
enum class LineAlignment : unsigned char { Beginning = 0, Center = 1, End = 2 };
// The length a child gets along its line: its own, the largest preferred
// length in the line, or the whole line (RcADJUST_NONE ... ATTACH).
enum class LineAdjust { Preferred = 0, Equal = 1, Attach = 2 };

class RowColC : public RowOrColOwnerC {
public:
    RowColC(Widget parent, const char* name, ArgList args = nullptr, Cardinal argCount = 0);
    // Removes everything the box hung on its widget and its titles; the
    // widgets themselves go with their parents.
    ~RowColC() override;
    RowColC(const RowColC&) = delete;
    RowColC& operator=(const RowColC&) = delete;

    // The RowCol widget, the parent of the children; null once destroyed.
    operator Widget() const { return widget; }
    Widget WidgetOf() const { return widget; }

    // Appends a child (null: an empty cell).  Returns non-zero, changing
    // nothing, when the widget is already in the box.
    int AddChild(Widget child);
    void AddChildren(Widget* list, int count);
    void AddChildren(const WidgetListC& list);
    void SetChildren(Widget* list, int count);
    void SetChildren(const WidgetListC& list);
    void RemoveAllChildren();

    void Defer(bool on);
    // Lays out now.
    void Refresh();
    // Regroups the children after a change of count or orientation.
    void Rebuild();

    void SetColCount(int count);
    void SetRowCount(int count);
    void SetOrientation(int orientation);
    void SetOrientation(GridOrder order) { SetOrientation(static_cast<int>(order)); }
    void SetUniformCols(bool on);
    void SetUniformRows(bool on);
    void SetColSpacing(Dimension spacing);
    void SetRowSpacing(Dimension spacing);
    void SetMarginWidth(Dimension margin);
    void SetMarginHeight(Dimension margin);
    void SetWidthResizePolicy(unsigned char policy);
    void SetHeightResizePolicy(unsigned char policy);
    // The size the next Refresh asks for, once.
    void SetWidth(Dimension width);
    void SetHeight(Dimension height);

    void SetAllColAlignment(unsigned char alignment);
    void SetAllRowAlignment(unsigned char alignment);
    void SetColAlignment(int index, unsigned char alignment);
    void SetRowAlignment(int index, unsigned char alignment);
    void SetColAlignment(int index, LineAlignment alignment)
    {
        SetColAlignment(index, static_cast<unsigned char>(alignment));
    }
    void SetRowAlignment(int index, LineAlignment alignment)
    {
        SetRowAlignment(index, static_cast<unsigned char>(alignment));
    }
    void SetAllColResize(bool on);
    void SetAllRowResize(bool on);
    void SetColResize(int index, bool on);
    void SetRowResize(int index, bool on);
    void SetAllColWidthAdjust(int adjust);
    void SetAllRowHeightAdjust(int adjust);
    void SetColWidthAdjust(int index, int adjust);
    void SetRowHeightAdjust(int index, int adjust);
    void SetColWidthAdjust(int index, LineAdjust adjust)
    {
        SetColWidthAdjust(index, static_cast<int>(adjust));
    }
    void SetRowHeightAdjust(int index, LineAdjust adjust)
    {
        SetRowHeightAdjust(index, static_cast<int>(adjust));
    }
    void SetColVisible(int index, bool visible);
    void SetRowVisible(int index, bool visible);

    int ColCount() const;
    int RowCount() const;
    int Orientation() const;
    unsigned char WidthResizePolicy() const;
    unsigned char HeightResizePolicy() const;
    bool UniformCols() const;
    bool UniformRows() const;
    // 1 (centre) when the index is out of range.
    int ColAlignment(int index) const;
    int RowAlignment(int index) const;
    // 0 when the index is out of range.
    int ColWidthAdjust(int index) const;
    int RowHeightAdjust(int index) const;
    bool ColResize(int index) const;
    bool RowResize(int index) const;
    bool ColVisible(int index) const;
    bool RowVisible(int index) const;

    // The child's position in the child list, or -1.
    int ChildIndex(Widget child) const;
    bool HasChild(Widget child) const { return ChildIndex(child) >= 0; }

    void AddColTitle(Widget title);
    void AddColTitles(Widget* list, int count);
    void AddColTitles(const WidgetListC& list);
    void SetColTitles(Widget* list, int count);
    void SetColTitles(const WidgetListC& list);
    void AddRowTitle(Widget title);
    void AddRowTitles(Widget* list, int count);
    void AddRowTitles(const WidgetListC& list);
    void SetRowTitles(Widget* list, int count);
    void SetRowTitles(const WidgetListC& list);

    // The layout's steps, public for callers that drive it themselves.
    Dimension PrefWidth();
    Dimension PrefHeight();
    void FitToWidth(int width);
    void FitToHeight(int height);
    void RefreshChildren(const RowColChildListC& records) override;

    // For the rows and columns.
    void MeasureChild(RowColChildC& record) override;
    void Changed() override;
    bool IsDeferred() const override { return deferred; }
    RowColChildC* TitleOf(const RowOrColC* line) override;

private:
    Widget widget = nullptr;
    OwnedChildListC children;
    OwnedChildListC colTitles;  // the records of the title row
    OwnedChildListC rowTitles;  // the records of the title column
    RowOrColListC rows;
    RowOrColListC cols;
    std::unique_ptr<RowOrColC> titleRow;
    std::unique_ptr<RowOrColC> titleCol;
    bool shown = false;
    bool deferred = false;
    bool pending = false;
    bool inRefresh = false;
    bool inResize = false;
    unsigned char deferCount = 0;
    XtIntervalId resizeTimer = 0;
    Dimension programmedWidth = 0;
    Dimension programmedHeight = 0;

    bool RowMajor() const { return Orientation() == 0; }
    const char* Name() const;
    int IntResource(const char* name) const;
    void SetResource(const char* name, XtArgVal value);
    RowOrColC* NewLine(bool row);
    void AddTitle(bool colTitle, Widget title);
    void ClearTitles(bool colTitles);
    void LinkTitles();
    RowColChildC* FindRecord(Widget w);
    void AskParent(Dimension& width, Dimension& height);
    Dimension PrefLength(bool width);
    void FitLineSet(RowOrColListC& lines, int total, bool width);
    void LayOutPending();
    void HandleChildResize(Widget child, Dimension width, Dimension height);
    void FirstShowing();
    void ForgetPreferredSizes();
    void SetCount(bool cols, int count);
    template <class Fn>
    void ForLine(RowOrColListC& lines, int index, Fn fn);

    static void HandleExpose(Widget w, XtPointer self, XtPointer callData);
    static void HandleResize(Widget w, XtPointer self, XtPointer callData);
    static void HandleGeometryQuery(Widget w, XtPointer self, XtPointer callData);
    static void HandleChildGeometry(Widget w, XtPointer self, XtPointer callData);
    static void HandleDestroy(Widget w, XtPointer self, XtPointer callData);
    static void HandleTitleDestroy(Widget w, XtPointer self, XtPointer callData);
    static void HandleMapChange(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void HandleTitleConfigure(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void ResizeTimeout(XtPointer self, XtIntervalId* id);
};

#endif
