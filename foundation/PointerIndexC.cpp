#include "foundation/PointerIndexC.h"

// Past this many moves since the last rebuild, a search rebuilds the hints
// instead of scanning a window that wide.
static const unsigned maxDrift = 256;

void PointerIndexC::Added(const void* p, unsigned at, bool shifted)
{
    if (shifted)
        ++insertedSince;
    auto placed = entries.try_emplace(p, EntryC{1, at});
    if (!placed.second)
        ++placed.first->second.copies;
}

void PointerIndexC::Removed(const void* p, bool shifted)
{
    if (shifted)
        ++removedSince;
    auto found = entries.find(p);
    if (found != entries.end() && --found->second.copies == 0)
        entries.erase(found);
}

void PointerIndexC::Replaced(const void* old, const void* p, unsigned at)
{
    auto found = entries.find(old);
    if (found != entries.end() && --found->second.copies == 0)
        entries.erase(found);
    auto placed = entries.try_emplace(p, EntryC{1, at});
    if (!placed.second)
        ++placed.first->second.copies;
}

void PointerIndexC::Rebuild(void* const* slots, unsigned count)
{
    entries.clear();
    entries.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        auto placed = entries.emplace(slots[i], EntryC{1, i});
        if (!placed.second)
            ++placed.first->second.copies;
    }
    insertedSince = 0;
    removedSince = 0;
}

int PointerIndexC::IndexOf(const void* p, void* const* slots, unsigned count)
{
    auto found = entries.find(p);
    if (found == entries.end())
        return -1;
    if (found->second.copies > 1) {
        // Several copies: only a scan from the start finds the first.
        for (unsigned i = 0; i < count; ++i) {
            if (slots[i] == p)
                return static_cast<int>(i);
        }
        return -1;
    }
    if (insertedSince + removedSince <= maxDrift) {
        unsigned hint = found->second.hint;
        unsigned low = hint > removedSince ? hint - removedSince : 0;
        unsigned high = hint + insertedSince;
        for (unsigned i = low; i <= high && i < count; ++i) {
            if (slots[i] == p) {
                found->second.hint = i;
                return static_cast<int>(i);
            }
        }
    }
    Rebuild(slots, count);
    found = entries.find(p);
    return found == entries.end() ? -1 : static_cast<int>(found->second.hint);
}
