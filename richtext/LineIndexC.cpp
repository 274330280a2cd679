#include "richtext/LineIndexC.h"

#include <iterator>

void LineIndexC::Insert(TextLineC* line, TextLineC* after)
{
    if (blocks.empty())
        blocks.push_back(NewBlock());
    LineBlockC* block = after ? after->block : blocks.front().get();
    size_t at = after ? static_cast<size_t>(after->slot) + 1 : 0;
    // Lines added at the end (a reader's) fill one block after another.
    if (block == blocks.back().get() && at == block->lines.size() && at >= blockLines) {
        Spill(block, at, {line});
        return;
    }
    block->lines.insert(block->lines.begin() + static_cast<long>(at), line);
    Own(block, at);
    if (block->lines.size() > 2 * blockLines)
        Spill(block, blockLines, {});
    else
        Move(block->place + 1, 1);
}

void LineIndexC::Park(TextLineC* line, TextLineC* after)
{
    line->block = nullptr;
    line->slot = after ? after->Number() + 1 : 0;
    parked.push_back(line);
    linesNumbered.Add(1);
}

void LineIndexC::PlaceParked()
{
    for (TextLineC* line : parked) {
        if (line && !line->block)
            PlaceRun(line);
    }
    parked.clear();
}

// Searched from the end: a line taken out again is mostly a recent one.
void LineIndexC::Unpark(TextLineC* line)
{
    line->slot = -1;
    auto at = std::find(parked.rbegin(), parked.rend(), line);
    if (at != parked.rend())
        *at = nullptr;
}

// The parked lines around line go in together, after the indexed line
// before them.
void LineIndexC::PlaceRun(TextLineC* line)
{
    TextLineC* first = line;
    while (first->prev && !first->prev->block)
        first = first->prev;
    std::vector<TextLineC*> run;
    for (TextLineC* l = first; l && !l->block; l = l->next)
        run.push_back(l);
    TextLineC* before = first->prev;
    if (blocks.empty())
        blocks.push_back(NewBlock());
    LineBlockC* block = before ? before->block : blocks.front().get();
    Spill(block, before ? static_cast<size_t>(before->slot) + 1 : 0, run);
}

void LineIndexC::Remove(TextLineC* first)
{
    size_t lowest = blocks.size();
    for (TextLineC* l = first; l;) {
        LineBlockC* block = l->block;
        if (!block) {
            Unpark(l);
            l = l->next;
            continue;
        }
        size_t from = static_cast<size_t>(l->slot);
        size_t to = from;
        for (; l && l->block == block; l = l->next, ++to) {
            l->block = nullptr;
            l->slot = -1;
        }
        block->lines.erase(block->lines.begin() + static_cast<long>(from),
                           block->lines.begin() + static_cast<long>(to));
        Own(block, from);
        Move(block->place + 1, -static_cast<int>(to - from));
        if (block->lines.empty())
            lowest = std::min(lowest, block->place);
    }
    if (lowest == blocks.size())
        return;
    Settle();
    auto kept = std::remove_if(
        blocks.begin() + static_cast<long>(lowest), blocks.end(),
        [](const std::unique_ptr<LineBlockC>& b) { return b->lines.empty(); });
    blocks.erase(kept, blocks.end());
    NumberFrom(lowest);
}

void LineIndexC::Clear()
{
    blocks.clear();
    parked.clear();
    shift = LineShiftC();
}

TextLineC* LineIndexC::At(int number) const
{
    if (number < 0 || number >= Count())
        return nullptr;
    auto after = std::upper_bound(
        blocks.begin(), blocks.end(), number,
        [](int n, const std::unique_ptr<LineBlockC>& b) { return n < b->First(); });
    const LineBlockC& block = **(after - 1);
    return block.lines[static_cast<size_t>(number - block.First())];
}

void LineIndexC::Own(LineBlockC* block, size_t from)
{
    std::vector<TextLineC*>& lines = block->lines;
    for (size_t i = from; i < lines.size(); ++i) {
        lines[i]->block = block;
        lines[i]->slot = static_cast<int>(i);
    }
    linesNumbered.Add(lines.size() - from);
}

// The block is topped up to its usual size first; the rest is shared out
// evenly among as few new blocks as hold it.
void LineIndexC::Spill(LineBlockC* block, size_t keep, const std::vector<TextLineC*>& ahead)
{
    Settle();
    std::vector<TextLineC*> rest(ahead);
    rest.insert(rest.end(), block->lines.begin() + static_cast<long>(keep), block->lines.end());
    block->lines.resize(keep);
    size_t topUp = keep < blockLines ? std::min(blockLines - keep, rest.size()) : 0;
    block->lines.insert(block->lines.end(), rest.begin(), rest.begin() + static_cast<long>(topUp));
    Own(block, keep);
    size_t left = rest.size() - topUp;
    size_t count = (left + blockLines - 1) / blockLines;
    std::vector<std::unique_ptr<LineBlockC>> fresh;
    auto next = rest.begin() + static_cast<long>(topUp);
    for (size_t i = 0; i < count; ++i) {
        size_t size = left / (count - i);
        auto b = NewBlock();
        b->lines.assign(next, next + static_cast<long>(size));
        Own(b.get(), 0);
        next += static_cast<long>(size);
        left -= size;
        fresh.push_back(std::move(b));
    }
    blocks.insert(blocks.begin() + static_cast<long>(block->place) + 1,
                  std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    NumberFrom(block->place + 1);
}

// The blocks were settled.
void LineIndexC::NumberFrom(size_t place)
{
    for (size_t i = place; i < blocks.size(); ++i) {
        LineBlockC& b = *blocks[i];
        b.place = i;
        b.first = i ? blocks[i - 1]->first + static_cast<int>(blocks[i - 1]->lines.size()) : 0;
    }
    blocksNumbered.Add(blocks.size() - std::min(place, blocks.size()));
}

// The shift starts at place from now on: the blocks between its old start
// and place take it (those before place) or give it back (those after),
// so edits at one place move no block more than once.
void LineIndexC::Move(size_t place, int by)
{
    if (shift.by == 0)
        shift.from = place;
    size_t from = std::min(place, shift.from);
    size_t to = std::min(std::max(place, shift.from), blocks.size());
    int step = place > shift.from ? shift.by : -shift.by;
    for (size_t i = from; i < to; ++i)
        blocks[i]->first += step;
    blocksNumbered.Add(to > from ? to - from : 0);
    shift.from = place;
    shift.by += by;
    // Lines added at the end leave no block under the shift.
    if (shift.from >= blocks.size())
        shift = LineShiftC();
}

void LineIndexC::Settle()
{
    if (shift.by == 0) {
        shift = LineShiftC();
        return;
    }
    for (size_t i = shift.from; i < blocks.size(); ++i)
        blocks[i]->first += shift.by;
    blocksNumbered.Add(blocks.size() - std::min(shift.from, blocks.size()));
    shift = LineShiftC();
}
