// Scaling checks that count work instead of timing it: the slots the lists
// touched (listSlotWork), the bytes the process read, the
// requests sent to the X server, or whatever else a test counts.  A loaded
// machine changes none of these, so the bound holds on any machine: ten
// times the input may cost at most about fifteen times the count, where one
// linear search or one re-read per element costs about a hundred times.
#ifndef QRV_TESTS_SUPPORT_WORKGROWTH_H
#define QRV_TESTS_SUPPORT_WORKGROWTH_H

#include "foundation/ListSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

// Work counted by name ("AddItems slots", "layout requests"...).
using WorkCountsT = std::map<std::string, uint64_t>;

// The count named wanted ("rchar:", "syscr:"...) of /proc/self/io; 0 when
// that cannot be read.
inline uint64_t ProcessIoCount(const std::string& wanted)
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == wanted)
            return value;
    }
    return 0;
}

// The bytes this process has read through read() and its kind (files,
// pipes, sockets, and the kernel's copies between files): rchar of
// /proc/self/io; 0 when that cannot be read.
inline uint64_t BytesReadByProcess()
{
    return ProcessIoCount("rchar:");
}

// The calls of that kind this process made, reading and writing (a copy
// between files counts as one of each): syscr and syscw of /proc/self/io.
inline uint64_t ReadCallsByProcess()
{
    return ProcessIoCount("syscr:");
}

inline uint64_t WriteCallsByProcess()
{
    return ProcessIoCount("syscw:");
}

// Counts the list slots of one operation as name + " slots".
template <class Operation>
void CountListWork(WorkCountsT& counts, const std::string& name, Operation operation)
{
    uint64_t slots = listSlotWork.Total();
    operation();
    counts[name + " slots"] = listSlotWork.Total() - slots;
}

// Counts the list slots and the bytes read of one operation as name +
// " slots" and name + " bytes read".
template <class Operation>
void CountStoreWork(WorkCountsT& counts, const std::string& name, Operation operation)
{
    uint64_t bytes = BytesReadByProcess();
    CountListWork(counts, name, operation);
    counts[name + " bytes read"] = BytesReadByProcess() - bytes;
}

// Expects every count of large at most allowed times the same count of
// small (floored at floor, for work too small to grow with the input),
// and prints both, so a failure and a pass both show the figures.
inline void ExpectGrowthAtMost(const WorkCountsT& small, const WorkCountsT& large,
                               double allowed = 15, uint64_t floor = 100)
{
    for (const auto& [name, count] : small) {
        auto found = large.find(name);
        ASSERT_NE(found, large.end()) << name;
        uint64_t base = count > floor ? count : floor;
        std::printf("%-28s %12llu %12llu\n", name.c_str(), static_cast<unsigned long long>(count),
                    static_cast<unsigned long long>(found->second));
        EXPECT_LE(static_cast<double>(found->second), allowed * static_cast<double>(base))
            << name << ": " << count << " at the smaller size, " << found->second
            << " at ten times it";
    }
}

#endif
