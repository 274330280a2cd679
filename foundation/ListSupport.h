// What the two list templates share: the growth arithmetic, the two
// conditions that end the program from inside a list, and the helpers
// through which they touch their slots, which count that work.
#ifndef QRV_FOUNDATION_LISTSUPPORT_H
#define QRV_FOUNDATION_LISTSUPPORT_H

#include "foundation/WorkCountC.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

// Writes "<name>[<index>]: reference out of bounds." and the valid range
// (or " List is empty.") on one line of the error stream, then aborts.
[[noreturn]] void ListIndexOutOfBounds(const char* listName, unsigned index, unsigned count);

// Writes "Could not allocate memory for <templateName> of size: <slots>"
// to the error stream and exits with status 1.
[[noreturn]] void ListAllocationFailed(const char* templateName, uint64_t slots);

// Every list array allocation asks the gate first; a gate that answers
// false makes the allocation fail as if memory had run out.  The default
// gate allows everything; another may be set.  Returns the old gate.
using ListAllocationGateT = bool (*)(uint64_t slots);
ListAllocationGateT SetListAllocationGate(ListAllocationGateT gate);
bool ListAllocationAllowed(uint64_t slots);

// Every slot the lists (and their membership indexes) read, move or copy;
// a container built like them may add its own.  The lists count through
// the helpers below, which do their slot work; comparisons through a
// caller's comparator are the caller's to count.
inline WorkCountC listSlotWork;

// &data[i] of a list of count elements, counted; an index outside the list
// ends the program (ListIndexOutOfBounds).
template <class T>
T* SlotAt(T* data, unsigned i, unsigned count, const char* listName)
{
    if (i >= count)
        ListIndexOutOfBounds(listName, i, count);
    listSlotWork.Add(1);
    return &data[i];
}

// The first i below n for which matches (i) holds, or -1.
template <class Matches>
int ScanSlots(unsigned n, Matches matches)
{
    for (unsigned i = 0; i < n; ++i) {
        if (matches(i)) {
            listSlotWork.Add(i + 1);
            return static_cast<int>(i);
        }
    }
    listSlotWork.Add(n);
    return -1;
}

// Moves the slots from at up by one, into the free slot after the count
// elements of data, so that at is free for a new element.
template <class T>
void OpenSlot(T* data, unsigned at, unsigned count)
{
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memmove(data + at + 1, data + at, (count - at) * sizeof(T));
    } else {
        for (unsigned i = count; i > at; --i)
            data[i] = data[i - 1];
    }
    listSlotWork.Add(count - at + 1);
}

// Moves the slots after at down by one over it; the last of the count
// slots is left as it was.
template <class T>
void CloseSlot(T* data, unsigned at, unsigned count)
{
    listSlotWork.Add(count - at);
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memmove(data + at, data + at + 1, (count - at - 1) * sizeof(T));
    } else {
        for (unsigned j = at + 1; j < count; ++j)
            data[j - 1] = data[j];
    }
}

// Copies n slots into another array.
template <class T>
void CopySlots(T* to, const T* from, unsigned n)
{
    if constexpr (std::is_trivially_copyable_v<T>) {
        if (n)
            std::memcpy(to, from, n * sizeof(T));
    } else {
        for (unsigned i = 0; i < n; ++i)
            to[i] = from[i];
    }
    listSlotWork.Add(n);
}

// Keeps the n slots of data for which gone (slot) is false, in their
// order, at the front; returns how many.
template <class T, class Gone>
unsigned KeepSlots(T* data, unsigned n, Gone gone)
{
    listSlotWork.Add(n);
    unsigned kept = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (gone(data[i]))
            continue;
        if (kept != i)
            data[kept] = data[i];
        ++kept;
    }
    return kept;
}

// qsort_r's comparison of two slots holding element addresses, through the
// elements' comparator.
template <class T>
int ThroughPointers(const void* a, const void* b, void* comparator)
{
    using ComparatorT = int (*)(const void*, const void*);
    return reinterpret_cast<ComparatorT>(comparator)(*static_cast<T* const*>(a),
                                                     *static_cast<T* const*>(b));
}

// Sorts the n slots of data with comparator (qsort convention: pointers to
// two slots).  Elements that are not trivially copyable are not moved as
// raw bytes: their addresses are sorted, then the elements assigned in that
// order.
template <class T>
void SortSlots(T* data, unsigned n, int (*comparator)(const void*, const void*))
{
    listSlotWork.Add(n);
    if (n < 2)
        return;
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::qsort(data, n, sizeof(T), comparator);
    } else {
        std::vector<T*> order(n);
        for (unsigned i = 0; i < n; ++i)
            order[i] = &data[i];
        qsort_r(order.data(), n, sizeof(T*), ThroughPointers<T>,
                reinterpret_cast<void*>(comparator));
        std::vector<T> copies;
        copies.reserve(n);
        for (T* p : order)
            copies.push_back(*p);
        for (unsigned i = 0; i < n; ++i)
            data[i] = copies[i];
    }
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
        listSlotWork.Add(1);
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

// In a sorted list of n elements: the first i for which matches (i) holds
// among the run of elements that compare equal to x around at, its ordered
// index (compareAt (i) compares x with element i); -1 when none does.
// Never reads past the last element.
template <class CompareAt, class Matches>
int SearchEqualRun(unsigned n, unsigned at, CompareAt compareAt, Matches matches)
{
    unsigned low = at;
    while (low > 0 && compareAt(low - 1) == 0)
        --low;
    unsigned i = low;
    for (; i < n && (i < at || compareAt(i) == 0); ++i) {
        if (matches(i)) {
            listSlotWork.Add(i + 1 - low + at - low);
            return static_cast<int>(i);
        }
    }
    listSlotWork.Add(i - low + at - low);
    return -1;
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
