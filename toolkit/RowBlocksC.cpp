/*
 * Keeps the vertical positions of a long list of rows in blocks, so that finding a place takes two
 * binary searches or fewer and an insertion touches one block's slots plus the headers of the
 * blocks below. Appending and inserting keep three things in step: each block's first index, its
 * top and its height. No block is ever empty, which the searches rely on when they look at a
 * block's last slot. Clear sets the spacing, so it comes before the rows are added.
 */
#include "toolkit/RowBlocksC.h"

#include <algorithm>

namespace {

// A gap counts as a row of no height whose spacing is left out too, which
// keeps the bottoms ascending for the searches.
int BottomOffset(int offset, int height)
{
    // With spacing 2, a row 20 high at offset 30 ends at 49; a gap after it stands at 52 and ends
    // at 51, and a 20 high row after the gap ends at 71.
    return offset + std::max(height, 0) - 1;
}

}  // namespace

void RowBlocksC::Clear(int rowSpacing)
{
    blocks.clear();
    count = 0;
    rowCount = 0;
    spacing = rowSpacing;
}

void RowBlocksC::Append(int height)
{
    AppendSlot(std::max(height, 0));
}

void RowBlocksC::AppendGap()
{
    AppendSlot(-1);
}

void RowBlocksC::AppendSlot(int height)
{
    if (blocks.empty() || blocks.back().slots.size() >= kBlockRows) {
        int top = blocks.empty() ? 0 : blocks.back().top + blocks.back().height;
        listSlotWork.Add(1);
        blocks.push_back(BlockC{count, top, 0, {}});
    }
    BlockC& block = blocks.back();
    listSlotWork.Add(1);
    block.slots.push_back(SlotC{block.height, height});
    block.height += PitchOf(height);
    ++count;
    rowCount += height >= 0;
}

size_t RowBlocksC::BlockOf(size_t index) const
{
    // Finds the first block that starts beyond the index and steps back one: with blocks starting
    // at 0, 256 and 512, index 256 gives block 1. The layout must not be empty, or the step back
    // would wrap around.
    auto after = std::upper_bound(blocks.begin(), blocks.end(), index,
                                  [](size_t probe, const BlockC& block) {
                                      listSlotWork.Add(1);
                                      return probe < block.first;
                                  });
    return static_cast<size_t>(after - blocks.begin()) - 1;
}

RowPlaceC RowBlocksC::PlaceAt(size_t index) const
{
    const BlockC& block = blocks[BlockOf(index)];
    const SlotC& slot = block.slots[index - block.first];
    return RowPlaceC{index, block.top + slot.offset, slot.height};
}

bool RowBlocksC::Insert(size_t index, int height)
{
    if (index > count)
        return false;
    if (index == count) {
        Append(height);
        return true;
    }
    // Clamping makes the new position a row, never a gap, which is why rowCount grows
    // unconditionally below.
    height = std::max(height, 0);
    size_t b = BlockOf(index);
    BlockC& block = blocks[b];
    size_t at = index - block.first;
    listSlotWork.Add(block.slots.size() - at + 1);
    block.slots.insert(block.slots.begin() + static_cast<std::ptrdiff_t>(at), SlotC{0, height});
    PlaceFrom(block, at);
    int pitch = PitchOf(height);
    block.height += pitch;
    for (size_t later = b + 1; later < blocks.size(); ++later) {
        blocks[later].top += pitch;
        ++blocks[later].first;
    }
    listSlotWork.Add(blocks.size() - b);
    ++count;
    ++rowCount;
    // Splitting comes last because it inserts into blocks, after which the reference block may
    // dangle.
    if (block.slots.size() >= 2 * kBlockRows)
        Split(b);
    return true;
}

void RowBlocksC::PlaceFrom(BlockC& block, size_t first)
{
    std::vector<SlotC>& slots = block.slots;
    int offset = first == 0 ? 0 : slots[first - 1].offset + PitchOf(slots[first - 1].height);
    for (size_t s = first; s < slots.size(); ++s) {
        slots[s].offset = offset;
        offset += PitchOf(slots[s].height);
    }
    listSlotWork.Add(slots.size() - first);
}

// The second half moves to a new block below; its rows keep their tops.
void RowBlocksC::Split(size_t b)
{
    size_t half = blocks[b].slots.size() / 2;
    listSlotWork.Add(blocks.size() - b + blocks[b].slots.size() - half);
    // The insertion may move the whole vector, so the references are taken only afterwards.
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, BlockC{});
    BlockC& upper = blocks[b];
    BlockC& lower = blocks[b + 1];
    int cut = upper.slots[half].offset;
    lower.first = upper.first + half;
    lower.top = upper.top + cut;
    lower.height = upper.height - cut;
    lower.slots.assign(upper.slots.begin() + static_cast<std::ptrdiff_t>(half), upper.slots.end());
    upper.slots.resize(half);
    upper.height = cut;
    for (SlotC& slot : lower.slots)
        slot.offset -= cut;
}

int RowBlocksC::Height() const
{
    // Each row's pitch includes the spacing after it, so the last one is taken off: two rows of 20
    // with spacing 2 give 44 - 2 = 42. With gaps alone the height is 0.
    return rowCount ? blocks.back().top + blocks.back().height - spacing : 0;
}

size_t RowBlocksC::FirstBlockReaching(int y, int below) const
{
    // Bottoms ascend, so a block's last slot speaks for the whole block.
    auto shortOf = [this, below](const BlockC& block, int probe) {
        listSlotWork.Add(1);
        const SlotC& last = block.slots.back();
        return block.top + BottomOffset(last.offset, last.height) + below < probe;
    };
    return static_cast<size_t>(std::lower_bound(blocks.begin(), blocks.end(), y, shortOf) -
                               blocks.begin());
}

size_t RowBlocksC::FirstSlotReaching(const BlockC& block, int y, int below) const
{
    auto shortOf = [&block, below](const SlotC& slot, int probe) {
        listSlotWork.Add(1);
        return block.top + BottomOffset(slot.offset, slot.height) + below < probe;
    };
    return static_cast<size_t>(
        std::lower_bound(block.slots.begin(), block.slots.end(), y, shortOf) - block.slots.begin());
}
