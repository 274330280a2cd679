// The pointer list: pointers to elements the list does not own.  The owner
// of the elements deletes them; the list's destructor frees only its array.
//
// An instance is made from this template and a traits class as for OListC
// (the element comparison and equality take the pointees), plus
//   static constexpr bool identityEquality;  // Equal means the same object
// The element operations come twice: taking a reference they use the
// instance's equality, taking a pointer they use identity.  Duplicates are
// always refused by identity.  Null pointers may be stored; they compare
// equal only to null and order before every element.
//
// A list that holds very many elements switches on UseMembershipIndex: the
// duplicate test and the searches by identity then cost O(1) per element,
// with the same results.  A search by identity never trusts the order alone:
// an element whose sort key changed in place is still found.  AddAll and
// RemoveWhere change many elements at the cost of one pass.
#ifndef QRV_FOUNDATION_PLISTC_H
#define QRV_FOUNDATION_PLISTC_H

#include "foundation/ListSupport.h"
#include "foundation/OrderedBatchC.h"
#include "foundation/OrderedMergeC.h"
#include "foundation/PointerIndexC.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <new>
#include <ostream>
#include <type_traits>
#include <unordered_set>
#include <vector>

// Stands for the element type of a list of untyped pointers, which has no
// element operations by reference.
struct PListNoElementC {};

template <class T, class Traits>
class PListC {
    using RefT = std::conditional_t<std::is_void_v<T>, PListNoElementC, T>;

    template <class U>
    using IfPointer = std::enable_if_t<std::is_convertible_v<U*, const T*>, int>;

public:
    using ElementT = T;
    using TraitsT = Traits;
    using ComparatorT = int (*)(const void*, const void*);

    T** data;
    unsigned count;
    unsigned capacity;
    bool allowDuplicates;
    bool sorted;
    bool adjustGrowth;
    bool autoShrink;
    unsigned increment;
    int nullIndex;
    unsigned maximum;

    PListC()
        : data(nullptr), count(0), capacity(0), allowDuplicates(false), sorted(false),
          adjustGrowth(true), autoShrink(true), increment(4), nullIndex(-1), maximum(32768)
    {
    }

    explicit PListC(unsigned n)
        : data(nullptr), count(0), capacity(0), allowDuplicates(false), sorted(false),
          adjustGrowth(false), autoShrink(true), increment(n), nullIndex(-1), maximum(n)
    {
    }

    // A copy keeps every element of its source (see OListC), and its
    // membership index when the source has one.
    PListC(const PListC& other) : PListC()
    {
        allowDuplicates = other.allowDuplicates;
        UseMembershipIndex(other.membership != nullptr);
        *this = other;
    }

    ~PListC()
    {
        delete[] data;
        delete membership;
    }

    PListC& operator+=(const PListC& other)
    {
        if (&other != this) {
            for (unsigned i = 0; i < other.count; ++i)
                Add(other.data[i]);
        }
        return *this;
    }

    PListC& operator=(const PListC& other)
    {
        if (&other != this) {
            RemoveAll();
            *this += other;
        }
        return *this;
    }

    // Switches the membership index on or off (see above).
    void UseMembershipIndex(bool on)
    {
        if (on && !membership) {
            membership = new PointerIndexC;
            membership->Rebuild(Slots(), count);
        } else if (!on) {
            delete membership;
            membership = nullptr;
        }
    }

    // Changes made to a list with a membership index (always 0 without
    // one): what is built over the list stays current while this stays.
    unsigned long Changes() const { return membership ? membership->Changes() : 0; }

    bool Includes(const RefT& x) const { return IndexOf(x) != nullIndex; }
    // With a membership index, without looking for p's place.
    template <class U, IfPointer<U> = 0>
    bool Includes(U* p) const
    {
        return Holds(p);
    }

    T* Append(T* p) { return Insert(p, count); }
    T* Prepend(T* p) { return Insert(p, 0); }
    T* Add(T* p) { return Append(p); }

    void RemoveAll()
    {
        count = 0;
        if (membership)
            membership->Rebuild(Slots(), 0);
        if (autoShrink)
            Shrink();
    }

    void RemoveLast()
    {
        if (count > 0)
            Remove(count - 1);
    }

    void SetSorted(bool on)
    {
        if (on == sorted)
            return;
        sorted = on;
        if (on)
            Sort();
    }

    void AllowDuplicates(bool on) { allowDuplicates = on; }

    void AutoShrink(bool on)
    {
        autoShrink = on;
        if (on)
            Shrink();
    }

    void SetCapacity(unsigned n) { Grow(n); }

    T* operator[](unsigned i) const { return *SlotAt(data, i, count, Traits::Name()); }

    T* First() const { return count ? data[0] : nullptr; }
    T* Last() const { return count ? data[count - 1] : nullptr; }

    // One line per element: the index right-aligned in five columns, a
    // colon, then the element as the instance writes it.
    void Print(std::ostream& out) const
    {
        for (unsigned i = 0; i < count; ++i) {
            out << std::setw(5) << i << ':';
            Traits::Print(out, data[i]);
            out << '\n';
        }
    }

    void Grow(unsigned n)
    {
        ListGrowthC growth{adjustGrowth, autoShrink, increment, maximum};
        uint64_t target;
        if (!growth.GrowTarget(n, capacity, target))
            return;
        increment = growth.increment;
        bool cut = n != 0 && count > target;
        if (cut)
            count = static_cast<unsigned>(target);
        Reallocate(target);
        if (cut && membership)
            membership->Rebuild(Slots(), count);
    }

    void Shrink()
    {
        ListGrowthC growth{adjustGrowth, autoShrink, increment, maximum};
        uint64_t target;
        if (!growth.ShrinkTarget(count, Traits::shrinkFactor, capacity, target))
            return;
        increment = growth.increment;
        Reallocate(target);
    }

    // The first element equal to x by the instance's equality, or nullIndex.
    int IndexOf(const RefT& x) const
    {
        if constexpr (std::is_void_v<T>) {
            return nullIndex;
        } else {
            if (Traits::identityEquality)
                return IndexOf(&x);
            if (sorted) {
                // Equality need not follow the order: when the run of
                // elements ordered like x holds no equal one, scan.
                int at = SearchRun(&x,
                                   [&x](const T* slot) { return slot && Traits::Equal(x, *slot); });
                if (at != nullIndex)
                    return at;
            }
            int at = ScanSlots(
                count, [this, &x](unsigned i) { return data[i] && Traits::Equal(x, *data[i]); });
            return at < 0 ? nullIndex : at;
        }
    }

    // The first slot holding exactly p, or nullIndex.
    template <class U, IfPointer<U> = 0>
    int IndexOf(U* p) const
    {
        const T* wanted = p;
        if (membership) {
            int at = membership->IndexOf(wanted, Slots(), count);
            return at < 0 ? nullIndex : at;
        }
        if (sorted) {
            // The order finds p quickly while it holds; an element whose key
            // changed in place, or a list sorted by another comparison,
            // needs the scan below.
            int at = SearchRun(wanted, [wanted](const T* slot) { return slot == wanted; });
            if (at != nullIndex)
                return at;
        }
        int at = ScanSlots(count, [this, wanted](unsigned i) { return data[i] == wanted; });
        return at < 0 ? nullIndex : at;
    }

    // Stores p at index (its ordered index when sorted).  Null when index >
    // count; p itself, unchanged list, when p is a refused duplicate.
    T* Insert(T* p, unsigned index)
    {
        if (sorted)
            index = OrderedIndex(p);
        if (index > count)
            return nullptr;
        if (!allowDuplicates && Holds(p))
            return p;
        return Place(p, index);
    }

    // Appends p, which the caller knows the list does not hold (what a
    // scan has just made): without the duplicate test.
    T* AppendNew(T* p) { return Place(p, sorted ? OrderedIndex(p) : count, true); }

    // Makes room for n elements in all, in the array and the membership
    // index, so that a list about to grow by many grows once.  Never cuts;
    // grows by half again at least, so that many small reservations in a
    // row do not copy the array each time.
    void Reserve(unsigned n)
    {
        if (n > capacity)
            Grow(std::max(n, capacity + capacity / 2));
        if (membership)
            membership->Reserve(n);
    }

    // Stores p at index; null when index >= count.  When p is a refused
    // duplicate already in the list it is returned and nothing changes.
    T* Replace(T* p, unsigned index)
    {
        if (index >= count)
            return nullptr;
        if (p && !allowDuplicates && Holds(p))
            return p;
        T* old = data[index];
        data[index] = p;
        if (membership)
            membership->Replaced(old, p, index);
        if (sorted)
            Sort();
        return p;
    }

    T* Replace(unsigned index, T* p) { return Replace(p, index); }

    void Remove(unsigned i)
    {
        if (i >= count)
            return;
        T* gone = data[i];
        CloseSlot(data, i, count);
        --count;
        if (membership)
            membership->Removed(gone, i < count);
        if (autoShrink)
            Shrink();
    }

    void Remove(const RefT& x)
    {
        int i = IndexOf(x);
        if (i != nullIndex)
            Remove(static_cast<unsigned>(i));
    }

    template <class U, IfPointer<U> = 0>
    void Remove(U* p)
    {
        int i = IndexOf(p);
        if (i != nullIndex)
            Remove(static_cast<unsigned>(i));
    }

    // Adds the n elements of items in order with exactly the result of n
    // Add calls.  A sorted list in order merges a long batch in
    // (OrderedMergeC), one out of order places it through OrderedBatchC,
    // instead of moving the array for each element.
    void AddAll(T* const* items, unsigned n)
    {
        if (!sorted || n < batchThreshold) {
            for (unsigned i = 0; i < n; ++i)
                Add(items[i]);
            return;
        }
        std::unordered_set<const T*> held;
        held.reserve(allowDuplicates ? 0 : n + (membership ? 0 : count));
        if (!allowDuplicates && !membership)
            held.insert(data, data + count);
        std::vector<T*> fresh;
        fresh.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            T* p = items[i];
            if (!allowDuplicates) {
                bool known = membership ? membership->Contains(p) : held.count(p) != 0;
                if (known || !held.insert(p).second)
                    continue;
            }
            fresh.push_back(p);
        }
        MergeFresh(fresh.data(), static_cast<unsigned>(fresh.size()), n);
    }

    // AddAll of n distinct elements the list does not hold, as a scan
    // against the list has just collected them: without the duplicate
    // tests, so a whole folder's rows go in without a set built for them.
    void AddAllNew(T* const* items, unsigned n)
    {
        if (sorted && n >= batchThreshold) {
            MergeFresh(items, n, n);
            return;
        }
        Reserve(count + n);
        for (unsigned i = 0; i < n; ++i)
            AppendNew(items[i]);
    }

    // Removes every element for which gone (element pointer) is true, in one
    // pass; the others keep their order.  Returns how many went.
    template <class Gone>
    unsigned RemoveWhere(Gone gone)
    {
        unsigned kept = KeepSlots(data, count, gone);
        unsigned removed = count - kept;
        if (removed == 0)
            return 0;
        count = kept;
        if (membership)
            membership->Rebuild(Slots(), count);
        if (autoShrink)
            Shrink();
        return removed;
    }

    void RemoveNulls()
    {
        RemoveWhere([](const T* p) { return !p; });
    }

    T* Before(const RefT& x) const
    {
        int i = IndexOf(x);
        return i > 0 ? data[i - 1] : nullptr;
    }

    template <class U, IfPointer<U> = 0>
    T* Before(U* p) const
    {
        int i = IndexOf(p);
        return i > 0 ? data[i - 1] : nullptr;
    }

    unsigned OrderedIndex(const RefT& x) const
    {
        if constexpr (std::is_void_v<T>)
            return count;
        else
            return OrderedIndex(&x);
    }

    // Binary search for the index where p belongs in sorted order.
    template <class U, IfPointer<U> = 0>
    unsigned OrderedIndex(U* p) const
    {
        const T* x = p;
        return OrderedSearch(count, [this, x](unsigned i) { return CompareElements(x, data[i]); });
    }

    int Compare(const RefT& a, const RefT& b) const { return CompareElements(&a, &b); }

    void Sort() { SortWith(CompareSlots); }

    // Sorts with the caller's comparator (qsort convention: it receives
    // pointers to two slots, each holding an element pointer); null does
    // nothing.
    void Sort(ComparatorT comparator)
    {
        if (comparator)
            SortWith(comparator);
    }

    T** Start() const { return data; }
    unsigned Capacity() const { return capacity; }
    unsigned Size() const { return count; }

private:
    // known: p is not in the list, so the membership index need not look.
    T* Place(T* p, unsigned index, bool known = false)
    {
        if (count >= capacity)
            Grow(0);
        OpenSlot(data, index, count);
        data[index] = p;
        ++count;
        if (membership) {
            if (known)
                membership->AddedNew(p, index, index + 1 < count);
            else
                membership->Added(p, index, index + 1 < count);
        }
        return p;
    }

    // Places the n fresh elements (none listed, none twice) of a batch of
    // offered into the sorted list, as one Add each would.
    void MergeFresh(T* const* fresh, unsigned n, unsigned offered)
    {
        if (GoesOnTheEnd(fresh, n) && AppendFresh(fresh, n, offered))
            return;
        std::vector<void*> merged;
        if (!OrderedMergeC::Merge(Slots(), count, reinterpret_cast<void* const*>(fresh), n,
                                  CompareUntyped, merged)) {
            OrderedBatchC batch(reinterpret_cast<void* const*>(data), count, CompareUntyped);
            for (unsigned i = 0; i < n; ++i)
                batch.Insert(fresh[i]);
            merged.resize(batch.Size());
            batch.CopyTo(merged.data());
        }
        listSlotWork.Add(offered + merged.size());
        // With room beyond the batch, so the next element does not move
        // the whole array (a folder's first new message after its fill).
        if (merged.size() > capacity)
            Grow(static_cast<unsigned>(merged.size() + merged.size() / 8));
        for (size_t i = 0; i < merged.size(); ++i)
            data[i] = static_cast<T*>(merged[i]);
        count = static_cast<unsigned>(merged.size());
        if (membership)
            membership->Rebuild(Slots(), count);
    }

    // Whether each fresh element comes after the one before it, the first
    // after the list's last: one at a time, each would go on the end.
    // One comparison per element, where a merge makes several.
    bool GoesOnTheEnd(T* const* fresh, unsigned n) const
    {
        if (n == 0 || (count > 0 && CompareElements(fresh[0], data[count - 1]) <= 0))
            return false;
        for (unsigned i = 1; i < n; ++i) {
            if (CompareElements(fresh[i], fresh[i - 1]) <= 0)
                return false;
        }
        return true;
    }

    // Appends a batch that GoesOnTheEnd, with room beyond it as a merge
    // leaves; false, the list as it was, when it cannot grow that far.
    bool AppendFresh(T* const* fresh, unsigned n, unsigned offered)
    {
        unsigned total = count + n;
        if (total > capacity)
            Grow(total + total / 8);
        if (total > capacity)
            return false;
        listSlotWork.Add(offered + n);
        std::copy(fresh, fresh + n, data + count);
        if (membership) {
            // Fresh elements: entered at their places, the rest untouched.
            membership->Reserve(total);
            for (unsigned i = 0; i < n; ++i)
                membership->AddedNew(fresh[i], count + i, false);
        }
        count = total;
        return true;
    }

    // Below this many elements a batch goes in one Add at a time.
    static constexpr unsigned batchThreshold = 64;

    PointerIndexC* membership = nullptr;

    static int CompareUntyped(const void* x, const void* element)
    {
        return CompareElements(static_cast<const T*>(x), static_cast<const T*>(element));
    }

    void* const* Slots() const { return reinterpret_cast<void* const*>(data); }

    bool Holds(const T* p) const
    {
        if (membership)
            return membership->Contains(p);
        return IndexOf(p) != nullIndex;
    }

    static int CompareElements(const T* a, const T* b)
    {
        if (!a || !b)
            return a == b ? 0 : (a ? 1 : -1);
        if constexpr (std::is_void_v<T>)
            return a == b
                       ? 0
                       : (reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b) ? -1 : 1);
        else
            return Traits::Compare(*a, *b);
    }

    static int CompareSlots(const void* a, const void* b)
    {
        return CompareElements(*static_cast<T* const*>(a), *static_cast<T* const*>(b));
    }

    void SortWith(ComparatorT comparator)
    {
        SortSlots(data, count, comparator);
        if (membership)
            membership->Rebuild(Slots(), count);
    }

    // In a sorted list: the first slot that matches, among the run of
    // elements comparing equal to x around its ordered index.  Never reads
    // past the last element.
    template <class Matches>
    int SearchRun(const T* x, Matches matches) const
    {
        int at = SearchEqualRun(
            count, OrderedIndex(x), [this, x](unsigned i) { return CompareElements(x, data[i]); },
            [this, &matches](unsigned i) { return matches(data[i]); });
        return at < 0 ? nullIndex : at;
    }

    void Reallocate(uint64_t slots)
    {
        if (slots > UINT32_MAX || !ListAllocationAllowed(slots))
            ListAllocationFailed("PListC", slots);
        T** fresh = new (std::nothrow) T*[static_cast<size_t>(slots)];
        if (!fresh)
            ListAllocationFailed("PListC", slots);
        CopySlots(fresh, data, count);
        delete[] data;
        data = fresh;
        capacity = static_cast<unsigned>(slots);
    }
};

#endif
