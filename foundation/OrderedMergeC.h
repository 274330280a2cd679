// Batch insertion into a sorted pointer list whose order still holds, with
// exactly the result of inserting the batch one element at a time
// (OrderedSearch), in O(n log n) and without a tree walk per search step.
//
// In an ordered list every insertion lands inside the run of elements
// equal to it, so the runs come out in key order and only where a new
// element lands within its run needs the search replayed.  That depends
// only on where the run starts and how long it is at that moment, which a
// count of the elements inserted before it tells; the search itself runs
// on those two numbers, never on the elements.
#ifndef QRV_FOUNDATION_ORDEREDMERGEC_H
#define QRV_FOUNDATION_ORDEREDMERGEC_H

#include <vector>

class OrderedMergeC {
public:
    // compare (x, element): the list's element comparison, on element
    // pointers.
    using CompareFn = int (*)(const void* x, const void* element);

    // A run longer than this is left to OrderedBatchC: placing within a
    // run moves the run's slots.
    static constexpr unsigned longestRun = 256;

    // Writes into out the count slots with the n fresh elements (in their
    // insertion order, none already listed) placed as one-at-a-time
    // insertion would place them.  False, out unspecified, when the slots
    // are out of order, the comparison contradicts itself, or a run is
    // longer than longestRun.
    static bool Merge(void* const* slots, unsigned count, void* const* fresh, unsigned n,
                      CompareFn compare, std::vector<void*>& out);
};

#endif
