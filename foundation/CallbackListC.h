// An ordered list of callback entries.  The list owns its entries by
// convention: AddCallback creates them, RemoveCallback and DeleteCallbacks
// delete them; the list's own destructor frees only its array.
#ifndef QRV_FOUNDATION_CALLBACKLISTC_H
#define QRV_FOUNDATION_CALLBACKLISTC_H

#include "foundation/CallbackEntryC.h"
#include "foundation/PListC.h"

#include <cstdint>
#include <ostream>

struct CallbackListTraitsC {
    static const char* Name() { return "CallbackListC"; }
    static int Compare(const CallbackEntryC& a, const CallbackEntryC& b) { return a.Compare(b); }
    static bool Equal(const CallbackEntryC& a, const CallbackEntryC& b) { return a.Equals(b); }
    static void Print(std::ostream& out, const CallbackEntryC* e)
    {
        if (!e)
            return;
        out << "function @ " << reinterpret_cast<uintptr_t>(e->function) << ", data @ "
            << reinterpret_cast<uintptr_t>(e->clientData);
    }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = false;
};

class CallbackListC : public PListC<CallbackEntryC, CallbackListTraitsC> {
public:
    using PListC::PListC;
};

// Appends a new entry and returns it.  The same function and data
// registered twice give two entries, both called.
CallbackEntryC* AddCallback(CallbackListC& list, CallbackFn fn, void* clientData);
// Removes and deletes every entry with that function and client data.
void RemoveCallback(CallbackListC& list, CallbackFn fn, void* clientData);
// Calls, in order, the entries present when the call began.  A callback may
// add entries (called from the next call on) and remove any entry; an entry
// removed before its turn is not called.
void CallCallbacks(CallbackListC& list, void* callData);
// Deletes every entry; the list itself is left as it is, for its owner's
// destructor.
void DeleteCallbacks(CallbackListC& list);

#endif
