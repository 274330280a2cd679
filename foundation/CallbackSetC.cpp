#include "foundation/CallbackSetC.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace {

size_t HashOf(const std::vector<CallbackSetC::EntryC>& entries)
{
    size_t hash = entries.size();
    for (const CallbackSetC::EntryC& e : entries) {
        for (uintptr_t word :
             {static_cast<uintptr_t>(e.chain), reinterpret_cast<uintptr_t>(e.function),
              reinterpret_cast<uintptr_t>(e.clientData)})
            hash = hash * 1000003u ^ std::hash<uintptr_t>()(word);
    }
    return hash;
}

// The shared records by the hash of their entries; a record leaves when
// its last reference goes.  Never freed: records may outlive static
// destruction in objects that are never deleted.
std::unordered_multimap<size_t, CallbackSetC*>& Records()
{
    static auto* records = new std::unordered_multimap<size_t, CallbackSetC*>;
    return *records;
}

}  // namespace

CallbackSetC::CallbackSetC(std::vector<EntryC>&& list)
    : entries(std::move(list)), hash(HashOf(entries))
{
    for (const EntryC& e : entries)
        chains |= ChainBit(e.chain);
}

CallbackSetC* CallbackSetC::Shared(std::vector<EntryC>&& list)
{
    if (list.empty())
        return nullptr;
    size_t hash = HashOf(list);
    auto range = Records().equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second->entries == list) {
            ++it->second->references;
            return it->second;
        }
    }
    CallbackSetC* made = new CallbackSetC(std::move(list));
    Records().emplace(hash, made);
    return made;
}

void CallbackSetC::Release(CallbackSetC* set)
{
    while (set && --set->references == 0) {
        auto range = Records().equal_range(set->hash);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == set) {
                Records().erase(it);
                break;
            }
        }
        CallbackSetC* next = set->nextAdded;
        delete set;
        set = next;
    }
}

CallbackSetC* CallbackSetC::Add(CallbackSetC* set, const EntryC& entry)
{
    // The step from no record at all is remembered here; it is never freed.
    static CallbackSetC* const none = new CallbackSetC(std::vector<EntryC>());
    CallbackSetC& from = set ? *set : *none;
    if (!from.nextAdded || !(from.addedEntry == entry)) {
        std::vector<EntryC> list(from.entries);
        list.push_back(entry);
        // The remembered result has one entry more, so the references never
        // form a cycle.
        Release(from.nextAdded);
        from.nextAdded = Shared(std::move(list));
        from.addedEntry = entry;
    }
    CallbackSetC* result = from.nextAdded;
    ++result->references;
    Release(set);
    return result;
}

CallbackSetC* CallbackSetC::Remove(CallbackSetC* set, const EntryC& entry)
{
    if (!set || !set->Holds(entry))
        return set;
    std::vector<EntryC> list;
    for (const EntryC& e : set->entries) {
        if (!(e == entry))
            list.push_back(e);
    }
    CallbackSetC* result = Shared(std::move(list));
    Release(set);
    return result;
}

bool CallbackSetC::Holds(const EntryC& entry) const
{
    for (const EntryC& e : entries) {
        if (e == entry)
            return true;
    }
    return false;
}

void CallbackSetC::Call(CallbackSetC* const& current, unsigned chain, void* callData)
{
    CallbackSetC* snapshot = current;
    if (!snapshot || !(snapshot->chains & ChainBit(chain)))
        return;
    // Held so that the entries stay while the calls change current.
    ++snapshot->references;
    bool first = true;
    for (const EntryC& e : snapshot->entries) {
        if (e.chain != chain)
            continue;
        if (!first && current != snapshot && !(current && current->Holds(e)))
            continue;
        first = false;
        if (e.function)
            e.function(callData, e.clientData);
    }
    Release(snapshot);
}
