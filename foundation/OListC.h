// The object list: elements held by value in an array the list owns.
//
// An instance is a class of its own, made from this template and a traits
// class that gives the instance's name (part of its bounds report), its
// element order (Compare: -1, 0, 1), its element equality (IndexOf,
// Includes, duplicate refusal), how Print writes an element, and its shrink
// factor.  The list grows by a step that doubles up to maximum, can keep
// its elements sorted with binary search, and refuses duplicates unless
// allowed.  An index outside the list ends the program (abort); so does a
// failed allocation while the array moves (exit status 1).
//
// Traits requirements:
//   static const char* Name();
//   static int Compare(const T& a, const T& b);
//   static bool Equal(const T& a, const T& b);
//   static void Print(std::ostream& out, const T& x);
//   static constexpr unsigned shrinkFactor;
#ifndef QRV_FOUNDATION_OLISTC_H
#define QRV_FOUNDATION_OLISTC_H

#include "foundation/ListSupport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <utility>

template <class T, class Traits>
class OListC {
public:
    using ElementT = T;
    using TraitsT = Traits;
    using ComparatorT = int (*)(const void*, const void*);

    T* data;
    unsigned count;
    unsigned capacity;
    bool allowDuplicates;
    bool sorted;
    bool adjustGrowth;
    bool autoShrink;
    unsigned increment;
    int nullIndex;
    unsigned maximum;

    OListC()
        : data(nullptr), count(0), capacity(0), allowDuplicates(false), sorted(false),
          adjustGrowth(true), autoShrink(true), increment(4), nullIndex(-1), maximum(32768)
    {
    }

    explicit OListC(unsigned n)
        : data(nullptr), count(0), capacity(0), allowDuplicates(false), sorted(false),
          adjustGrowth(false), autoShrink(true), increment(n), nullIndex(-1), maximum(n)
    {
    }

    // A copy keeps every element of its source: it takes the source's
    // duplicates rule before the elements are added.
    OListC(const OListC& other) : OListC()
    {
        allowDuplicates = other.allowDuplicates;
        *this = other;
    }

    virtual ~OListC() { delete[] data; }

    // Adds every element of other with Add (duplicates refused unless
    // allowed, sorted lists stay sorted).
    OListC& operator+=(const OListC& other)
    {
        if (&other != this) {
            for (unsigned i = 0; i < other.count; ++i)
                Add(other.data[i]);
        }
        return *this;
    }

    OListC& operator=(const OListC& other)
    {
        if (&other != this) {
            RemoveAll();
            *this += other;
        }
        return *this;
    }

    bool Includes(const T& x) const { return IndexOf(x) != nullIndex; }
    T* Append(const T& x) { return Insert(x, count); }
    T* Prepend(const T& x) { return Insert(x, 0); }
    T* Add(const T& x) { return Append(x); }

    void RemoveAll()
    {
        count = 0;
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

    // Exchanges the two lists' elements; each keeps its own rules, so a
    // sorted list must be given elements in its order.  A list filled
    // elsewhere is handed over without copying its elements.
    void SwapElements(OListC& other) noexcept
    {
        std::swap(data, other.data);
        std::swap(count, other.count);
        std::swap(capacity, other.capacity);
    }

    T* operator[](unsigned i) { return SlotAt(data, i, count, Traits::Name()); }
    const T* operator[](unsigned i) const
    {
        return SlotAt<const T>(data, i, count, Traits::Name());
    }

    T* First() { return count ? &data[0] : nullptr; }
    const T* First() const { return count ? &data[0] : nullptr; }
    T* Last() { return count ? &data[count - 1] : nullptr; }
    const T* Last() const { return count ? &data[count - 1] : nullptr; }

    void Print(std::ostream& out) const
    {
        for (unsigned i = 0; i < count; ++i) {
            Traits::Print(out, data[i]);
            out << '\n';
        }
    }

    // n = 0: room for one more; n below the capacity only with autoShrink
    // (elements beyond n are dropped); n above: that many slots.
    void Grow(unsigned n)
    {
        ListGrowthC growth{adjustGrowth, autoShrink, increment, maximum};
        uint64_t target;
        if (!growth.GrowTarget(n, capacity, target))
            return;
        increment = growth.increment;
        if (n != 0 && count > target)
            count = static_cast<unsigned>(target);
        Reallocate(target);
    }

    // Moves the elements into a smaller array when they use at most one
    // slot in 2 x shrink factor (only with autoShrink).
    void Shrink()
    {
        ListGrowthC growth{adjustGrowth, autoShrink, increment, maximum};
        uint64_t target;
        if (!growth.ShrinkTarget(count, Traits::shrinkFactor, capacity, target))
            return;
        increment = growth.increment;
        Reallocate(target);
    }

    // The first element equal to x, or nullIndex.  A sorted list searches
    // the run of elements that compare equal to x around its ordered index.
    int IndexOf(const T& x) const
    {
        auto equal = [this, &x](unsigned i) { return Traits::Equal(x, data[i]); };
        auto order = [this, &x](unsigned i) { return Traits::Compare(x, data[i]); };
        int at = sorted ? SearchEqualRun(count, OrderedIndex(x), order, equal)
                        : ScanSlots(count, equal);
        return at < 0 ? nullIndex : at;
    }

    // Stores a copy of x at index (its ordered index when sorted); null when
    // index > count or x is a refused duplicate.
    T* Insert(const T& x, unsigned index)
    {
        std::unique_ptr<T> held;
        const T* source = &x;
        std::less_equal<const T*> atOrBefore;
        if (count > 0 && atOrBefore(data, source) && !atOrBefore(data + count, source)) {
            held.reset(new T(x));  // the array may move below
            source = held.get();
        }
        if (sorted)
            index = OrderedIndex(*source);
        if (index > count)
            return nullptr;
        if (!allowDuplicates && IndexOf(*source) != nullIndex)
            return nullptr;
        if (count >= capacity)
            Grow(0);
        OpenSlot(data, index, count);
        data[index] = *source;
        ++count;
        return &data[index];
    }

    void Remove(unsigned i)
    {
        if (i >= count)
            return;
        CloseSlot(data, i, count);
        --count;
        if (autoShrink)
            Shrink();
    }

    // Removes every element for which test holds, in one pass; the others
    // keep their order.
    template <class Test>
    void RemoveIf(Test test)
    {
        count = KeepSlots(data, count, test);
        if (autoShrink)
            Shrink();
    }

    void Remove(const T& x)
    {
        int i = IndexOf(x);
        if (i != nullIndex)
            Remove(static_cast<unsigned>(i));
    }

    T* Before(const T& x)
    {
        int i = IndexOf(x);
        return i > 0 ? &data[i - 1] : nullptr;
    }
    const T* Before(const T& x) const
    {
        int i = IndexOf(x);
        return i > 0 ? &data[i - 1] : nullptr;
    }

    // Binary search for the index where x belongs in sorted order.
    unsigned OrderedIndex(const T& x) const
    {
        return OrderedSearch(count, [this, &x](unsigned i) { return Traits::Compare(x, data[i]); });
    }

    int Compare(const T& a, const T& b) const { return Traits::Compare(a, b); }

    void Sort() { SortSlots(data, count, CompareSlots); }

    // Sorts with the caller's comparator (qsort convention: it receives
    // pointers to two elements); null does nothing.
    void Sort(ComparatorT comparator)
    {
        if (comparator)
            SortSlots(data, count, comparator);
    }

    T* Start() { return data; }
    const T* Start() const { return data; }
    unsigned Capacity() const { return capacity; }
    unsigned Size() const { return count; }

private:
    static int CompareSlots(const void* a, const void* b)
    {
        return Traits::Compare(*static_cast<const T*>(a), *static_cast<const T*>(b));
    }

    void Reallocate(uint64_t slots)
    {
        if (slots > UINT32_MAX || !ListAllocationAllowed(slots))
            ListAllocationFailed("OListC", slots);
        T* fresh = new (std::nothrow) T[static_cast<size_t>(slots)];
        if (!fresh)
            ListAllocationFailed("OListC", slots);
        CopySlots(fresh, data, count);
        delete[] data;
        data = fresh;
        capacity = static_cast<unsigned>(slots);
    }
};

#endif
