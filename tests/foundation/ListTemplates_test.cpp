/*
 * Pins down the behaviour that the list templates share across their element types: growth and
 * shrinking, refusal of duplicates, sorting, copying, printing and capacity changes. Lists of
 * values keep copies and hand back pointers to them, while pointer lists keep the addresses given.
 * Many expectations are exact capacities or return values, so a change in the growth rule or in
 * what a refusal returns shows up here. A small record type with its own traits stands for the
 * pointer lists.
 */
#include "foundation/FloatListC.h"
#include "foundation/IntListC.h"
#include "foundation/PixelListC.h"
#include "foundation/PtrList2.h"
#include "foundation/PtrListC.h"
#include "foundation/StringListC.h"
#include "shell/WidgetListC.h"
#include "foundation/CallbackListC.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

template <class List>
static std::vector<int> Values(const List& list)
{
    std::vector<int> v;
    for (unsigned i = 0; i < list.Size(); ++i)
        v.push_back(*list[i]);
    return v;
}

// A pointer-list instance over plain records, ordered by key, for the
// template's own behaviour.
struct Rec {
    int key;
};
struct RecListTraitsC {
    static const char* Name() { return "RecListC"; }
    static int Compare(const Rec& a, const Rec& b)
    {
        return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
    }
    // Equality by key makes a search by reference differ from a search by pointer: the first
    // accepts another record with the same key.
    static bool Equal(const Rec& a, const Rec& b) { return a.key == b.key; }
    static void Print(std::ostream& out, const Rec* r) { out << r->key; }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = false;
};
class RecListC : public PListC<Rec, RecListTraitsC> {};

// The step doubles with each growth: 4, then +8, +16, +32 and +64 give 12, 28, 60 and 124. The
// fifth element causes the second allocation, after which the next step is 16.
TEST(ListTemplates, GrowthStartsAtFourAndDoubles)
{
    IntListC list;
    EXPECT_EQ(list.Start(), nullptr);
    std::vector<unsigned> capacities;
    for (int i = 0; i < 100; ++i) {
        list.Append(i);
        if (capacities.empty() || capacities.back() != list.Capacity())
            capacities.push_back(list.Capacity());
        if (i == 4) {
            EXPECT_EQ(list.Capacity(), 12u);
            EXPECT_EQ(list.increment, 16u);
        }
    }
    EXPECT_EQ(capacities, (std::vector<unsigned>{4, 12, 28, 60, 124}));
}

TEST(ListTemplates, PointerListShrinksByItsFactor)
{
    std::vector<Rec> recs(64);
    RecListC list;
    for (Rec& r : recs)
        list.Append(&r);
    ASSERT_EQ(list.Capacity(), 124u);
    std::vector<std::pair<unsigned, unsigned>> shrinks;  // count, capacity
    unsigned last = list.Capacity();
    while (list.Size() > 0) {
        list.RemoveLast();
        if (list.Capacity() != last) {
            shrinks.emplace_back(list.Size(), list.Capacity());
            last = list.Capacity();
        }
    }
    // The capacity falls back through the growth sizes once four times the count fits the next
    // lower one. With 124 places, 16 elements would need 64, more than 60, but 15 need exactly 60.
    EXPECT_EQ(shrinks,
              (std::vector<std::pair<unsigned, unsigned>>{{15, 60}, {7, 28}, {3, 12}, {1, 4}}));
    RecListC nine;
    for (int i = 0; i < 9; ++i)
        nine.Append(&recs[i]);
    // Eight elements remain, far more than the one at which 12 places would drop to 4. The
    // unsigned literal selects removal by position.
    nine.Remove(0u);
    EXPECT_EQ(nine.Capacity(), 12u);
}

TEST(ListTemplates, DuplicatesAndInsertBounds)
{
    IntListC ints;
    EXPECT_NE(ints.Append(3), nullptr);
    // A refused duplicate gives null in a list of values, whereas the pointer list below returns
    // the pointer already stored.
    EXPECT_EQ(ints.Append(3), nullptr);
    // The list has one element, so 1 is the last valid place to insert and 2 is refused.
    EXPECT_EQ(ints.Insert(5, 2), nullptr);
    EXPECT_NE(ints.Insert(5, 1), nullptr);
    ints.AllowDuplicates(true);
    EXPECT_NE(ints.Append(3), nullptr);
    EXPECT_EQ(Values(ints), (std::vector<int>{3, 5, 3}));

    Rec a{1}, b{1};
    RecListC recs;
    EXPECT_EQ(recs.Append(&a), &a);
    EXPECT_EQ(recs.Append(&a), &a);  // refused: the stored pointer
    EXPECT_EQ(recs.Size(), 1u);
    EXPECT_EQ(recs.Append(&b), &b);  // equal but not the same: stored
    EXPECT_EQ(recs.IndexOf(b), 0);   // by equality
    EXPECT_EQ(recs.IndexOf(&b), 1);  // by identity
}

TEST(ListTemplates, SortedListsKeepOrder)
{
    IntListC list;
    list.Append(3);
    list.Append(-1);
    list.Append(2);
    // Sorting is applied at once to the elements already there, not just to later ones.
    list.SetSorted(true);
    EXPECT_EQ(Values(list), (std::vector<int>{-1, 2, 3}));
    // In a sorted list the requested index 3 gives way to the order, and 0 lands at index 1.
    list.Insert(0, 3);
    EXPECT_EQ(Values(list), (std::vector<int>{-1, 0, 2, 3}));
    EXPECT_EQ(list.IndexOf(7), -1);
    EXPECT_EQ(list.IndexOf(3), 3);
    EXPECT_EQ(list.Before(-1), nullptr);
    EXPECT_EQ(*list.Before(2), 0);
}

TEST(ListTemplates, StringListsHoldCopies)
{
    StringC s("one");
    StringListC list;
    list.Append(s);
    // Changing the source after the append must not reach the stored element.
    s = "changed";
    EXPECT_EQ(list[0]->Compare("one"), 0);
    list.Append(*list[0]);  // an element of the list itself: refused duplicate
    EXPECT_EQ(list.Size(), 1u);
    list.AllowDuplicates(true);
    list.Append(*list[0]);
    EXPECT_EQ(list.Size(), 2u);
    StringListC copy(list);
    EXPECT_EQ(copy.Size(), 2u);
    list = list;
    // Adding a list to itself leaves it unchanged, even with duplicates allowed.
    list += list;
    EXPECT_EQ(list.Size(), 2u);
}

TEST(ListTemplates, PointerListOperations)
{
    Rec a{1}, b{2}, c{3};
    RecListC list;
    list.AllowDuplicates(true);
    list.Append(&a);
    list.Append(nullptr);
    list.Append(&b);
    list.Append(nullptr);
    list.RemoveNulls();
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list[1], &b);
    // Replace needs an existing element: index 2 equals the size and is refused, although Insert
    // would accept it.
    EXPECT_EQ(list.Replace(&c, 2), nullptr);
    EXPECT_EQ(list.Replace(&c, 1), &c);
    EXPECT_EQ(list[1], &c);
    list.Remove(&a);
    EXPECT_EQ(list.First(), &c);
    std::ostringstream out;
    list.Print(out);
    EXPECT_EQ(out.str(), "    0:3\n");
}

TEST(ListTemplates, PrintWritesOneElementPerLine)
{
    StringListC strings;
    strings.Append("a");
    // A string made from a null pointer still takes a line of its own, an empty one.
    strings.Append(StringC(static_cast<const char*>(nullptr)));
    std::ostringstream out;
    strings.Print(out);
    EXPECT_EQ(out.str(), "a\n\n");
    CallbackListC callbacks;
    CallbackEntryC entry(nullptr, reinterpret_cast<void*>(42));
    callbacks.Append(&entry);
    std::ostringstream cb;
    callbacks.Print(cb);
    EXPECT_EQ(cb.str(), "    0:function @ 0, data @ 42\n");
}

TEST(ListTemplates, OtherInstancesBehaveAlike)
{
    FloatListC floats;
    floats.Append(1.5f);
    EXPECT_TRUE(floats.Includes(1.5f));
    PixelListC pixels;
    pixels.Add(0xffffffffUL);
    EXPECT_EQ(*pixels[0], 0xffffffffUL);
    PtrListC ptrs;
    int x;
    ptrs.Add(&x);
    EXPECT_EQ(ptrs.IndexOf(&x), 0);
    ptrs.Remove(static_cast<void*>(&x));
    EXPECT_EQ(ptrs.Size(), 0u);
    WidgetListC widgets;
    widgets.AllowDuplicates(true);
    // The address is only stored and compared, so it need not belong to a real widget.
    widgets.Add(reinterpret_cast<Widget>(&x));
    widgets.Add(reinterpret_cast<Widget>(&x));
    widgets.RemoveLast();
    EXPECT_EQ(widgets.Size(), 1u);
    PtrList2 two;
    two.Append(&x);
    EXPECT_EQ(two.Append(&x), &x);
    EXPECT_EQ(two.Size(), 1u);
    EXPECT_TRUE(two.Includes(&x));
    two.Remove(static_cast<const void*>(&x));
    EXPECT_EQ(two.Size(), 0u);
}

// Swapping the arguments reverses the order. The list of strings passes pointers to its elements.
static int Descending(const void* a, const void* b)
{
    return static_cast<const StringC*>(b)->Compare(*static_cast<const StringC*>(a));
}

// A pointer list passes the addresses of its stored pointers, hence the extra dereference. The
// subtraction suits the small keys used here; keys far apart could overflow it.
static int ByKeyDescending(const void* a, const void* b)
{
    return (*static_cast<Rec* const*>(b))->key - (*static_cast<Rec* const*>(a))->key;
}

TEST(ListTemplates, SortingObjectsAndPointers)
{
    StringListC strings;
    for (const char* s : {"pear", "apple", "fig"})
        strings.Append(s);
    strings.SetSorted(true);
    EXPECT_EQ(strings[0]->Compare("apple"), 0);
    EXPECT_EQ(strings[2]->Compare("pear"), 0);
    strings.Sort(Descending);
    EXPECT_EQ(strings[0]->Compare("pear"), 0);
    EXPECT_EQ(strings[2]->Compare("apple"), 0);
    // Without a comparison function the current order stays as it is.
    strings.Sort(nullptr);
    EXPECT_EQ(strings[0]->Compare("pear"), 0);

    Rec a{1}, b{2}, c{3};
    RecListC recs;
    recs.Append(&b);
    recs.Append(&c);
    recs.Append(&a);
    recs.Sort(ByKeyDescending);
    EXPECT_EQ(recs[0], &c);
    EXPECT_EQ(recs[2], &a);
    // Switching sorting on replaces the descending order with that of the traits' Compare.
    recs.SetSorted(true);
    EXPECT_EQ(recs[0], &a);
    EXPECT_EQ(recs.OrderedIndex(&b), 1u);
}

TEST(ListTemplates, GrowBelowTheCapacityDropsElementsOnlyWithAutoShrink)
{
    IntListC list;
    for (int i = 0; i < 10; ++i)
        list.Append(i);
    list.AutoShrink(false);
    // With automatic shrinking off, a capacity below the count must not lose elements. Once it is
    // on, the same call keeps the first three, 0 to 2, and drops the rest.
    list.SetCapacity(3);
    EXPECT_EQ(list.Size(), 10u);
    list.AutoShrink(true);
    list.SetCapacity(3);
    EXPECT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Capacity(), 3u);
    EXPECT_EQ(*list.Last(), 2);
    IntListC sized(0u);
    sized.Append(1);  // a size of 0 still makes room
    sized.Append(2);
    EXPECT_EQ(sized.Size(), 2u);
}
