// What the two list templates share: the growth arithmetic, the two
// conditions that end the program from inside a list, and the count of
// their work.
#ifndef QRV_FOUNDATION_LISTSUPPORT_H
#define QRV_FOUNDATION_LISTSUPPORT_H

#include <cstdint>

// Writes "<name>[<index>]: reference out of bounds." and the valid range
// (or " List is empty.") on one line of the error stream, then aborts.
[[noreturn]] void ListIndexOutOfBounds(const char* listName, unsigned index, unsigned count);

// Writes "Could not allocate memory for <templateName> of size: <slots>"
// to the error stream and exits with status 1.
[[noreturn]] void ListAllocationFailed(const char* templateName, uint64_t slots);

// Every list array allocation asks the gate first; a gate that answers
// false makes the allocation fail as if memory had run out.  The default
// gate allows everything; tests install their own.  Returns the old gate.
using ListAllocationGateT = bool (*)(uint64_t slots);
ListAllocationGateT SetListAllocationGate(ListAllocationGateT gate);
bool ListAllocationAllowed(uint64_t slots);

// For tests: every slot the lists (and their membership indexes) read,
// move or copy adds to one count for the process, so that a test bounds
// how the work grows with a list's size by counting it instead of timing
// it.  Comparisons through a caller's comparator are the caller's to count.
inline uint64_t listSlotsTouched = 0;
inline void CountListSlots(uint64_t slots)
{
    listSlotsTouched += slots;
}
inline uint64_t ListSlotsTouchedForTests()
{
    return listSlotsTouched;
}

// The index where a sorted list inserts a new element x, over n elements
// reached through compareAt (i) = the comparison of x with element i: 0
// when n is 0 or x orders before element 0, n when it orders after element
// n - 1, otherwise where the binary search meets an equal element, or where
// it ends.  Both list templates and the batch insertion share it, so they
// agree on every tie.
template <class CompareAt>
unsigned OrderedSearch(unsigned n, CompareAt compareAt)
{
    if (n == 0 || compareAt(0u) < 0)
        return 0;
    if (compareAt(n - 1) > 0)
        return n;
    int low = 0;
    int high = static_cast<int>(n) - 1;
    int mid = 0;
    while (high >= low) {
        CountListSlots(1);
        mid = (low + high) / 2;
        int c = compareAt(static_cast<unsigned>(mid));
        if (c == 0)
            return static_cast<unsigned>(mid);
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return static_cast<unsigned>(mid < low ? mid + 1 : mid);
}

// The list's growth settings, as both templates keep them.
struct ListGrowthC {
    bool adjustGrowth;
    bool autoShrink;
    unsigned increment;
    unsigned maximum;

    // The capacity Grow (n) moves a list of capacity slots to, or false
    // when nothing changes.  n = 0 makes room for one more element.
    bool GrowTarget(unsigned n, unsigned capacity, uint64_t& target);
    // The capacity Shrink moves a list of count elements to, or false when
    // it keeps its array.  shrinkFactor is the instance's element weight.
    bool ShrinkTarget(unsigned count, unsigned shrinkFactor, unsigned capacity, uint64_t& target);

private:
    void DoubleIncrement();
};

#endif
