// A view's records per item: item address to an untyped value.  Entries
// keep the order they were added in.  Lookups by address cost O(1) (a hash
// of the keys beside the list), so a view of a whole folder's rows stays
// linear; the forms that take an item by reference compare names (the
// items' operator==) and search the entries in order.
#ifndef QRV_TOOLKIT_ITEMDATADICTC_H
#define QRV_TOOLKIT_ITEMDATADICTC_H

#include "foundation/PListC.h"

#include <ostream>
#include <unordered_map>

class VItemC;

struct ItemDataDictCEntry {
    VItemC* key;
    void* value;
};

struct ItemDataDictCEntryTraitsC {
    static const char* Name() { return "ItemDataDictCEntryList"; }
    static int Compare(const ItemDataDictCEntry&, const ItemDataDictCEntry&) { return 0; }
    static bool Equal(const ItemDataDictCEntry& a, const ItemDataDictCEntry& b)
    {
        return a.key == b.key && a.value == b.value;
    }
    static void Print(std::ostream& out, const ItemDataDictCEntry* e)
    {
        if (e)
            out << static_cast<const void*>(e->key) << " -> " << e->value;
    }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = false;
};

class ItemDataDictCEntryList : public PListC<ItemDataDictCEntry, ItemDataDictCEntryTraitsC> {
public:
    using PListC::PListC;
};

// The entry list is reachable for reading only: entries change through the
// dictionary, which keeps its key index in step.
class ItemDataDictC : protected ItemDataDictCEntryList {
public:
    ItemDataDictC();
    ItemDataDictC(const ItemDataDictC& other);
    // Deletes the entries that are left.
    ~ItemDataDictC();
    ItemDataDictC& operator=(const ItemDataDictC& other);
    ItemDataDictC& operator+=(const ItemDataDictC& other);

    // A new entry; for a key already present, its entry when the stored
    // value is the same, else null (the stored value stays).
    ItemDataDictCEntry* Add(VItemC* key, void* value);

    // By address.  Null or -1 when absent.
    void* ValueOf(const VItemC* key) const;
    bool Includes(const VItemC* key) const { return byKey.count(key) != 0; }
    int IndexOf(const VItemC* key) const;
    ItemDataDictCEntry* EntryOf(const VItemC* key) const;
    ItemDataDictCEntry* Modify(const VItemC* key, void* value);
    void Remove(const VItemC* key);

    // By name, the first entry in order whose key equals item.
    void* ValueOf(const VItemC& item) const;
    bool Includes(const VItemC& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const VItemC& item) const;
    ItemDataDictCEntry* EntryOf(const VItemC& item) const;
    ItemDataDictCEntry* Modify(const VItemC& item, void* value);
    void Remove(const VItemC& item);

    // By index: out of range is the list's bounds error.
    VItemC* KeyAt(unsigned index) const { return (*this)[index]->key; }
    void* ValueAt(unsigned index) const { return (*this)[index]->value; }
    ItemDataDictCEntry* ModifyAt(unsigned index, void* value);
    void RemoveAt(unsigned index);

    void RemoveAll();
    using ItemDataDictCEntryList::operator[];
    using ItemDataDictCEntryList::Print;
    using ItemDataDictCEntryList::Size;

private:
    std::unordered_map<const VItemC*, ItemDataDictCEntry*> byKey;
};

#endif
