/*
 * Keeps a list of entries in the order they were added, with a hash from key address to entry
 * beside it. Add and RemoveAt change both together, and removal by key or by name ends in
 * RemoveAt, so the two can't drift apart. Entries are allocated in Add and deleted here; the keys
 * and values they point to are not. The forms taking a reference find an index by scanning and
 * then work on the entry at that index.
 */
#include "toolkit/ItemDataDictC.h"

#include "toolkit/VItemC.h"

ItemDataDictC::ItemDataDictC()
{
    UseMembershipIndex(true);
}

// Delegating first gives a complete, empty dictionary, so if an Add throws while copying, the
// destructor still frees the entries made so far.
ItemDataDictC::ItemDataDictC(const ItemDataDictC& other) : ItemDataDictC()
{
    *this += other;
}

ItemDataDictC::~ItemDataDictC()
{
    RemoveAll();
}

ItemDataDictC& ItemDataDictC::operator=(const ItemDataDictC& other)
{
    // Assigning to itself would otherwise empty the source before it is copied.
    if (&other != this) {
        RemoveAll();
        *this += other;
    }
    return *this;
}

ItemDataDictC& ItemDataDictC::operator+=(const ItemDataDictC& other)
{
    if (&other != this) {
        // A key already present keeps its own value, because Add refuses a different one and its
        // result is not looked at.
        for (unsigned i = 0; i < other.Size(); ++i)
            Add(other.KeyAt(i), other.ValueAt(i));
    }
    return *this;
}

ItemDataDictCEntry* ItemDataDictC::Add(VItemC* key, void* value)
{
    auto found = byKey.find(key);
    if (found != byKey.end())
        return found->second->value == value ? found->second : nullptr;
    ItemDataDictCEntry* entry = new ItemDataDictCEntry{key, value};
    Append(entry);
    byKey.emplace(key, entry);
    return entry;
}

void* ItemDataDictC::ValueOf(const VItemC* key) const
{
    ItemDataDictCEntry* entry = EntryOf(key);
    return entry ? entry->value : nullptr;
}

int ItemDataDictC::IndexOf(const VItemC* key) const
{
    ItemDataDictCEntry* entry = EntryOf(key);
    // The overloads of this class hide the list's IndexOf, so it has to be named in full.
    return entry ? ItemDataDictCEntryList::IndexOf(entry) : -1;
}

ItemDataDictCEntry* ItemDataDictC::EntryOf(const VItemC* key) const
{
    auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

ItemDataDictCEntry* ItemDataDictC::Modify(const VItemC* key, void* value)
{
    ItemDataDictCEntry* entry = EntryOf(key);
    if (entry)
        entry->value = value;
    return entry;
}

void ItemDataDictC::Remove(const VItemC* key)
{
    int at = IndexOf(key);
    if (at >= 0)
        RemoveAt(static_cast<unsigned>(at));
}

int ItemDataDictC::IndexOf(const VItemC& item) const
{
    for (unsigned i = 0; i < Size(); ++i) {
        // This dereferences the stored keys, so each must point to a live item; the forms by
        // address only compare pointers.
        if (*KeyAt(i) == item)
            return static_cast<int>(i);
    }
    return -1;
}

void* ItemDataDictC::ValueOf(const VItemC& item) const
{
    ItemDataDictCEntry* entry = EntryOf(item);
    return entry ? entry->value : nullptr;
}

ItemDataDictCEntry* ItemDataDictC::EntryOf(const VItemC& item) const
{
    int at = IndexOf(item);
    return at < 0 ? nullptr : (*this)[static_cast<unsigned>(at)];
}

ItemDataDictCEntry* ItemDataDictC::Modify(const VItemC& item, void* value)
{
    ItemDataDictCEntry* entry = EntryOf(item);
    if (entry)
        entry->value = value;
    return entry;
}

void ItemDataDictC::Remove(const VItemC& item)
{
    int at = IndexOf(item);
    if (at >= 0)
        RemoveAt(static_cast<unsigned>(at));
}

ItemDataDictCEntry* ItemDataDictC::ModifyAt(unsigned index, void* value)
{
    ItemDataDictCEntry* entry = (*this)[index];
    entry->value = value;
    return entry;
}

void ItemDataDictC::RemoveAt(unsigned index)
{
    ItemDataDictCEntry* entry = (*this)[index];
    // The key is read from the entry, so the hash is cleared before the entry is deleted.
    byKey.erase(entry->key);
    ItemDataDictCEntryList::Remove(index);
    delete entry;
}

void ItemDataDictC::RemoveAll()
{
    for (unsigned i = 0; i < Size(); ++i)
        delete (*this)[i];
    byKey.clear();
    ItemDataDictCEntryList::RemoveAll();
}
