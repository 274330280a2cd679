#include "foundation/OrderedMergeC.h"

#include "foundation/ListSupport.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// One element of the merged order: fresh is its place in the batch, or -1
// for an element already listed.
struct EntryC {
    void* p;
    int fresh;
};

// A run of equal elements: where it ends up, how many of its elements
// were listed before the batch and how many it holds so far.
struct RunC {
    unsigned start;
    unsigned listed;
    unsigned length;
    unsigned size;
};

// Counts of placed fresh elements per run, summed over the runs before one
// in O(log runs).
class RunCountsC {
public:
    explicit RunCountsC(size_t runs) : tree(runs + 1, 0) {}
    void Add(size_t run)
    {
        for (size_t i = run + 1; i < tree.size(); i += i & (~i + 1))
            ++tree[i];
    }
    unsigned Before(size_t run) const
    {
        unsigned sum = 0;
        for (size_t i = run; i > 0; i -= i & (~i + 1))
            sum += tree[i];
        return sum;
    }

private:
    std::vector<unsigned> tree;
};

// The listed slots and the sorted batch in one order, listed first among
// equals, as std::merge leaves them.
std::vector<EntryC> MergedOrder(void* const* slots, unsigned count, void* const* fresh,
                                unsigned n, OrderedMergeC::CompareFn compare)
{
    std::vector<unsigned> order(n);
    std::iota(order.begin(), order.end(), 0u);
    auto before = [fresh, compare](unsigned a, unsigned b) {
        return compare(fresh[a], fresh[b]) < 0;
    };
    // A batch in order already (a folder's rows in folder order) is left
    // as it is: one pass instead of a sort's n log n comparisons.
    if (!std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    std::vector<EntryC> merged;
    merged.reserve(size_t(count) + n);
    unsigned i = 0, k = 0;
    while (i < count || k < n) {
        if (k == n || (i < count && compare(fresh[order[k]], slots[i]) >= 0))
            merged.push_back(EntryC{slots[i++], -1});
        else
            merged.push_back(EntryC{fresh[order[k]], static_cast<int>(order[k++])});
    }
    return merged;
}

// Splits the merged order into runs of equal elements, noting each fresh
// element's run.  False when two neighbours are neither equal nor in
// ascending order both ways round.
bool SplitRuns(const std::vector<EntryC>& merged, OrderedMergeC::CompareFn compare,
               std::vector<RunC>& runs, std::vector<unsigned>& runOfFresh)
{
    for (unsigned i = 0; i < merged.size(); ++i) {
        bool joins = false;
        if (i > 0) {
            int after = compare(merged[i].p, merged[i - 1].p);
            int before = compare(merged[i - 1].p, merged[i].p);
            joins = after == 0 && before == 0;
            if (!joins && !(after > 0 && before < 0))
                return false;
        }
        if (!joins)
            runs.push_back(RunC{i, 0, 0, 0});
        RunC& run = runs.back();
        ++run.size;
        if (merged[i].fresh < 0)
            ++run.listed;
        else
            runOfFresh[static_cast<size_t>(merged[i].fresh)] = static_cast<unsigned>(runs.size() - 1);
    }
    return true;
}

}  // namespace

bool OrderedMergeC::Merge(void* const* slots, unsigned count, void* const* fresh, unsigned n,
                          CompareFn compare, std::vector<void*>& out)
{
    std::vector<EntryC> merged = MergedOrder(slots, count, fresh, n, compare);
    std::vector<RunC> runs;
    std::vector<unsigned> runOfFresh(n);
    if (!SplitRuns(merged, compare, runs, runOfFresh))
        return false;
    out.resize(merged.size());
    std::vector<unsigned> listedBefore(runs.size());
    unsigned listed = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        RunC& run = runs[r];
        if (run.size > run.listed && run.size > longestRun)
            return false;
        listedBefore[r] = listed;
        listed += run.listed;
        for (unsigned i = run.start; i < run.start + run.size; ++i) {
            if (merged[i].fresh < 0)
                out[run.start + run.length++] = merged[i].p;
        }
    }
    RunCountsC placed(runs.size());
    for (unsigned j = 0; j < n; ++j) {
        unsigned r = runOfFresh[j];
        RunC& run = runs[r];
        unsigned first = listedBefore[r] + placed.Before(r);
        unsigned last = first + run.length;
        unsigned at = OrderedSearch(count + j, [first, last](unsigned i) {
            return i < first ? 1 : (i >= last ? -1 : 0);
        });
        void** slot = out.data() + run.start + (at - first);
        std::memmove(slot + 1, slot, (run.length - (at - first)) * sizeof(void*));
        *slot = fresh[j];
        ++run.length;
        placed.Add(r);
    }
    return true;
}
