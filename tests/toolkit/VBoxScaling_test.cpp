// The view box's bulk operations on a whole folder's rows: ten times the
// rows may take about ten times as long, never the hundred times that one
// linear search or one sorted insertion per row would cost.
#include <gtest/gtest.h>

#include "tests/support/CpuClock.h"
#include "tests/support/RecordingView.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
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

// Every bulk operation once over n rows with empty names (as message rows
// have) and scattered keys with some equal, in a realized box with a view.
Seconds RunAll(unsigned n)
{
    std::vector<std::unique_ptr<VItemC>> rows;
    VItemListC all;
    all.AllowDuplicates(true);
    for (unsigned i = 0; i < n; ++i) {
        rows.emplace_back(new VItemC());
        rows.back()->SetUserData(reinterpret_cast<void*>(static_cast<intptr_t>((i * 7919u) % (n / 2))));
        all.Append(rows.back().get());
    }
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

TEST(VBoxScaling, TenTimesTheRowsTakeAtMostAboutFifteenTimesAsLong)
{
    RunAll(1000);  // warms the allocator and the caches
    Seconds small = RunAll(10000);
    Seconds large = RunAll(100000);
    for (const auto& [name, seconds] : small) {
        EXPECT_LE(large[name], 15 * std::max(seconds, 0.002))
            << name << ": " << seconds << " s for 10,000 rows, " << large[name]
            << " s for 100,000";
    }
}

}  // namespace
