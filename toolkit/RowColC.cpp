#include "toolkit/RowColC.h"

#include "foundation/shell/XtText.h"

#include <Xm/RowColumn.h>

RowColC::RowColC(Widget parent, const char* name, ArgList args, Cardinal argCount)
    : columns(1)
{
    table = XmCreateRowColumn(parent, XtText(name), args, argCount);
    XtVaSetValues(table, XmNpacking, XmPACK_COLUMN, XmNorientation, XmHORIZONTAL, nullptr);
}

RowColC::~RowColC()
{
    if (table)
        XtDestroyWidget(table);
}

void RowColC::Defer(bool on)
{
    if (on) {
        deferred++;
        return;
    }
    if (deferred > 0 && --deferred == 0 && changed)
        Refresh();
}

void RowColC::SetOrientation(int value)
{
    orientation = value;
    Refresh();
}

void RowColC::SetColCount(int count)
{
    if (count < 1)
        return;
    colCount = count;
    columns.resize(static_cast<size_t>(count));
    Refresh();
}

void RowColC::SetColAlignment(int column, int alignment)
{
    if (column >= 0 && column < static_cast<int>(columns.size()))
        columns[static_cast<size_t>(column)].alignment = alignment;
}

void RowColC::SetColWidthAdjust(int column, int adjust)
{
    if (column >= 0 && column < static_cast<int>(columns.size()))
        columns[static_cast<size_t>(column)].widthAdjust = adjust;
}

void RowColC::SetColResize(int column, bool resize)
{
    if (column >= 0 && column < static_cast<int>(columns.size()))
        columns[static_cast<size_t>(column)].resize = resize;
}

void RowColC::SetChildren(Widget* list, int count)
{
    if (!children.empty())
        XtUnmanageChildren(children.data(), static_cast<Cardinal>(children.size()));
    children.assign(list, list + count);
    short position = 0;
    for (Widget child : children)
        XtVaSetValues(child, XmNpositionIndex, position++, nullptr);
    if (!children.empty())
        XtManageChildren(children.data(), static_cast<Cardinal>(children.size()));
    Refresh();
}

void RowColC::SetRowVisible(int row, bool visible)
{
    for (int c = 0; c < colCount; c++) {
        size_t i = static_cast<size_t>(row * colCount + c);
        if (i >= children.size())
            return;
        if (visible)
            XtManageChild(children[i]);
        else
            XtUnmanageChild(children[i]);
    }
}

void RowColC::Refresh()
{
    if (deferred > 0) {
        changed = true;
        return;
    }
    changed = false;
    // A horizontal column-packed row-column fills rows of numColumns
    // children; the vertical one fills columns.
    int lines = orientation == 0 ? (static_cast<int>(children.size()) + colCount - 1) / colCount
                                 : colCount;
    XtVaSetValues(table, XmNorientation, orientation == 0 ? XmHORIZONTAL : XmVERTICAL,
                  XmNnumColumns, static_cast<short>(lines > 0 ? lines : 1), nullptr);
}
