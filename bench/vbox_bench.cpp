// The view box's bulk operations at 10,000 and 100,000 rows: the time of
// each and the ratio between the sizes.  Linear work gives about 10 (more
// where the larger tables leave the caches); quadratic work about 100.
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// One run of every bulk operation over n of the rows (every tenth of them
// for the smaller size, so both sizes touch memory spread alike and the
// ratio shows the work, not the caches), with empty names and scattered
// keys (a few equal), each operation timed on its own.
Seconds RunOnce(const std::vector<std::unique_ptr<VItemC>>& rows, unsigned step)
{
    VItemListC all;
    all.AllowDuplicates(true);
    for (unsigned i = 0; i < rows.size(); i += step)
        all.Append(rows[i].get());
    unsigned n = all.Size();
    VItemListC everySecond;
    everySecond.AllowDuplicates(true);
    for (unsigned i = 0; i < n; i += 2)
        everySecond.Append(all[i]);

    VBoxC box;
    box.SetCompareFunction(ByKey);
    box.Realize();
    Seconds took;
    auto timed = [&took](const char* name, auto operation) {
        auto start = std::chrono::steady_clock::now();
        operation();
        took[name] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                         .count();
    };
    timed("AddItems", [&] { box.AddItems(all); });
    timed("SelectAll", [&] { box.SelectAll(true); });
    timed("DeselectAll", [&] { box.DeselectAll(true); });
    box.SelectAll(false);
    box.SetFilterFunction(EvenKey);
    timed("Filter", [&] { box.Filter(); });
    timed("RemoveItems", [&] { box.RemoveItems(everySecond); });
    timed("RemoveAllItems", [&] { box.RemoveAllItems(); });
    return took;
}

// The fastest of a few runs: the machine is shared, and slowness from
// elsewhere only ever adds.
Seconds Fastest(const std::vector<std::unique_ptr<VItemC>>& rows, unsigned step, int runs)
{
    Seconds best = RunOnce(rows, step);
    for (int i = 1; i < runs; ++i) {
        for (auto& [name, seconds] : RunOnce(rows, step))
            best[name] = std::min(best[name], seconds);
    }
    return best;
}

}  // namespace

int main()
{
    std::vector<std::unique_ptr<VItemC>> rows;
    uint32_t seed = 12345;
    for (unsigned i = 0; i < 100000; ++i) {
        seed = seed * 1103515245u + 12345u;
        rows.emplace_back(new VItemC(""));
        rows.back()->SetUserData(
            reinterpret_cast<void*>(static_cast<intptr_t>((seed >> 8) % 400000)));
    }
    Seconds small = Fastest(rows, 10, 5);
    Seconds large = Fastest(rows, 1, 3);
    std::printf("%-16s %12s %12s %8s\n", "operation", "10,000 rows", "100,000 rows", "ratio");
    for (auto& [name, seconds] : large)
        std::printf("%-16s %10.4f s %10.4f s %8.1f\n", name.c_str(), small[name], seconds,
                    seconds / small[name]);
    return 0;
}
