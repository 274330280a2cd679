/*
 * Builds the grid's lines and keeps its list of cells. In row-major order the columns are made in
 * advance and a new row is opened whenever the last one is full; column-major order swaps the two
 * roles. The box owns one record per cell, while rows and columns point at the same records
 * without owning them, so lines must let go of records before these are freed. Edits end in
 * Changed, which lays out at once unless a Defer is open, so compound edits are bracketed by
 * Defer(true) and Defer(false).
 */
#include "toolkit/RowColC.h"

#include "toolkit/RowCol.h"
#include "toolkit/RowColSupport.h"

#include <Xm/XmP.h>

using RowColSupport::Get;

// The enum overloads in the header cast straight to the resource values, so the numbers must
// agree; a mismatch stops the build here.
static_assert(static_cast<int>(GridOrder::RowMajor) == RcROW_MAJOR &&
              static_cast<int>(GridOrder::ColMajor) == RcCOL_MAJOR);
static_assert(static_cast<unsigned char>(LineAlignment::Beginning) == XmALIGNMENT_BEGINNING &&
              static_cast<unsigned char>(LineAlignment::Center) == XmALIGNMENT_CENTER &&
              static_cast<unsigned char>(LineAlignment::End) == XmALIGNMENT_END);
static_assert(static_cast<int>(LineAdjust::Preferred) == RcADJUST_NONE &&
              static_cast<int>(LineAdjust::Equal) == RcADJUST_EQUAL &&
              static_cast<int>(LineAdjust::Attach) == RcADJUST_ATTACH);

RowColC::RowColC(Widget parent, const char* name, ArgList args, Cardinal argCount)
{
    widget = CreateRowCol(parent, name, args, argCount);
    XtAddCallback(widget, RcNexposeCallback, HandleExpose, this);
    XtAddCallback(widget, XmNresizeCallback, HandleResize, this);
    XtAddCallback(widget, RcNgeometryCallback, HandleGeometryQuery, this);
    XtAddCallback(widget, RcNchildGeometryCallback, HandleChildGeometry, this);
    XtAddCallback(widget, XmNdestroyCallback, HandleDestroy, this);
    XtAddEventHandler(widget, StructureNotifyMask, False, HandleMapChange, this);
    // Only the lines of the fixed direction are made here. The others appear in AddChild as cells
    // arrive.
    bool rowMajor = RowMajor();
    int count = rowMajor ? ColCount() : RowCount();
    for (int i = 0; i < count; i++)
        (rowMajor ? cols : rows).emplace_back(NewLine(!rowMajor));
}

RowColC::~RowColC()
{
    // Keeps the Changed call in RemoveAllChildren from starting a layout in the middle of
    // destruction; it is deliberately not paired.
    Defer(true);
    RemoveAllChildren();
    if (resizeTimer)
        XtRemoveTimeOut(resizeTimer);
    resizeTimer = 0;
    ClearTitles(true);
    ClearTitles(false);
    // HandleDestroy clears the pointer when the widget goes first, and then there is nothing to
    // unhook.
    if (widget) {
        XtRemoveCallback(widget, RcNexposeCallback, HandleExpose, this);
        XtRemoveCallback(widget, XmNresizeCallback, HandleResize, this);
        XtRemoveCallback(widget, RcNgeometryCallback, HandleGeometryQuery, this);
        XtRemoveCallback(widget, RcNchildGeometryCallback, HandleChildGeometry, this);
        XtRemoveCallback(widget, XmNdestroyCallback, HandleDestroy, this);
        XtRemoveEventHandler(widget, StructureNotifyMask, False, HandleMapChange, this);
    }
}

const char* RowColC::Name() const
{
    return widget ? XtName(widget) : "";
}

int RowColC::IntResource(const char* name) const
{
    int value = 0;
    if (widget)
        XtVaGetValues(widget, name, &value, nullptr);
    return value;
}

void RowColC::SetResource(const char* name, XtArgVal value)
{
    if (widget)
        XtVaSetValues(widget, name, value, nullptr);
}

// Returns a new line that the caller must put into an owning list. It starts from the widget's
// current alignment, adjust and resize resources.
RowOrColC* RowColC::NewLine(bool row)
{
    if (row)
        return new RowC(this, Get<unsigned char>(widget, RcNrowAlignment),
                        IntResource(RcNrowHeightAdjust),
                        Get<Boolean>(widget, RcNallowRowResize) != False);
    return new ColC(this, Get<unsigned char>(widget, RcNcolAlignment),
                    IntResource(RcNcolWidthAdjust),
                    Get<Boolean>(widget, RcNallowColResize) != False);
}

// ---- Children

int RowColC::AddChild(Widget child)
{
    if (child && HasChild(child))
        return 1;
    Defer(true);
    auto record = std::make_unique<RowColChildC>();
    record->widget = child;
    bool rowMajor = RowMajor();
    RowOrColListC& growing = rowMajor ? rows : cols;
    RowOrColListC& fixed = rowMajor ? cols : rows;
    int perLine = rowMajor ? ColCount() : RowCount();
    // With 3 columns, the first child opens row 0, the fourth finds 3 cells in it and opens row 1,
    // and a seventh opens row 2.
    if (growing.empty() || static_cast<int>(growing.back()->children.size()) >= perLine) {
        growing.emplace_back(NewLine(rowMajor));
        SetResource(rowMajor ? RcNrowCount : RcNcolCount, static_cast<XtArgVal>(growing.size()));
    }
    RowOrColC* line = growing.back().get();
    size_t index = line->children.size();
    line->children.push_back(record.get());
    // The cell's place in its line picks the line that crosses it: the fifth child of a 3-column
    // grid has index 1 and joins column 1.
    RowOrColC* crossing = index < fixed.size() ? fixed[index].get() : nullptr;
    if (crossing)
        crossing->children.push_back(record.get());
    record->row = rowMajor ? line : crossing;
    record->col = rowMajor ? crossing : line;
    children.push_back(std::move(record));
    Changed();
    Defer(false);
    return 0;
}

void RowColC::AddChildren(Widget* list, int count)
{
    Defer(true);
    for (int i = 0; i < count; i++)
        AddChild(list[i]);
    Defer(false);
}

void RowColC::AddChildren(const WidgetListC& list)
{
    AddChildren(list.data, static_cast<int>(list.count));
}

void RowColC::SetChildren(Widget* list, int count)
{
    Defer(true);
    RemoveAllChildren();
    AddChildren(list, count);
    Defer(false);
}

void RowColC::SetChildren(const WidgetListC& list)
{
    SetChildren(list.data, static_cast<int>(list.count));
}

void RowColC::RemoveAllChildren()
{
    // The growing lines are dropped and the fixed ones emptied before the records are freed, since
    // both hold plain pointers to them.
    bool rowMajor = RowMajor();
    (rowMajor ? rows : cols).clear();
    SetResource(rowMajor ? RcNrowCount : RcNcolCount, 0);
    for (auto& line : rowMajor ? cols : rows)
        line->Empty();
    children.clear();
    Changed();
}

int RowColC::ChildIndex(Widget child) const
{
    // A null argument finds the first empty cell, which is why AddChild tests for null before
    // looking for duplicates.
    for (size_t i = 0; i < children.size(); i++)
        if (children[i]->widget == child)
            return static_cast<int>(i);
    return -1;
}

void RowColC::Rebuild()
{
    inRefresh = true;
    // The widgets are copied out first because SetChildren frees the records. Empty cells all hold
    // the same null, so duplicates must be allowed for later children to keep their places.
    WidgetListC list;
    list.AllowDuplicates(true);
    for (const auto& record : children)
        list.Add(record->widget);
    SetChildren(list);
    inRefresh = false;
}
