// Where a field view's layout puts its rows: the height of the row at each
// position of the box's displayed list, and the top that follows from the
// heights above it.  The displayed list alone keeps which row stands where;
// this keeps no pointer to a row, so a row that goes leaves nothing behind
// here, only a layout to be made again.
//
// The positions are kept in blocks of a few hundred.  A position's top is
// its block's top plus its offset in the block, so a row coming in moves
// the offsets of its own block and the tops of the blocks below, never
// every row below: a new message costs the same in a folder of 100,000 rows
// as in one of 10,000.  A position may hold a gap (an item that is no row
// of the view), which takes no room.  The work counts as list slots
// (listSlotWork), like the lists' own.
#ifndef QRV_TOOLKIT_ROWBLOCKSC_H
#define QRV_TOOLKIT_ROWBLOCKSC_H

#include "foundation/ListSupport.h"

#include <cstddef>
#include <vector>

// Where the layout put one position: its index, the content y of its top
// edge and its height; a gap has a height below 0.
struct RowPlaceC {
    size_t index;
    int top;
    int height;
    bool Gap() const { return height < 0; }
};

class RowBlocksC {
public:
    // Starts an empty layout whose rows stand spacing pixels apart.
    void Clear(int spacing);
    // A row height pixels high, or a gap, after the last position.
    void Append(int height);
    void AppendGap();
    // A row at position index, the positions from there on one further
    // down; index Size () appends.  False, and nothing changed, beyond that.
    bool Insert(size_t index, int height);

    size_t Size() const { return count; }
    // The place of a position below Size ().
    RowPlaceC PlaceAt(size_t index) const;
    // The rows' heights with the spacing between them (none after the last).
    int Height() const;

    // Visits the places from the first whose bottom, extended by below
    // pixels, reaches y, in order, while visit (place) answers true.
    template <class Visit>
    void VisitFrom(int y, int below, Visit visit) const
    {
        size_t b = FirstBlockReaching(y, below);
        size_t s = b == blocks.size() ? 0 : FirstSlotReaching(blocks[b], y, below);
        for (; b < blocks.size(); ++b, s = 0) {
            const BlockC& block = blocks[b];
            for (; s < block.slots.size(); ++s) {
                listSlotWork.Add(1);
                const SlotC& slot = block.slots[s];
                if (!visit(RowPlaceC{block.first + s, block.top + slot.offset, slot.height}))
                    return;
            }
        }
    }

private:
    // A row's top below its block's top and its height; -1 for a gap.
    struct SlotC {
        int offset;
        int height;
    };
    // A block: its first position, its top edge in content coordinates and
    // the room its rows take with the spacing after each.
    struct BlockC {
        size_t first = 0;
        int top = 0;
        int height = 0;
        std::vector<SlotC> slots;
    };

    // A fresh layout fills its blocks to this many positions; a block that
    // grows to twice as many splits in two.
    static constexpr size_t kBlockRows = 256;

    std::vector<BlockC> blocks;
    size_t count = 0;
    size_t rowCount = 0;  // the positions that are no gap
    int spacing = 0;

    void AppendSlot(int height);
    int PitchOf(int height) const { return height < 0 ? 0 : height + spacing; }
    size_t BlockOf(size_t index) const;
    // Offsets the block's slots from the index on below the one before.
    void PlaceFrom(BlockC& block, size_t first);
    void Split(size_t b);
    size_t FirstBlockReaching(int y, int below) const;
    size_t FirstSlotReaching(const BlockC& block, int y, int below) const;
};

#endif
