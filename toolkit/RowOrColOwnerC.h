// The grid box as its rows and columns see it: they measure their
// children, lay them out and find their title through it.
#ifndef QRV_TOOLKIT_ROWORCOLOWNERC_H
#define QRV_TOOLKIT_ROWORCOLOWNERC_H

#include "toolkit/RowColChildC.h"

class RowOrColOwnerC {
public:
    virtual ~RowOrColOwnerC() = default;
    // Configures the records' widgets to the geometry the layout gave them.
    virtual void RefreshChildren(const RowColChildListC& records) = 0;
    // The size of a record's widget, measured once.
    virtual void MeasureChild(RowColChildC& record) = 0;
    // A change to lay out: now, or at the end of the deferral.
    virtual void Changed() = 0;
    virtual bool IsDeferred() const = 0;
    // The title that follows this row (column), when the title column
    // (row) exists and is visible; else null.
    virtual RowColChildC* TitleOf(const RowOrColC* line) = 0;
};

#endif
