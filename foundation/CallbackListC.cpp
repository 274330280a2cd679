#include "foundation/CallbackListC.h"

#include <vector>

CallbackEntryC* AddCallback(CallbackListC& list, CallbackFn fn, void* clientData)
{
    CallbackEntryC* entry = new CallbackEntryC(fn, clientData);
    list.Append(entry);
    return entry;
}

void RemoveCallback(CallbackListC& list, CallbackFn fn, void* clientData)
{
    for (unsigned i = list.Size(); i > 0; --i) {
        CallbackEntryC* e = list[i - 1];
        if (e && e->function == fn && e->clientData == clientData) {
            list.Remove(i - 1);
            delete e;
        }
    }
}

void CallCallbacks(CallbackListC& list, void* callData)
{
    // A snapshot of the entries and of what they held.  Before each call
    // but the first the entry must still be in the list, unchanged, or a
    // callback has deleted it; nothing is read after the last call, which
    // may have deleted the list's owner.
    struct Visit {
        CallbackEntryC* entry;
        CallbackEntryC copy;
    };
    std::vector<Visit> visits;
    visits.reserve(list.Size());
    for (unsigned i = 0; i < list.Size(); ++i) {
        if (CallbackEntryC* e = list[i])
            visits.push_back(Visit{e, *e});
    }
    for (size_t i = 0; i < visits.size(); ++i) {
        if (i > 0 && !(list.Includes(visits[i].entry) && visits[i].entry->Equals(visits[i].copy)))
            continue;
        visits[i].copy.Call(callData);
    }
}

void DeleteCallbacks(CallbackListC& list)
{
    for (unsigned i = 0; i < list.Size(); ++i)
        delete list[i];
}
