// One cell of the grid box: a child widget (or none, for an empty cell),
// its preferred size as measured once, and the geometry the layout gives
// it.  Two records are equal when they hold the same widget.
#ifndef QRV_TOOLKIT_ROWCOLCHILDC_H
#define QRV_TOOLKIT_ROWCOLCHILDC_H

#include <X11/Intrinsic.h>

#include <memory>
#include <vector>

class RowOrColC;

struct RowColChildC {
    Widget widget = nullptr;
    Dimension prefWidth = 0;  // 0 by 0: not measured yet
    Dimension prefHeight = 0;
    Position x = 0;
    Position y = 0;
    Dimension width = 0;
    Dimension height = 0;
    RowOrColC* row = nullptr;
    RowOrColC* col = nullptr;

    bool operator==(const RowColChildC& other) const { return widget == other.widget; }
    bool Measured() const { return prefWidth != 0 || prefHeight != 0; }
    void ForgetPreferredSize() { prefWidth = prefHeight = 0; }
};

// Records seen by a row or column (not owned) and records owned by the box.
using RowColChildListC = std::vector<RowColChildC*>;
using OwnedChildListC = std::vector<std::unique_ptr<RowColChildC>>;

#endif
