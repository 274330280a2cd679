// Settings and getters of the grid and of single rows and columns.
#include "toolkit/RowColC.h"

#include "toolkit/RowCol.h"
#include "toolkit/RowColSupport.h"

#include <Xm/XmP.h>

using RowColSupport::Get;

// Reads one property of a line through fn. An index that is negative or past the end, as any index
// is in an empty list, gives the fallback without calling fn.
template <class T, class Fn>
static T LineValue(const RowOrColListC& lines, int index, T fallback, Fn fn)
{
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return fallback;
    return fn(*lines[static_cast<size_t>(index)]);
}

// ---- Settings

void RowColC::SetCount(bool columns, int count)
{
    // Only the fixed direction can be set: in row-major order that is the column count, and a call
    // for the row count changes nothing because the rows follow from the children.
    if (count < 1 || RowMajor() != columns || count == (columns ? ColCount() : RowCount()))
        return;
    RowOrColListC& lines = columns ? cols : rows;
    // Missing lines are made before resize is called, which would otherwise fill the list with
    // null pointers. So resize only ever drops lines from the end.
    while (static_cast<int>(lines.size()) < count)
        lines.emplace_back(NewLine(!columns));
    lines.resize(static_cast<size_t>(count));
    SetResource(columns ? RcNcolCount : RcNrowCount, count);
    // The records may still point at dropped lines, so the children are regrouped before anything
    // is laid out. Seven children going from 3 columns to 2 now take 4 rows instead of 3.
    Rebuild();
}

void RowColC::SetColCount(int count)
{
    SetCount(true, count);
}

void RowColC::SetRowCount(int count)
{
    SetCount(false, count);
}

void RowColC::SetOrientation(int orientation)
{
    if (orientation == Orientation())
        return;
    // Fixed and growing lines swap roles, so both lists go, along with any settings made on single
    // lines. The records point at freed lines until Rebuild.
    rows.clear();
    cols.clear();
    SetResource(XmNorientation, orientation);
    bool rowMajor = RowMajor();
    // The old fixed count is carried over to the new direction: a row-major grid with 3 columns
    // becomes a column-major grid with 3 rows.
    int count = rowMajor ? RowCount() : ColCount();
    SetResource(rowMajor ? RcNcolCount : RcNrowCount, count);
    for (int i = 0; i < count; i++)
        (rowMajor ? cols : rows).emplace_back(NewLine(!rowMajor));
    Rebuild();
}

void RowColC::SetUniformCols(bool on)
{
    // An unchanged value costs no layout.
    if (on == UniformCols())
        return;
    SetResource(RcNuniformCols, on);
    Changed();
}

void RowColC::SetUniformRows(bool on)
{
    if (on == UniformRows())
        return;
    SetResource(RcNuniformRows, on);
    Changed();
}

void RowColC::SetColSpacing(Dimension spacing)
{
    SetResource(RcNcolSpacing, spacing);
    Changed();
}

void RowColC::SetRowSpacing(Dimension spacing)
{
    SetResource(RcNrowSpacing, spacing);
    Changed();
}

void RowColC::SetMarginWidth(Dimension margin)
{
    SetResource(XmNmarginWidth, margin);
    Changed();
}

void RowColC::SetMarginHeight(Dimension margin)
{
    SetResource(XmNmarginHeight, margin);
    Changed();
}

void RowColC::SetWidthResizePolicy(unsigned char policy)
{
    SetResource(RcNwidthResizePolicy, policy);
    Changed();
}

void RowColC::SetHeightResizePolicy(unsigned char policy)
{
    SetResource(RcNheightResizePolicy, policy);
    Changed();
}

void RowColC::SetWidth(Dimension width)
{
    // A width the widget already has is ignored. Otherwise the value waits in programmedWidth
    // until AskParent uses it, which may be later if a Defer is open.
    if (!widget || width == widget->core.width)
        return;
    programmedWidth = width;
    Changed();
}

void RowColC::SetHeight(Dimension height)
{
    if (!widget || height == widget->core.height)
        return;
    programmedHeight = height;
    Changed();
}

template <class Fn>
void RowColC::ForLine(RowOrColListC& lines, int index, Fn fn)
{
    // A wrong index returns before Changed, so it causes no layout either.
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return;
    // Inside this pair Changed only marks the work, so one layout follows at the end, or none yet
    // if the caller has a Defer open.
    Defer(true);
    fn(*lines[static_cast<size_t>(index)]);
    Changed();
    Defer(false);
}

void RowColC::SetAllColAlignment(unsigned char alignment)
{
    // The resource is set as well as the lines, because NewLine reads it: columns made later get
    // the same alignment.
    SetResource(RcNcolAlignment, alignment);
    for (auto& line : cols)
        line->alignment = alignment;
    Changed();
}

void RowColC::SetAllRowAlignment(unsigned char alignment)
{
    SetResource(RcNrowAlignment, alignment);
    for (auto& line : rows)
        line->alignment = alignment;
    Changed();
}

void RowColC::SetColAlignment(int index, unsigned char alignment)
{
    ForLine(cols, index, [alignment](RowOrColC& line) { line.alignment = alignment; });
}

void RowColC::SetRowAlignment(int index, unsigned char alignment)
{
    ForLine(rows, index, [alignment](RowOrColC& line) { line.alignment = alignment; });
}

void RowColC::SetAllColResize(bool on)
{
    // Reaches the columns that exist now; NewLine gives later ones the value of RcNallowColResize.
    for (auto& line : cols)
        line->resizable = on;
    Changed();
}

void RowColC::SetAllRowResize(bool on)
{
    for (auto& line : rows)
        line->resizable = on;
    Changed();
}

void RowColC::SetColResize(int index, bool on)
{
    ForLine(cols, index, [on](RowOrColC& line) { line.resizable = on; });
}

void RowColC::SetRowResize(int index, bool on)
{
    ForLine(rows, index, [on](RowOrColC& line) { line.resizable = on; });
}

void RowColC::SetAllColWidthAdjust(int adjust)
{
    for (auto& line : cols)
        line->adjust = adjust;
    Changed();
}

void RowColC::SetAllRowHeightAdjust(int adjust)
{
    // Applies to the present rows. Rows made afterwards, including those a Rebuild makes in
    // row-major order, start from RcNrowHeightAdjust.
    for (auto& line : rows)
        line->adjust = adjust;
    Changed();
}

void RowColC::SetColWidthAdjust(int index, int adjust)
{
    ForLine(cols, index, [adjust](RowOrColC& line) { line.adjust = adjust; });
}

void RowColC::SetRowHeightAdjust(int index, int adjust)
{
    ForLine(rows, index, [adjust](RowOrColC& line) { line.adjust = adjust; });
}

void RowColC::SetColVisible(int index, bool visible)
{
    // Hiding a column keeps its cells and their order; RefreshChildren unmanages the widgets and
    // manages them again once the column is shown.
    ForLine(cols, index, [visible](RowOrColC& line) { line.visible = visible; });
}

void RowColC::SetRowVisible(int index, bool visible)
{
    ForLine(rows, index, [visible](RowOrColC& line) { line.visible = visible; });
}

// ---- Getters

int RowColC::ColCount() const
{
    // Read from the widget, not from the list's length, so SetCount, SetOrientation and AddChild
    // must keep the resource in step with the lines. It is 0 once the widget is destroyed.
    return IntResource(RcNcolCount);
}

int RowColC::RowCount() const
{
    return IntResource(RcNrowCount);
}

int RowColC::Orientation() const
{
    // Without a widget this gives 0, which RowMajor takes as row-major order.
    return IntResource(XmNorientation);
}

unsigned char RowColC::WidthResizePolicy() const
{
    // Xt copies a resource out at its own size, so the type named here must match the resource:
    // unsigned char for policies, Boolean for the uniform flags.
    return Get<unsigned char>(widget, RcNwidthResizePolicy);
}

unsigned char RowColC::HeightResizePolicy() const
{
    return Get<unsigned char>(widget, RcNheightResizePolicy);
}

bool RowColC::UniformCols() const
{
    return Get<Boolean>(widget, RcNuniformCols) != False;
}

bool RowColC::UniformRows() const
{
    return Get<Boolean>(widget, RcNuniformRows) != False;
}


int RowColC::ColAlignment(int index) const
{
    return LineValue(cols, index, 1, [](const RowOrColC& line) { return int{line.alignment}; });
}

int RowColC::RowAlignment(int index) const
{
    return LineValue(rows, index, 1, [](const RowOrColC& line) { return int{line.alignment}; });
}

int RowColC::ColWidthAdjust(int index) const
{
    return LineValue(cols, index, 0, [](const RowOrColC& line) { return line.adjust; });
}

int RowColC::RowHeightAdjust(int index) const
{
    return LineValue(rows, index, 0, [](const RowOrColC& line) { return line.adjust; });
}

bool RowColC::ColResize(int index) const
{
    return LineValue(cols, index, false, [](const RowOrColC& line) { return line.resizable; });
}

bool RowColC::RowResize(int index) const
{
    return LineValue(rows, index, false, [](const RowOrColC& line) { return line.resizable; });
}

bool RowColC::ColVisible(int index) const
{
    // A column that does not exist reads as hidden.
    return LineValue(cols, index, false, [](const RowOrColC& line) { return line.visible; });
}

bool RowColC::RowVisible(int index) const
{
    return LineValue(rows, index, false, [](const RowOrColC& line) { return line.visible; });
}
