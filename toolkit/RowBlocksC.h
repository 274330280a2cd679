// The rows of a field view's layout in displayed order, ascending in y,
// kept in blocks of a few hundred rows.  A row's top is its block's top
// plus its offset in the block, so a row coming in moves the rows of its
// own block and the tops of the blocks below, never every row below: a new
// message costs the same in a folder of 100,000 rows as in one of 10,000.
//
// The layout holds pointers to the view's records and never frees one.
// After a record is freed the layout may hold a dangling pointer until the
// next Clear, so the view lays out again before it reads rows (as it does
// whenever its layout is stale).  The work counts as list slots
// (CountListSlots), like the lists' own.
#ifndef QRV_TOOLKIT_ROWBLOCKSC_H
#define QRV_TOOLKIT_ROWBLOCKSC_H

#include "foundation/ListSupport.h"
#include "toolkit/RowDataC.h"

#include <cstddef>
#include <memory>
#include <vector>

// One block: its rows' top edge in content coordinates and the rows'
// heights with the spacing after each.
struct RowBlockC {
    int top = 0;
    int height = 0;
    std::vector<RowDataC*> rows;
};

class RowBlocksC {
public:
    // Starts an empty layout whose rows stand spacing pixels apart; the
    // rows of the last one are no longer in it (nothing reads them).
    void Clear(int spacing);
    // Puts row, height pixels high, below the last one.
    void Append(RowDataC* row, int height);
    // Puts row right above next, or below the last row when next is null.
    // False, and nothing changed, when next is not in the layout.
    bool Insert(RowDataC* row, int height, const RowDataC* next);

    // Whether row was placed by this layout.
    bool Holds(const RowDataC* row) const
    {
        return row && row->place.block && row->place.layout == layout;
    }
    size_t Size() const { return count; }
    RowDataC* First() const;
    RowDataC* Last() const;
    // The content y of a row of the layout's top edge.
    int Top(const RowDataC* row) const { return row->place.block->top + row->place.offset; }
    // The rows' heights with the spacing between them (none after the last).
    int Height() const;

    // Visits the rows from the first whose bottom, extended by below
    // pixels, reaches y, in order, while visit (row) answers true.
    template <class Visit>
    void VisitFrom(int y, int below, Visit visit) const
    {
        size_t b = FirstBlockReaching(y, below);
        if (b == blocks.size())
            return;
        size_t r = FirstRowReaching(*blocks[b], y, below);
        for (; b < blocks.size(); ++b, r = 0) {
            const std::vector<RowDataC*>& rows = blocks[b]->rows;
            for (; r < rows.size(); ++r) {
                CountListSlots(1);
                if (!visit(rows[r]))
                    return;
            }
        }
    }

private:
    // A fresh layout fills its blocks to this many rows; a block that grows
    // to twice as many splits in two.
    static constexpr size_t kBlockRows = 256;

    std::vector<std::unique_ptr<RowBlockC>> blocks;
    size_t count = 0;
    int spacing = 0;
    // Which layout a row's place belongs to: a Clear starts a new one, so
    // the places of rows that were not laid out again count for nothing.
    unsigned long layout = 0;

    RowBlockC* NewBlockAt(size_t index, int top);
    size_t IndexOf(const RowBlockC* block) const;
    // Offsets the block's rows from the index on below the one before.
    void PlaceFrom(RowBlockC& block, size_t first);
    void Split(size_t index);
    int BottomOf(const RowBlockC& block) const { return block.top + block.height - spacing - 1; }
    size_t FirstBlockReaching(int y, int below) const;
    size_t FirstRowReaching(const RowBlockC& block, int y, int below) const;
};

#endif
