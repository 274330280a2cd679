#include "toolkit/RowBlocksC.h"

#include <algorithm>

void RowBlocksC::Clear(int rowSpacing)
{
    blocks.clear();
    count = 0;
    spacing = rowSpacing;
    ++layout;
}

RowBlockC* RowBlocksC::NewBlockAt(size_t index, int top)
{
    CountListSlots(blocks.size() - index + 1);
    auto at = blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(index),
                            std::make_unique<RowBlockC>());
    (*at)->top = top;
    return at->get();
}

void RowBlocksC::Append(RowDataC* row, int height)
{
    if (blocks.empty() || blocks.back()->rows.size() >= kBlockRows)
        NewBlockAt(blocks.size(), blocks.empty() ? 0 : blocks.back()->top + blocks.back()->height);
    RowBlockC& block = *blocks.back();
    CountListSlots(1);
    row->place = RowPlaceC{&block, layout, block.height, height};
    block.rows.push_back(row);
    block.height += height + spacing;
    ++count;
}

size_t RowBlocksC::IndexOf(const RowBlockC* block) const
{
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b].get() == block) {
            CountListSlots(b + 1);
            return b;
        }
    }
    CountListSlots(blocks.size());
    return blocks.size();
}

bool RowBlocksC::Insert(RowDataC* row, int height, const RowDataC* next)
{
    if (next && !Holds(next))
        return false;
    if (!next) {
        Append(row, height);
        return true;
    }
    RowBlockC& block = *next->place.block;
    std::vector<RowDataC*>& rows = block.rows;
    size_t at = static_cast<size_t>(std::find(rows.begin(), rows.end(), next) - rows.begin());
    CountListSlots(rows.size() + 1);
    row->place = RowPlaceC{&block, layout, 0, height};
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), row);
    PlaceFrom(block, at);
    int pitch = height + spacing;
    block.height += pitch;
    size_t index = IndexOf(&block);
    for (size_t b = index + 1; b < blocks.size(); ++b)
        blocks[b]->top += pitch;
    CountListSlots(blocks.size() - index);
    if (rows.size() >= 2 * kBlockRows)
        Split(index);
    ++count;
    return true;
}

void RowBlocksC::PlaceFrom(RowBlockC& block, size_t first)
{
    std::vector<RowDataC*>& rows = block.rows;
    int offset = first == 0 ? 0 : rows[first - 1]->place.offset + rows[first - 1]->place.height +
                                      spacing;
    for (size_t r = first; r < rows.size(); ++r) {
        rows[r]->place.offset = offset;
        offset += rows[r]->place.height + spacing;
    }
    CountListSlots(rows.size() - first);
}

// The second half moves to a new block below; its rows keep their tops.
void RowBlocksC::Split(size_t index)
{
    RowBlockC& upper = *blocks[index];
    size_t half = upper.rows.size() / 2;
    int cut = upper.rows[half]->place.offset;
    RowBlockC& lower = *NewBlockAt(index + 1, upper.top + cut);
    lower.rows.assign(upper.rows.begin() + static_cast<std::ptrdiff_t>(half), upper.rows.end());
    upper.rows.resize(half);
    lower.height = upper.height - cut;
    upper.height = cut;
    for (RowDataC* row : lower.rows) {
        row->place.block = &lower;
        row->place.offset -= cut;
    }
    CountListSlots(lower.rows.size());
}

RowDataC* RowBlocksC::First() const
{
    return blocks.empty() ? nullptr : blocks.front()->rows.front();
}

RowDataC* RowBlocksC::Last() const
{
    return blocks.empty() ? nullptr : blocks.back()->rows.back();
}

int RowBlocksC::Height() const
{
    return blocks.empty() ? 0 : blocks.back()->top + blocks.back()->height - spacing;
}

size_t RowBlocksC::FirstBlockReaching(int y, int below) const
{
    auto shortOf = [this, below](const std::unique_ptr<RowBlockC>& block, int probe) {
        CountListSlots(1);
        return BottomOf(*block) + below < probe;
    };
    return static_cast<size_t>(std::lower_bound(blocks.begin(), blocks.end(), y, shortOf) -
                               blocks.begin());
}

size_t RowBlocksC::FirstRowReaching(const RowBlockC& block, int y, int below) const
{
    auto shortOf = [&block, below](const RowDataC* row, int probe) {
        CountListSlots(1);
        return block.top + row->place.offset + row->place.height - 1 + below < probe;
    };
    return static_cast<size_t>(std::lower_bound(block.rows.begin(), block.rows.end(), y, shortOf) -
                               block.rows.begin());
}
