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

#include <unordered_map>

class PointerIndexC {
public:
    // p was stored at index at; shifted tells whether elements after it
    // moved up one slot (not so for an append).
    void Added(const void* p, unsigned at, bool shifted);
    // The element p was removed; shifted tells whether later elements moved
    // down one slot (not so for the last).
    void Removed(const void* p, bool shifted);
    // The slot at index at changed from old to p, nothing moved.
    void Replaced(const void* old, const void* p, unsigned at);
    // The array was rearranged or cut: start again from its contents.
    void Rebuild(void* const* slots, unsigned count);

    bool Contains(const void* p) const { return entries.count(p) != 0; }

    // The index of the first slot holding p, or -1.
    int IndexOf(const void* p, void* const* slots, unsigned count);

private:
    struct EntryC {
        unsigned copies;
        unsigned hint;  // where p was when last seen
    };
    std::unordered_map<const void*, EntryC> entries;
    // Elements inserted and removed since the hints were last all exact: a
    // hint is off by at most these many slots.
    unsigned insertedSince = 0;
    unsigned removedSince = 0;
};

#endif
