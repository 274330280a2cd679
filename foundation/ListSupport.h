// What the two list templates share: the growth arithmetic and the two
// conditions that end the program from inside a list.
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
