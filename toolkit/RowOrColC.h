// A row or a column of the grid box: its settings, the records it holds
// and the size and position the layout gives it.  The two kinds differ only
// in the dimension they work on: a row sets its children's heights and y,
// a column their widths and x.
#ifndef QRV_TOOLKIT_ROWORCOLC_H
#define QRV_TOOLKIT_ROWORCOLC_H

#include "toolkit/RowColChildC.h"

#include <memory>
#include <vector>

class RowOrColOwnerC;

class RowOrColC {
public:
    RowOrColC(RowOrColOwnerC* owner, unsigned char alignment, int adjust, bool resizable)
        : owner(owner), alignment(alignment), adjust(adjust), resizable(resizable)
    {
    }
    // The largest preferred size of the children whose crossing line is
    // visible, and of the title that follows this line.
    virtual void CalcMaxPrefSize() {}
    // The children's y (row) or x (column) from the position and alignment.
    virtual void PositionChildren() {}
    // The children's height (row) or width (column) from the adjust.
    virtual void SizeChildren() {}
    virtual ~RowOrColC() = default;

    // Each lays the children out again when the value changes (while the
    // box defers: marks a change pending).
    void SetSize(int value);
    void SetPosition(int value);
    // Forgets children, size, position and largest size.
    void Empty();

    RowOrColOwnerC* owner;    // the grid box
    unsigned char alignment;  // 0 beginning, 1 centre, 2 end
    int adjust;               // 0 none, 1 equal, 2 attach
    bool resizable;
    bool visible = true;
    RowColChildListC children;
    int maxPrefSize = 0;
    int size = 0;
    int position = 0;

protected:
    // The offset of a child of length within this line, by the alignment.
    int Place(int length) const;
    // The length a child gets, by the adjust.
    int Length(int preferred) const;
    // The children and the title that follows this line.
    RowColChildListC Cells();
};

class RowC : public RowOrColC {
public:
    using RowOrColC::RowOrColC;
    void CalcMaxPrefSize() override;
    void PositionChildren() override;
    void SizeChildren() override;
};

class ColC : public RowOrColC {
public:
    using RowOrColC::RowOrColC;
    void CalcMaxPrefSize() override;
    void PositionChildren() override;
    void SizeChildren() override;
};

using RowOrColListC = std::vector<std::unique_ptr<RowOrColC>>;

#endif
