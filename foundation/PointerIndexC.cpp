/*
 * Keeps a hash table from each listed pointer to its copy count and a slot hint, so a list can
 * find an element without scanning its array. Reported changes pass through Count, Enter and
 * Uncount, while insertedSince and removedSince record how far slots may have shifted. IndexOf
 * turns hint and shifts into a narrow window and checks it against the array. When that fails it
 * calls Rebuild, which makes the hints exact and clears both counters.
 */
#include "foundation/PointerIndexC.h"

#include "foundation/ListSupport.h"

#include <cstdint>

// Past this many moves since the last rebuild, a search rebuilds the hints
// instead of scanning a window that wide.
static const unsigned maxDrift = 256;

size_t PointerIndexC::Home(const void* p) const
{
    // Fibonacci hashing: the low bits of an address are mostly alignment.
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
    // The mask selects a valid cell only because the table size is a power of two: 16, doubled as
    // needed.
    return static_cast<size_t>(h >> 32) & (cells.size() - 1);
}

const PointerIndexC::EntryC* PointerIndexC::Find(const void* p) const
{
    if (cells.empty())
        return nullptr;
    // Ends at a free cell, which exists because Enter keeps the table at most half full.
    for (size_t i = Home(p);; i = (i + 1) & (cells.size() - 1)) {
        listSlotWork.Add(1);
        const EntryC& e = cells[i];
        if (e.copies == 0)
            return nullptr;
        if (e.key == p)
            return &e;
    }
}

void PointerIndexC::Resize(size_t capacity)
{
    listSlotWork.Add(cells.size());
    std::vector<EntryC> old;
    old.swap(cells);
    cells.assign(capacity, EntryC{nullptr, 0, 0});
    for (const EntryC& e : old) {
        if (e.copies == 0)
            continue;
        size_t i = Home(e.key);
        while (cells[i].copies != 0)
            i = (i + 1) & (cells.size() - 1);
        cells[i] = e;
    }
}

void PointerIndexC::Count(const void* p, unsigned at)
{
    if (EntryC* e = Find(p)) {
        // The hint stays as it was: while there are several copies, IndexOf scans and ignores it.
        ++e->copies;
        return;
    }
    Enter(p, at);
}

void PointerIndexC::Enter(const void* p, unsigned at)
{
    // Grows before the insert: with 8 entries in 16 cells, 9 * 2 exceeds 16, so the ninth goes
    // into 32 cells.
    if ((entryCount + 1) * 2 > cells.size())
        Resize(cells.empty() ? 16 : cells.size() * 2);
    size_t i = Home(p);
    for (;; i = (i + 1) & (cells.size() - 1)) {
        listSlotWork.Add(1);
        if (cells[i].copies == 0)
            break;
    }
    cells[i] = EntryC{p, 1, at};
    ++entryCount;
}

void PointerIndexC::Reserve(size_t entries)
{
    size_t capacity = cells.empty() ? 16 : cells.size();
    while (capacity < entries * 2)
        capacity *= 2;
    if (capacity > cells.size())
        Resize(capacity);
}

void PointerIndexC::Uncount(const void* p)
{
    EntryC* e = Find(p);
    if (!e || --e->copies > 0)
        return;
    Erase(static_cast<size_t>(e - cells.data()));
}

// Backward-shift deletion: the cells after the freed one that would no
// longer be reached from their home move up, so no tombstones build up.
void PointerIndexC::Erase(size_t cell)
{
    size_t mask = cells.size() - 1;
    size_t hole = cell;
    for (size_t i = (hole + 1) & mask; cells[i].copies != 0; i = (i + 1) & mask) {
        size_t home = Home(cells[i].key);
        // An entry may stay only if its home lies after the hole, going round the table up to i.
        // With the hole at 14 and i at 1 in 16 cells, home 15 stays but home 14 moves, since a
        // search for it would stop at the hole.
        bool reachable = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!reachable) {
            cells[hole] = cells[i];
            hole = i;
        }
    }
    cells[hole] = EntryC{nullptr, 0, 0};
    --entryCount;
}

void PointerIndexC::Added(const void* p, unsigned at, bool shifted)
{
    ++changes;
    if (shifted)
        ++insertedSince;
    Count(p, at);
}

void PointerIndexC::AddedNew(const void* p, unsigned at, bool shifted)
{
    ++changes;
    if (shifted)
        ++insertedSince;
    Enter(p, at);
}

void PointerIndexC::Removed(const void* p, bool shifted)
{
    ++changes;
    if (shifted)
        ++removedSince;
    Uncount(p);
}

void PointerIndexC::Replaced(const void* old, const void* p, unsigned at)
{
    ++changes;
    Uncount(old);
    Count(p, at);
}

void PointerIndexC::Rebuild(void* const* slots, unsigned count)
{
    ++changes;
    size_t capacity = 16;
    while (capacity < static_cast<size_t>(count) * 2)
        capacity *= 2;
    cells.assign(capacity, EntryC{nullptr, 0, 0});
    entryCount = 0;
    for (unsigned i = 0; i < count; ++i)
        Count(slots[i], i);
    insertedSince = 0;
    removedSince = 0;
}

int PointerIndexC::IndexOf(const void* p, void* const* slots, unsigned count)
{
    EntryC* found = Find(p);
    if (!found)
        return -1;
    if (found->copies > 1) {
        // Several copies: only a scan from the start finds the first.
        for (unsigned i = 0; i < count; ++i) {
            listSlotWork.Add(1);
            if (slots[i] == p)
                return static_cast<int>(i);
        }
        return -1;
    }
    if (insertedSince + removedSince <= maxDrift) {
        unsigned hint = found->hint;
        // Removals can only lower a slot and insertions only raise it: hint 10 with 3 removed and
        // 2 inserted gives slots 7 to 12.
        unsigned low = hint > removedSince ? hint - removedSince : 0;
        unsigned high = hint + insertedSince;
        for (unsigned i = low; i <= high && i < count; ++i) {
            listSlotWork.Add(1);
            if (slots[i] == p) {
                found->hint = i;
                return static_cast<int>(i);
            }
        }
    }
    // The drift was too wide or the window missed, so the hints are renewed from the array.
    Rebuild(slots, count);
    found = Find(p);
    return found ? static_cast<int>(found->hint) : -1;
}
