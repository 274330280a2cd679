// A test's own answers for the safe file replacement: the free space it is
// told, and what it does at each step of a replacement (stop it, kill the
// process, look at the files), through one installed ReplaceEnvironmentC;
// and the copy places read again as at the program's next start.
#ifndef QRV_TESTS_SUPPORT_REPLACESTEPS_H
#define QRV_TESTS_SUPPORT_REPLACESTEPS_H

#include "mailstore/CopyPlaceNamesC.h"
#include "mailstore/ReplaceEnvironmentC.h"

#include <functional>
#include <memory>
#include <utility>

// The free space of path (false when it cannot be told).
using FreeSpaceQueryT = bool (*)(const char* path, unsigned long long* freeBytes);
using ReplaceStepHookT = std::function<void(const char* step, const StringC& copyName)>;

class ReplaceStepsC : public ReplaceEnvironmentC {
public:
    FreeSpaceQueryT query = nullptr;  // null: the file system's own answer
    ReplaceStepHookT hook;            // unset: nothing happens at a step

    bool FreeSpace(const char* path, unsigned long long* freeBytes) override
    {
        return query ? query(path, freeBytes) : ReplaceEnvironmentC::FreeSpace(path, freeBytes);
    }

    void StepReached(const char* step, const StringC& copyName) override
    {
        if (hook)
            hook(step, copyName);
    }

    // The one the replacements of this process ask, installed while it
    // answers otherwise than the built-in one.
    static ReplaceStepsC& Instance()
    {
        static ReplaceStepsC steps;
        return steps;
    }
    void Reinstall()
    {
        Installed<ReplaceEnvironmentC>::Set(query || hook ? this : nullptr);
    }
};

// The free-space query, null restoring the file system's own.
inline void SetFreeSpaceQuery(FreeSpaceQueryT query)
{
    ReplaceStepsC::Instance().query = query;
    ReplaceStepsC::Instance().Reinstall();
}

// hook runs at each step of a replacement; null: nothing runs.
inline void SetReplaceStepHook(ReplaceStepHookT hook)
{
    ReplaceStepsC::Instance().hook = std::move(hook);
    ReplaceStepsC::Instance().Reinstall();
}

// Forgets what the places a copy is written held: a new record of them is
// installed, which reads each place again when first asked.
inline void ReadCopyPlacesAgain()
{
    static std::unique_ptr<CopyPlaceNamesC> fresh;
    auto next = std::make_unique<CopyPlaceNamesC>();
    Installed<CopyPlaceNamesC>::Set(next.get());
    fresh = std::move(next);
}

#endif
