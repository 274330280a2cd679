/*
 * Works out how far a list's array grows or shrinks, and ends the program when a list cannot go
 * on. GrowTarget and ShrinkTarget only compute a capacity and adjust increment; moving the slots
 * is left to the caller. The allocation gate is one pointer shared by the whole process.
 */
#include "foundation/ListSupport.h"

#include <cstdio>
#include <cstdlib>

void ListIndexOutOfBounds(const char* listName, unsigned index, unsigned count)
{
    if (count == 0)
        std::fprintf(stderr, "%s[%u]: reference out of bounds. List is empty.\n", listName, index);
    else
        std::fprintf(stderr, "%s[%u]: reference out of bounds. Valid range is 0:%u.\n", listName,
                     index, count - 1);
    std::fflush(stderr);
    std::abort();
}

void ListAllocationFailed(const char* templateName, uint64_t slots)
{
    std::fprintf(stderr, "Could not allocate memory for %s of size: %llu\n", templateName,
                 static_cast<unsigned long long>(slots));
    std::fflush(stderr);
    std::exit(1);
}

static bool AllowEverything(uint64_t)
{
    return true;
}

static ListAllocationGateT allocationGate = AllowEverything;

ListAllocationGateT SetListAllocationGate(ListAllocationGateT gate)
{
    ListAllocationGateT previous = allocationGate;
    // Null restores the default, so the pointer can be called without a test.
    allocationGate = gate ? gate : AllowEverything;
    return previous;
}

bool ListAllocationAllowed(uint64_t slots)
{
    return allocationGate(slots);
}

void ListGrowthC::DoubleIncrement()
{
    if (adjustGrowth && increment < maximum) {
        uint64_t doubled = static_cast<uint64_t>(increment) * 2;
        increment = doubled < maximum ? static_cast<unsigned>(doubled) : maximum;
    }
}

bool ListGrowthC::GrowTarget(unsigned n, unsigned capacity, uint64_t& target)
{
    // With capacity 8 and increment 4 the target is 12; with adjustGrowth on and room below
    // maximum, the next such call adds 8.
    if (n == 0) {
        // A list made with size 0 still has to make room.
        target = static_cast<uint64_t>(capacity) + (increment ? increment : 1);
        DoubleIncrement();
        return true;
    }
    if (n == capacity || (n < capacity && !autoShrink))
        return false;
    target = n;
    return true;
}

bool ListGrowthC::ShrinkTarget(unsigned count, unsigned shrinkFactor, unsigned capacity,
                               uint64_t& target)
{
    if (!autoShrink)
        return false;
    uint64_t weight = static_cast<uint64_t>(count) * shrinkFactor;
    if (weight > capacity / 2)
        return false;
    if (adjustGrowth)
        increment = 4;
    // For count 5, shrinkFactor 4 and capacity 64, weight 20 is within 32, so the array shrinks.
    // With adjustGrowth and a maximum of at least 32, target goes 4, 12, 28 and increment ends at
    // 32.
    target = increment;
    for (;;) {
        DoubleIncrement();
        if (target >= weight)
            break;
        // Zero stays zero when doubled; adding 1 instead keeps the loop moving towards weight.
        target += increment ? increment : 1;
    }
    return true;
}
