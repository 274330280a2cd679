// The view box's bulk operations on a whole folder's rows: ten times the
// rows may take about ten times as long, never the hundred times that one
// linear search or one sorted insertion per row would cost.
#include <gtest/gtest.h>

#include "tests/support/CpuClock.h"
#include "tests/support/RecordingView.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

intptr_t KeyOf(const void* slot)
{
    return reinterpret_cast<intptr_t>((*static_cast<VItemC* const*>(slot))->UserData());
}

int ByKey(const void* a, const void* b)
{
    intptr_t x = KeyOf(a), y = KeyOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool EvenKey(VItemC* item)
{
    return reinterpret_cast<intptr_t>(item->UserData()) % 2 == 0;
}

using Seconds = std::map<std::string, double>;

using Rows = std::vector<std::unique_ptr<VItemC>>;

// Rows with empty names, as message rows have.
Rows MakeRows(unsigned n)
{
    Rows rows;
    for (unsigned i = 0; i < n; ++i)
        rows.emplace_back(new VItemC());
    return rows;
}

// Every bulk operation once over every step-th row, in a realized box with
// a view.  The smaller run takes rows spread over the same memory as the
// larger one, so the ratio shows the work rather than the caches.
Seconds RunAll(const Rows& rows, unsigned step)
{
    VItemListC all;
    all.AllowDuplicates(true);
    for (unsigned i = 0; i < rows.size(); i += step)
        all.Append(rows[i].get());
    unsigned n = all.Size();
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
    Seconds took;
    auto timed = [&took](const char* name, auto operation) {
        double start = CpuSeconds();
        operation();
        took[name] = CpuSeconds() - start;
    };
    timed("AddItems", [&] { box.AddItems(all); });
    timed("SelectAll", [&] { box.SelectAll(true); });
    timed("DeselectAll", [&] { box.DeselectAll(true); });
    timed("RemoveItems", [&] { box.RemoveItems(everySecond); });
    box.SetFilterFunction(EvenKey);
    timed("Filter", [&] { box.Filter(); });
    timed("RemoveAllItems", [&] { box.RemoveAllItems(); });
    EXPECT_EQ(0u, box.AllItems().Size());
    return took;
}

// The best of a few runs of each size, taken in turns so that a spell of
// load falls on both: a loaded machine only ever adds time.
std::pair<Seconds, Seconds> Best(const Rows& rows, unsigned smallStep, int runs)
{
    std::pair<Seconds, Seconds> best;
    for (int i = 0; i < runs; ++i) {
        for (auto [step, into] : {std::pair{smallStep, &best.first}, std::pair{1u, &best.second}}) {
            for (const auto& [name, seconds] : RunAll(rows, step))
                (*into)[name] = i == 0 ? seconds : std::min((*into)[name], seconds);
        }
    }
    return best;
}

TEST(VBoxScaling, TenTimesTheRowsTakeAtMostAboutFifteenTimesAsLong)
{
    Rows rows = MakeRows(100000);
    RunAll(rows, 1);  // warms the allocator and the caches at the larger size
    auto [small, large] = Best(rows, 10, 5);
    // Below 20 ms a figure is mostly noise; one linear search per row
    // would still take seconds for the larger run.  Adding sorts the rows:
    // its n log n grows by a quarter more than ten times.
    for (const auto& [name, seconds] : small) {
        double allowed = (name == "AddItems" ? 1.25 : 1.0) * 15 * std::max(seconds, 0.02);
        std::printf("%-16s %8.4f s %8.4f s\n", name.c_str(), seconds, large[name]);
        EXPECT_LE(large[name], allowed)
            << name << ": " << seconds << " s for 10,000 rows, " << large[name] << " s for 100,000";
    }
}

}  // namespace
