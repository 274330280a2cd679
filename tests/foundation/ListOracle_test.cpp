// Random operations on the list templates checked against std::vector, and
// the searches of sorted lists among elements that compare equal.
#include "foundation/IntListC.h"
#include "foundation/PListC.h"
#include "foundation/StringListC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Records that order by key only: several distinct records compare equal.
struct Rec {
    int key;
};

// Separates order from identity: Compare gives 0 for distinct records with the same key, while
// Equal accepts only the same object. A search must therefore look beyond the first record that
// compares equal.
struct RecListTraitsC {
    static const char* Name() { return "RecListC"; }
    static int Compare(const Rec& a, const Rec& b)
    {
        return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
    }
    static bool Equal(const Rec& a, const Rec& b) { return &a == &b; }
    static void Print(std::ostream& out, const Rec* r) { out << r->key; }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

class RecListC : public PListC<Rec, RecListTraitsC> {};

template <class List>
std::vector<int> Values(const List& list)
{
    std::vector<int> v;
    for (unsigned i = 0; i < list.Size(); ++i)
        v.push_back(*list[i]);
    return v;
}

std::vector<Rec*> Pointers(const RecListC& list)
{
    return std::vector<Rec*>(list.Start(), list.Start() + list.Size());
}

// A plain linear search that serves as the reference for IndexOf, with the same -1 for an absent
// pointer.
long FirstIndex(const std::vector<Rec*>& v, const Rec* p)
{
    auto at = std::find(v.begin(), v.end(), p);
    return at == v.end() ? -1 : at - v.begin();
}

}  // namespace

// Applies each random operation to the list and to a vector and compares the contents after each
// step. The duplicates flag mirrors the list's own setting, because it decides whether an
// insertion is accepted.
TEST(ListOracle, UnsortedIntListAgreesWithVector)
{
    std::mt19937 rng(7);
    IntListC list;
    std::vector<int> model;
    bool duplicates = false;
    for (int step = 0; step < 20000; ++step) {
        // Only 50 values, so that repeated values and successful removals are common.
        int x = static_cast<int>(rng() % 50);
        // Runs from 0 to size + 1. The index equal to the size appends, and the one beyond it must
        // be refused.
        unsigned index = static_cast<unsigned>(rng() % (model.size() + 2));
        bool present = std::find(model.begin(), model.end(), x) != model.end();
        switch (rng() % 7) {
        case 0:
        case 1: {
            bool stored = list.Insert(x, index) != nullptr;
            bool expected = index <= model.size() && (duplicates || !present);
            ASSERT_EQ(stored, expected) << step;
            if (expected)
                model.insert(model.begin() + index, x);
            break;
        }
        case 2:
            // The unsigned argument selects removal by position; the int in the next case selects
            // removal by value, which takes out the first match. A position past the end changes
            // nothing.
            list.Remove(index);
            if (index < model.size())
                model.erase(model.begin() + index);
            break;
        case 3:
            list.Remove(x);
            if (present)
                model.erase(std::find(model.begin(), model.end(), x));
            break;
        case 4: {
            auto at = std::find(model.begin(), model.end(), x);
            ASSERT_EQ(list.IndexOf(x),
                      at == model.end() ? -1 : static_cast<int>(at - model.begin()));
            break;
        }
        case 5:
            // Turning duplicates off leaves those already stored in place, so the model is not
            // touched here.
            duplicates = !duplicates;
            list.AllowDuplicates(duplicates);
            break;
        case 6:
            // Clears about once in 350 steps, which leaves the list time to grow in between.
            if (rng() % 50 == 0) {
                list.RemoveAll();
                model.clear();
            }
            break;
        }
        ASSERT_EQ(Values(list), model) << step;
        ASSERT_LE(list.Size(), list.Capacity());
    }
    IntListC copy(list);
    EXPECT_EQ(Values(copy), model);
}

TEST(ListOracle, SortedStringListStaysSortedAndFindsEveryElement)
{
    std::mt19937 rng(99);
    StringListC list;
    list.SetSorted(true);
    list.AllowDuplicates(true);
    std::vector<std::string> model;
    for (int step = 0; step < 3000; ++step) {
        // One or two copies of a letter from a to f make just 12 different words, so runs of equal
        // strings build up.
        std::string word(1 + rng() % 2, static_cast<char>('a' + rng() % 6));
        // Two steps in three add a word, so the list grows over the run.
        if (rng() % 3) {
            list.Append(StringC(word.c_str()));
            model.insert(std::upper_bound(model.begin(), model.end(), word), word);
        } else {
            list.Remove(StringC(word.c_str()));
            auto at = std::lower_bound(model.begin(), model.end(), word);
            if (at != model.end() && *at == word)
                model.erase(at);
        }
        ASSERT_EQ(list.Size(), model.size());
        for (unsigned i = 0; i < list.Size(); ++i)
            ASSERT_EQ(list[i]->Compare(model[i].c_str()), 0) << step;
        // Among equal strings the list must report the first, which is what the lower bound gives.
        // For a, b, b the answer for b is 1.
        auto first = std::lower_bound(model.begin(), model.end(), word);
        int expected = first != model.end() && *first == word
                           ? static_cast<int>(first - model.begin())
                           : -1;
        ASSERT_EQ(list.IndexOf(StringC(word.c_str())), expected) << step;
    }
}

TEST(ListOracle, SortedPointerListFindsTheIdenticalAmongEqualNeighbours)
{
    // Ten records with one key, then one with a larger key.  The binary
    // search lands on one of the equal ones; each must still be found (and
    // removed), and a search past the end must not read beyond the last.
    std::vector<Rec> recs(10, Rec{5});
    Rec larger{9};
    RecListC list;
    list.SetSorted(true);
    for (Rec& r : recs)
        list.Append(&r);
    // All ten are stored although duplicates were not allowed, since they are equal in order but
    // not the same object.
    EXPECT_EQ(list.Size(), 10u);
    for (Rec& r : recs)
        EXPECT_NE(list.IndexOf(&r), -1);
    Rec absent{9};
    EXPECT_EQ(list.IndexOf(&absent), -1);  // ordered index == count
    list.Append(&larger);
    for (Rec& r : recs)
        list.Remove(&r);
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(list[0], &larger);
}

// Runs the same operations on two lists, one of them with the membership index switched on while
// still empty, and requires the same return values and contents. The index may change how a lookup
// is done but not its result.
TEST(ListOracle, MembershipIndexGivesTheSameResults)
{
    std::mt19937 rng(12345);
    // All records share one key, so nothing but their addresses tells them apart.
    std::vector<Rec> pool(300, Rec{0});
    RecListC plain, indexed;
    indexed.UseMembershipIndex(true);
    bool duplicates = false;
    for (int step = 0; step < 30000; ++step) {
        // About one operation in 40 uses a null pointer, so nulls are stored, searched for and
        // removed too.
        Rec* p = rng() % 40 == 0 ? nullptr : &pool[rng() % pool.size()];
        unsigned index = static_cast<unsigned>(rng() % (plain.Size() + 2));
        switch (rng() % 9) {
        case 0:
        case 1:
        case 2:
            ASSERT_EQ(plain.Insert(p, index), indexed.Insert(p, index));
            break;
        case 3:
            plain.Remove(index);
            indexed.Remove(index);
            break;
        case 4:
            plain.Remove(p);
            indexed.Remove(p);
            break;
        case 5:
            ASSERT_EQ(plain.Replace(p, index), indexed.Replace(p, index));
            break;
        case 6:
            duplicates = !duplicates;
            plain.AllowDuplicates(duplicates);
            indexed.AllowDuplicates(duplicates);
            break;
        case 7:
            if (rng() % 20 == 0) {
                plain.RemoveNulls();
                indexed.RemoveNulls();
            }
            break;
        // Changes nothing, so that lookups are also repeated on an unchanged list.
        case 8:
            break;
        }
        ASSERT_EQ(Pointers(plain), Pointers(indexed)) << step;
        // The expected index comes from a separate linear search and not from the plain list's
        // IndexOf, so an error common to both lists would still show.
        ASSERT_EQ(indexed.IndexOf(p), FirstIndex(Pointers(plain), p)) << step;
        ASSERT_EQ(indexed.Includes(p), plain.Includes(p));
    }
}

TEST(ListOracle, CopyOfAListWithDuplicatesKeepsThemAll)
{
    IntListC list;
    list.AllowDuplicates(true);
    for (int x : {1, 1, 2, 1})
        list.Append(x);
    // A copy that added the elements one by one under the default rule against duplicates would
    // end up as 1, 2.
    IntListC copy(list);
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 1, 2, 1}));
    Rec r{1};
    RecListC pointers;
    pointers.AllowDuplicates(true);
    pointers.Append(&r);
    pointers.Append(&r);
    RecListC pointerCopy(pointers);
    EXPECT_EQ(pointerCopy.Size(), 2u);
}
