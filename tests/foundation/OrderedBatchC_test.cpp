// A sorted pointer list's batch insertion (AddAll) against the same
// elements added one at a time, and the search by identity after a key
// changed in place.
#include "foundation/PListC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Ordered and compared by key alone, so two records can be equal while their addresses still tell
// them apart.
struct Rec {
    int key;
};
struct RecTraitsC {
    static const char* Name() { return "RecListC"; }
    static int Compare(const Rec& a, const Rec& b)
    {
        return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
    }
    static bool Equal(const Rec& a, const Rec& b) { return a.key == b.key; }
    static void Print(std::ostream&, const Rec*) {}
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = false;
};
using RecListC = PListC<Rec, RecTraitsC>;

}  // namespace

// Fills two lists with the same elements, then gives one the batch through AddAll and the other
// the same pointers through Add. They are compared pointer by pointer, so the order among equal
// keys has to agree too.
TEST(OrderedBatchC, ABatchLandsExactlyWhereOneAtATimeWould)
{
    struct Case {
        const char* what;
        int distinctKeys;  // keys are taken modulo this
        unsigned before;   // elements in the list before the batch
        bool withIndex;
        bool keyChanged;  // one listed element's key changes in place first
        bool inOrder;     // the batch comes sorted, ties in their own order
        bool above;       // the batch's keys are above the listed ones
    };
    // With 1 << 30 the modulo changes nothing, as the generated keys stay below 1 << 28.
    const Case cases[] = {
        {"all equal", 1, 0, false, false, false, false},
        {"few keys", 3, 50, true, false, false, false},
        {"many keys", 1000, 200, false, false, false, false},
        {"runs of a few", 300, 600, true, false, false, false},
        {"runs past the merge's longest", 2, 300, false, false, false, false},
        {"ties after a key changed", 50, 500, true, true, false, false},
        {"distinct", 1 << 30, 500, true, false, false, false},
        {"distinct after a key changed", 1 << 30, 500, false, true, false, false},
        {"in order, into an empty list", 1 << 30, 0, true, false, true, false},
        {"in order with ties", 200, 400, false, false, true, false},
        {"in order after the listed ones", 1 << 30, 300, false, false, true, true},
        {"in order after, with ties", 100, 300, true, false, true, true},
        {"out of order after the listed ones", 1 << 30, 300, true, false, false, true},
    };
    for (const Case& c : cases) {
        // Owns the records, while both lists hold plain pointers to the same ones. Growing the
        // vector moves the unique_ptrs but not the records, so those pointers stay good.
        std::vector<std::unique_ptr<Rec>> recs;
        uint32_t seed = 7;
        for (unsigned i = 0; i < c.before + 700; ++i) {
            // Unsigned arithmetic wraps by definition, and the fixed seed gives the same keys on
            // each run. The shift drops the low bits, which repeat quickly in a generator of this
            // kind.
            seed = seed * 1103515245u + 12345u;
            recs.emplace_back(
                new Rec{static_cast<int>((seed >> 4) % static_cast<uint32_t>(c.distinctKeys))});
            // Lifts the batch above the listed keys, which are below 1 << 30, and still fits an
            // int.
            if (c.above && i >= c.before)
                recs.back()->key += 1 << 30;
        }
        RecListC batch, single;
        for (RecListC* list : {&batch, &single}) {
            list->UseMembershipIndex(c.withIndex);
            list->SetSorted(true);
            for (unsigned i = 0; i < c.before; ++i)
                list->Add(recs[i].get());
        }
        // The record is shared, so both lists now hold -1 in the middle, for example at position
        // 250 of 500, where a search by key would not expect it.
        if (c.keyChanged)
            single[c.before / 2]->key = -1;  // the list is out of order now
        std::vector<Rec*> added;
        for (unsigned i = c.before; i < recs.size(); ++i)
            added.push_back(recs[i].get());
        if (c.inOrder)
            std::stable_sort(added.begin(), added.end(),
                             [](const Rec* a, const Rec* b) { return a->key < b->key; });
        // With an empty list before the batch, recs[0] is already the batch's own element, so it
        // is a duplicate there as well.
        added.push_back(recs[0].get());  // a duplicate, refused by both
        added.push_back(added[3]);
        batch.AddAll(added.data(), static_cast<unsigned>(added.size()));
        for (Rec* r : added)
            single.Add(r);
        ASSERT_EQ(single.Size(), batch.Size()) << c.what;
        for (unsigned i = 0; i < single.Size(); ++i)
            ASSERT_EQ(single[i], batch[i]) << c.what << " at " << i;
        for (Rec* r : added)
            EXPECT_GE(batch.IndexOf(r), 0) << c.what;
    }
}

TEST(OrderedBatchC, AnElementWhoseKeyChangedIsStillFoundByIdentity)
{
    for (bool withIndex : {false, true}) {
        std::vector<std::unique_ptr<Rec>> recs;
        RecListC list;
        list.UseMembershipIndex(withIndex);
        list.SetSorted(true);
        for (int k = 0; k < 100; ++k) {
            recs.emplace_back(new Rec{k});
            list.Add(recs.back().get());
        }
        Rec* moved = recs[20].get();
        // The record stays at position 20, while its new key belongs after 99; a search guided by
        // the key alone would miss it.
        moved->key = 1000;
        EXPECT_EQ(20, list.IndexOf(moved)) << withIndex;
        list.Remove(moved);
        EXPECT_EQ(99u, list.Size());
        EXPECT_EQ(list.nullIndex, list.IndexOf(moved));
        Rec probe{1000};
        EXPECT_EQ(list.nullIndex, list.IndexOf(probe));
        recs[50]->key = -5;
        Rec byValue{-5};
        // Removing the element at 20 moved this one from 50 to 49. Its key now belongs at the
        // front, yet the search by value must still find it.
        EXPECT_EQ(49, list.IndexOf(byValue)) << withIndex;
    }
}
