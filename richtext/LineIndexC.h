// The lines of a document in order, each found by its number and each
// knowing its number.  The lines are held in blocks of a few hundred, and a
// line's number is its block's first number plus its place in the block:
// a line put in or taken out renumbers the lines of its block only, and
// the blocks after it move by one shift (LineShiftC), which costs as many
// blocks as lie between this change and the one before.  So a line break
// near the top of a long text costs the same as one near its end.
//
// Lines linked while a batch is open (a paste) are parked: each takes its
// number from the line before it, the lines behind them keep theirs, and
// PlaceParked puts them all in at once.
#ifndef QRV_RICHTEXT_LINEINDEXC_H
#define QRV_RICHTEXT_LINEINDEXC_H

#include "foundation/WorkCountC.h"
#include "richtext/LineBlockC.h"
#include "richtext/TextLineC.h"

#include <algorithm>
#include <memory>
#include <vector>

class LineIndexC {
public:
    LineIndexC() = default;
    // The blocks refer to the index's shift.
    LineIndexC(const LineIndexC&) = delete;
    LineIndexC& operator=(const LineIndexC&) = delete;

    // Puts line in right after `after`, which is in the index (first when
    // null).  The line is already linked into the chain.
    void Insert(TextLineC* line, TextLineC* after);
    // Numbers line one past `after` (0 when null) and leaves it out of the
    // index until PlaceParked.
    void Park(TextLineC* line, TextLineC* after);
    // Puts in every parked line still in the chain, after the line before it.
    void PlaceParked();
    // Takes the lines of the chain from first on out of the index (parked
    // ones too) and numbers them -1.  They were consecutive in it.
    void Remove(TextLineC* first);
    void Clear();

    int Count() const { return blocks.empty() ? 0 : blocks.back()->First() + LastSize(); }
    // The line at number, or null past the end.
    TextLineC* At(int number) const;
    // Calls visit on the lines from..to-1 in order, block by block, so that
    // the lines are fetched together rather than one link after another.
    template <class VisitFn>
    void ForEach(int from, int to, VisitFn visit) const;
    // The number of the first line for which below(line) is false, where
    // below holds for the lines before some line and for none from it on;
    // Count() when it holds for every line.
    template <class TestFn>
    int PartitionPoint(TestFn below) const;

    // The lines and blocks every line index has numbered: the work that
    // should grow with a change, not with the text.
    static inline WorkCountC linesNumbered;
    static inline WorkCountC blocksNumbered;

private:
    // A block filled from its end holds this many before the next begins;
    // one that grows to twice as many is split.
    static constexpr size_t blockLines = 256;

    std::vector<std::unique_ptr<LineBlockC>> blocks;
    LineShiftC shift;
    // In the order linked; null where one was taken out again.
    std::vector<TextLineC*> parked;

    int LastSize() const { return static_cast<int>(blocks.back()->lines.size()); }
    // Gives the lines of block from slot `from` on their block and slot.
    void Own(LineBlockC* block, size_t from);
    // Moves the lines of block from slot `keep` on, then `more` after
    // them, into new blocks behind it.
    void Spill(LineBlockC* block, size_t keep, const std::vector<TextLineC*>& more);
    // Sets the first number and place of every block from place on.
    void NumberFrom(size_t place);
    // The blocks from place on are `by` lines further on.
    void Move(size_t place, int by);
    // Gives every block its first number without the shift.
    void Settle();
    std::unique_ptr<LineBlockC> NewBlock() { return std::make_unique<LineBlockC>(shift); }
    void PlaceRun(TextLineC* first);
    // A parked line taken out of the chain before the batch closed.
    void Unpark(TextLineC* line);
};

template <class VisitFn>
void LineIndexC::ForEach(int from, int to, VisitFn visit) const
{
    if (from >= to)
        return;
    TextLineC* start = At(from);
    if (!start)
        return;
    LineBlockC* block = start->block;
    size_t slot = static_cast<size_t>(start->slot);
    for (size_t b = block->place; b < blocks.size() && from < to; ++b, slot = 0) {
        const std::vector<TextLineC*>& lines = blocks[b]->lines;
        for (; slot < lines.size() && from < to; ++slot, ++from)
            visit(lines[slot]);
    }
}

template <class TestFn>
int LineIndexC::PartitionPoint(TestFn below) const
{
    auto block = std::partition_point(
        blocks.begin(), blocks.end(),
        [&below](const std::unique_ptr<LineBlockC>& b) { return below(b->lines.back()); });
    if (block == blocks.end())
        return Count();
    const std::vector<TextLineC*>& lines = (*block)->lines;
    auto line = std::partition_point(lines.begin(), lines.end(), below);
    return (*block)->First() + static_cast<int>(line - lines.begin());
}

#endif
