// Callbacks of objects that come in large numbers and mostly register the
// same ones (each row of a view box holds the box's three and its window's
// two): all of an object's chains in one record, shared by every object
// that holds the same entries in the same order, so that an object costs
// one pointer instead of a chain of entries.  A record never changes:
// adding or removing gives the object another record, found among the
// shared ones or made.  The records are counted references; the object
// holds one and gives it back with Release.
#ifndef QRV_FOUNDATION_CALLBACKSETC_H
#define QRV_FOUNDATION_CALLBACKSETC_H

#include "foundation/CallbackEntryC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CallbackSetC {
public:
    struct EntryC {
        unsigned chain;
        CallbackFn function;
        void* clientData;

        bool operator==(const EntryC& other) const
        {
            return chain == other.chain && function == other.function &&
                   clientData == other.clientData;
        }
    };

    // The record of set's entries with entry added at the end (Add) or
    // with every entry equal to it taken out (Remove); the caller's
    // reference to set passes to the result, which is null for no entries.
    static CallbackSetC* Add(CallbackSetC* set, const EntryC& entry);
    static CallbackSetC* Remove(CallbackSetC* set, const EntryC& entry);
    static void Release(CallbackSetC* set);

    // Calls the chain's entries of the record that current names now, in
    // the order they were added, with callData.  An entry that current no
    // longer holds when its turn comes (an earlier call removed it) is not
    // called; nothing is read after the last call, which may have deleted
    // current's owner.
    static void Call(CallbackSetC* const& current, unsigned chain, void* callData);

private:
    std::vector<EntryC> entries;
    size_t hash = 0;
    // One bit per chain the entries name (the last bit for every chain
    // from 31 up): a select all of 100,000 rows without select callbacks
    // then costs a test per row, not a walk of each row's entries.
    uint32_t chains = 0;
    unsigned references = 1;
    // The last entry added to this record and the result (referenced):
    // rows hooked one after another take the same steps, which then cost
    // no search.
    EntryC addedEntry = {0, nullptr, nullptr};
    CallbackSetC* nextAdded = nullptr;

    explicit CallbackSetC(std::vector<EntryC>&& entries);
    bool Holds(const EntryC& entry) const;
    static uint32_t ChainBit(unsigned chain) { return 1u << (chain < 31 ? chain : 31); }
    static CallbackSetC* Shared(std::vector<EntryC>&& entries);
};

#endif
