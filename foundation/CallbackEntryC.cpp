/*
 * Orders callback entries and keeps them in singly linked chains, reached through a head pointer.
 * AddToCallbackChain allocates the entries; RemoveFromCallbackChain and DeleteCallbackChain free
 * them. CallCallbackChain works from a snapshot that it checks against the live chain, so
 * callbacks may change that chain while it runs.
 */
#include "foundation/CallbackEntryC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

template <class N>
static int CompareUnsigned(N a, N b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CallbackEntryC::Compare(const CallbackEntryC& other) const
{
    // The addresses are compared as integers, because < on unrelated pointers has no specified
    // order.
    int byFunction = CompareUnsigned(reinterpret_cast<uintptr_t>(function),
                                     reinterpret_cast<uintptr_t>(other.function));
    if (byFunction != 0)
        return byFunction;
    return CompareUnsigned(reinterpret_cast<uintptr_t>(clientData),
                           reinterpret_cast<uintptr_t>(other.clientData));
}

static bool InChain(const CallbackEntryC* head, const CallbackEntryC* entry)
{
    for (const CallbackEntryC* e = head; e; e = e->next) {
        if (e == entry)
            return true;
    }
    return false;
}

void CallCallbackChain(CallbackEntryC* const& head, void* callData)
{
    // The entries present at the start, with what they held, so that an
    // entry deleted by an earlier call is recognised and never touched.
    // Nothing is read after the last call: it may have deleted the chain's
    // owner.
    struct Visit {
        CallbackEntryC* entry;
        CallbackEntryC copy;
    };
    std::vector<Visit> visits;
    for (CallbackEntryC* e = head; e; e = e->next)
        visits.push_back(Visit{e, *e});
    for (size_t i = 0; i < visits.size(); ++i) {
        // InChain must come first: it compares addresses only, so a deleted entry is not read.
        // Equals then rules out a different callback allocated at the same address.
        if (i > 0 && !(InChain(head, visits[i].entry) && visits[i].entry->Equals(visits[i].copy)))
            continue;
        visits[i].copy.Call(callData);
    }
}

CallbackEntryC* AddToCallbackChain(CallbackEntryC*& head, CallbackFn fn, void* clientData)
{
    CallbackEntryC* entry = new CallbackEntryC(fn, clientData);
    CallbackEntryC** link = &head;
    while (*link)
        link = &(*link)->next;
    *link = entry;
    return entry;
}

void RemoveFromCallbackChain(CallbackEntryC*& head, CallbackFn fn, void* clientData)
{
    CallbackEntryC** link = &head;
    while (*link) {
        CallbackEntryC* e = *link;
        if (e->function == fn && e->clientData == clientData) {
            *link = e->next;
            // link stays where it is, so the entry that moved up is tested next and adjacent
            // duplicates go too.
            delete e;
        } else {
            link = &e->next;
        }
    }
}

void DeleteCallbackChain(CallbackEntryC*& head)
{
    while (head) {
        CallbackEntryC* e = head;
        head = e->next;
        delete e;
    }
}
