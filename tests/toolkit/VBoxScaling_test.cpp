// The view box's bulk operations on a whole folder's rows: ten times the
// rows may cost about ten times the work, never the hundred times that one
// linear search or one sorted insertion per row would cost.  The work is
// counted (the slots the lists touch, the comparisons the sort makes), so
// a loaded machine cannot decide the result.
#include <gtest/gtest.h>

#include "tests/support/RecordingView.h"
#include "tests/support/WorkGrowth.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

uint64_t comparisons = 0;

intptr_t KeyOf(const void* slot)
{
    return reinterpret_cast<intptr_t>((*static_cast<VItemC* const*>(slot))->UserData());
}

int ByKey(const void* a, const void* b)
{
    ++comparisons;
    intptr_t x = KeyOf(a), y = KeyOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool EvenKey(VItemC* item)
{
    return reinterpret_cast<intptr_t>(item->UserData()) % 2 == 0;
}

// Every bulk operation once over n rows with empty names, as message rows
// have, in a realized box with a view.
WorkCountsT RunAll(unsigned n)
{
    std::vector<std::unique_ptr<VItemC>> rows;
    VItemListC all;
    all.AllowDuplicates(true);
    for (unsigned i = 0; i < n; ++i) {
        rows.emplace_back(new VItemC());
        all.Append(rows.back().get());
    }
    // Scattered keys, about half of them even and most shared by three
    // rows: a comparison that ties (the list's sort keys alone) must not
    // cost more per row than one that never does.
    for (unsigned i = 0; i < n; ++i)
        all[i]->SetUserData(reinterpret_cast<void*>(static_cast<intptr_t>((i * 7919u) % n / 3)));
    VItemListC everySecond;
    everySecond.AllowDuplicates(true);
    for (unsigned i = 0; i < n; i += 2)
        everySecond.Append(all[i]);

    VBoxC box;
    RecordingView view(&box);
    box.AddView(&view);
    box.SetCompareFunction(ByKey);
    box.Realize();
    WorkCountsT counts;
    comparisons = 0;
    CountListWork(counts, "AddItems", [&] { box.AddItems(all); });
    counts["AddItems comparisons"] = comparisons;
    CountListWork(counts, "SelectAll", [&] { box.SelectAll(true); });
    CountListWork(counts, "DeselectAll", [&] { box.DeselectAll(true); });
    CountListWork(counts, "RemoveItems", [&] { box.RemoveItems(everySecond); });
    box.SetFilterFunction(EvenKey);
    CountListWork(counts, "Filter", [&] { box.Filter(); });
    CountListWork(counts, "RemoveAllItems", [&] { box.RemoveAllItems(); });
    EXPECT_EQ(0u, box.AllItems().Size());
    return counts;
}

TEST(VBoxScaling, TenTimesTheRowsCostAtMostAboutFifteenTimesTheWork)
{
    WorkCountsT small = RunAll(5000), large = RunAll(50000);
    // Adding sorts the rows: its n log n grows by a quarter more than ten
    // times.
    WorkCountsT smallAdding, largeAdding;
    for (const char* name : {"AddItems slots", "AddItems comparisons"}) {
        smallAdding[name] = small[name];
        largeAdding[name] = large[name];
        small.erase(name);
    }
    ExpectGrowthAtMost(smallAdding, largeAdding, 1.25 * 15);
    ExpectGrowthAtMost(small, large);
}

// Selecting every row of a folder is a few list slots a row: the row
// read, a look into the selected list's index and an entry made in it (a
// cell or two each at the index's load).  Growing the selected list and
// rehashing its index at every doubling cost about as much again.
TEST(VBoxScaling, SelectAllTouchesAFewSlotsARow)
{
    const unsigned n = 100000;
    WorkCountsT counts = RunAll(n);
    double perRow = static_cast<double>(counts["SelectAll slots"]) / n;
    std::printf("SelectAll slots a row: %.2f\n", perRow);
    EXPECT_LE(perRow, 7.0);
}

// A folder's rows in their order, added to an empty box, cost a few list
// slots a row, at any size: each row looked up in and appended to all
// items, collected for the display and merged into it, the display's
// index built once.
double AddingInOrderSlotsARow(unsigned n)
{
    std::vector<std::unique_ptr<VItemC>> rows;
    VItemListC all;
    all.AllowDuplicates(true);
    for (unsigned i = 0; i < n; ++i) {
        rows.emplace_back(new VItemC());
        rows.back()->SetUserData(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        all.Append(rows.back().get());
    }
    VBoxC box;
    RecordingView view(&box);
    box.AddView(&view);
    box.SetCompareFunction(ByKey);
    box.Realize();
    WorkCountsT counts;
    CountListWork(counts, "AddItems", [&] { box.AddItems(all); });
    EXPECT_EQ(n, box.DisplayedItems().Size());
    box.RemoveAllItems();
    return static_cast<double>(counts["AddItems slots"]) / n;
}

TEST(VBoxScaling, RowsInOrderGoIntoAnEmptyBoxForAFewSlotsEach)
{
    double small = AddingInOrderSlotsARow(10000), large = AddingInOrderSlotsARow(100000);
    std::printf("AddItems in order, slots a row: %.2f at 10k, %.2f at 100k\n", small, large);
    EXPECT_LE(large, 12.0);
    EXPECT_LE(large, small * 1.1);
}

}  // namespace
