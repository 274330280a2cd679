// The membership index a pointer list can switch on when it holds very many
// elements (a folder's messages, a view's rows): which pointers the list
// holds, how often, and roughly where, so that the duplicate test and the
// search by identity cost O(1) instead of a scan of the whole array.
//
// The list reports every change; the index never decides anything itself
// that the array does not confirm, so results stay exactly those of a
// linear search.
#ifndef QRV_FOUNDATION_POINTERINDEXC_H
#define QRV_FOUNDATION_POINTERINDEXC_H

#include <cstddef>
#include <vector>

class PointerIndexC {
public:
    // p was stored at index at; shifted tells whether elements after it
    // moved up one slot (not so for an append).
    void Added(const void* p, unsigned at, bool shifted);
    // The same for a p the list is known not to hold: no search first.
    void AddedNew(const void* p, unsigned at, bool shifted);
    // Makes room for entries pointers at once, so that a list growing by a
    // known number of elements rehashes once, not at every doubling.
    void Reserve(size_t entries);
    // The element p was removed; shifted tells whether later elements moved
    // down one slot (not so for the last).
    void Removed(const void* p, bool shifted);
    // The slot at index at changed from old to p, nothing moved.
    void Replaced(const void* old, const void* p, unsigned at);
    // The array was rearranged or cut: start again from its contents.
    void Rebuild(void* const* slots, unsigned count);

    bool Contains(const void* p) const { return Find(p) != nullptr; }
    // How many changes the list reported: a cache built over the list is
    // current while this stays the same.
    unsigned long Changes() const { return changes; }

    // The index of the first slot holding p, or -1.
    int IndexOf(const void* p, void* const* slots, unsigned count);

private:
    struct EntryC {
        const void* key;
        unsigned copies;  // 0 marks a free cell
        unsigned hint;    // where key was when last seen
    };
    // Open addressing with linear probing, at most half full: a folder's
    // 100,000 rows are looked up without a node allocation each, and the
    // cells stay close together in memory.
    std::vector<EntryC> cells;
    size_t entryCount = 0;
    // Elements inserted and removed since the hints were last all exact: a
    // hint is off by at most these many slots.
    unsigned insertedSince = 0;
    unsigned removedSince = 0;
    unsigned long changes = 0;

    size_t Home(const void* p) const;
    const EntryC* Find(const void* p) const;
    EntryC* Find(const void* p)
    {
        return const_cast<EntryC*>(static_cast<const PointerIndexC*>(this)->Find(p));
    }
    // Counts one more copy of p, first seen at index at.
    void Count(const void* p, unsigned at);
    // Enters p, which has no entry yet, seen at index at.
    void Enter(const void* p, unsigned at);
    // Counts one copy less; the entry goes with its last copy.
    void Uncount(const void* p);
    void Erase(size_t cell);
    void Resize(size_t capacity);
};

#endif
