// The dictionary pattern: an object list of {key, value} entries in
// insertion order with lookup by key.  Lookups are linear; adding never
// replaces a value (the first definition of a key wins); Modify replaces.
//
// A dictionary is made from its entry list, an OListC instance whose
// element type has the members key and value and whose traits add
//   static bool KeysEqual(const KeyT& a, const KeyT& b);
//   static bool ValuesEqual(const ValueT& a, const ValueT& b);
// DictTraitsC below gives the usual ones: texts compared byte for byte,
// anything else with ==.
#ifndef QRV_FOUNDATION_DICTC_H
#define QRV_FOUNDATION_DICTC_H

#include "foundation/OListC.h"
#include "foundation/StringC.h"

#include <ostream>
#include <type_traits>

inline bool DictItemsEqual(const StringC& a, const StringC& b)
{
    return a.Compare(b) == 0;
}

template <class X, std::enable_if_t<!std::is_base_of_v<StringC, X>, int> = 0>
bool DictItemsEqual(const X& a, const X& b)
{
    return a == b;
}

inline void DictPrintItem(std::ostream& out, const StringC& s)
{
    if (s.data)
        out.write(s.data, s.length);
}

template <class X, std::enable_if_t<!std::is_base_of_v<StringC, X>, int> = 0>
void DictPrintItem(std::ostream& out, const X& x)
{
    if constexpr (std::is_pointer_v<X>)
        out << static_cast<const void*>(x);
    else
        out << x;
}

// Entry-list traits for a dictionary: no order of its own (Compare is
// always 0), entries equal when key and value are, printed "key = value".
// An instance adds Name() and shrinkFactor.
template <class EntryT>
struct DictTraitsC {
    using KeyT = decltype(EntryT::key);
    using ValueT = decltype(EntryT::value);

    static int Compare(const EntryT&, const EntryT&) { return 0; }
    static bool KeysEqual(const KeyT& a, const KeyT& b) { return DictItemsEqual(a, b); }
    static bool ValuesEqual(const ValueT& a, const ValueT& b) { return DictItemsEqual(a, b); }
    static bool Equal(const EntryT& a, const EntryT& b)
    {
        return KeysEqual(a.key, b.key) && ValuesEqual(a.value, b.value);
    }
    static void Print(std::ostream& out, const EntryT& e)
    {
        DictPrintItem(out, e.key);
        out << " = ";
        DictPrintItem(out, e.value);
    }
};

template <class EntryList>
class DictC : public EntryList {
public:
    using EntryT = typename EntryList::ElementT;
    using KeyT = decltype(EntryT::key);
    using ValueT = decltype(EntryT::value);
    using Traits = typename EntryList::TraitsT;

    using EntryList::EntryList;
    DictC() = default;
    DictC(const DictC&) = default;

    // Unless it is the same dictionary: empties this one (without
    // shrinking) and adds every entry of other, in order.
    DictC& operator=(const DictC& other)
    {
        if (&other != this) {
            this->count = 0;
            for (unsigned i = 0; i < other.count; ++i)
                Add(other.data[i].key, other.data[i].value);
        }
        return *this;
    }

    // The entry whose key equals key, searching from the start whatever
    // the sorted setting; -1 when absent.
    int IndexOf(const KeyT& key) const
    {
        for (unsigned i = 0; i < this->count; ++i) {
            if (Traits::KeysEqual(this->data[i].key, key))
                return static_cast<int>(i);
        }
        return -1;
    }
    using EntryList::IndexOf;

    bool Includes(const KeyT& key) const { return IndexOf(key) != -1; }
    using EntryList::Includes;

    EntryT* EntryOf(const KeyT& key)
    {
        int i = IndexOf(key);
        return i < 0 ? nullptr : &this->data[i];
    }
    const EntryT* EntryOf(const KeyT& key) const
    {
        int i = IndexOf(key);
        return i < 0 ? nullptr : &this->data[i];
    }

    ValueT* ValueOf(const KeyT& key)
    {
        EntryT* e = EntryOf(key);
        return e ? &e->value : nullptr;
    }
    const ValueT* ValueOf(const KeyT& key) const
    {
        const EntryT* e = EntryOf(key);
        return e ? &e->value : nullptr;
    }

    // No bounds test: callers iterate with indexes below the count.
    KeyT* KeyAt(unsigned i) { return &this->data[i].key; }
    const KeyT* KeyAt(unsigned i) const { return &this->data[i].key; }
    ValueT* ValueAt(unsigned i) { return &this->data[i].value; }
    const ValueT* ValueAt(unsigned i) const { return &this->data[i].value; }

    // A present key keeps its value: its entry is returned when the value
    // is equal, null otherwise.  A new key is appended.
    EntryT* Add(const KeyT& key, const ValueT& value)
    {
        if (EntryT* e = EntryOf(key))
            return Traits::ValuesEqual(e->value, value) ? e : nullptr;
        return EntryList::Insert(EntryT(key, value), this->count);
    }
    using EntryList::Add;

    // Replaces the value of key; null (nothing changes) when it is absent.
    EntryT* Modify(const KeyT& key, const ValueT& value)
    {
        EntryT* e = EntryOf(key);
        if (e)
            e->value = value;
        return e;
    }

    EntryT* ModifyAt(unsigned i, const ValueT& value)
    {
        if (i >= this->count)
            return nullptr;
        this->data[i].value = value;
        return &this->data[i];
    }

    void Remove(const KeyT& key)
    {
        int i = IndexOf(key);
        if (i >= 0)
            EntryList::Remove(static_cast<unsigned>(i));
    }
    using EntryList::Remove;
};

#endif
