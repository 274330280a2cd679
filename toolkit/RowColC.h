// The row-column table: children laid out in rows and columns.  This form
// keeps every child of a row in one column of equal width; the per-column
// alignment, width adjustment and resizing are recorded for the table's
// full layout.
#ifndef QRV_TOOLKIT_ROWCOLC_H
#define QRV_TOOLKIT_ROWCOLC_H

#include <X11/Intrinsic.h>

#include <vector>

class RowColC {
public:
    RowColC(Widget parent, const char* name, ArgList args = nullptr, Cardinal argCount = 0);
    ~RowColC();
    RowColC(const RowColC&) = delete;
    RowColC& operator=(const RowColC&) = delete;

    operator Widget() const { return table; }

    // Nested deferral of refreshes; the last Defer(false) refreshes.
    void Defer(bool on);
    // 0 row-major, 1 column-major.
    void SetOrientation(int orientation);
    void SetColCount(int count);
    void SetColAlignment(int column, int alignment);
    void SetColWidthAdjust(int column, int adjust);
    void SetColResize(int column, bool resize);
    // Replaces the shown children by these, filled row by row.
    void SetChildren(Widget* children, int count);
    void SetRowVisible(int row, bool visible);

    struct ColumnC {
        int alignment = 0;
        int widthAdjust = 0;
        bool resize = true;
    };
    const std::vector<ColumnC>& Columns() const { return columns; }
    const std::vector<Widget>& Children() const { return children; }

private:
    Widget table;
    int orientation = 0;
    int colCount = 1;
    int deferred = 0;
    bool changed = false;
    std::vector<ColumnC> columns;
    std::vector<Widget> children;

    void Refresh();
};

#endif
