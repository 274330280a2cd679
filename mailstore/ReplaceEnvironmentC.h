// What the safe file replacement (ReplaceFile.h) asks of the system around
// it, and what it tells it as it goes.  The built-in one asks the file
// system and is told nothing; a program that must see a replacement's
// steps, or answer for the free space itself, installs its own
// (Installed<ReplaceEnvironmentC>).
#ifndef QRV_MAILSTORE_REPLACEENVIRONMENTC_H
#define QRV_MAILSTORE_REPLACEENVIRONMENTC_H

#include "foundation/Installed.h"
#include "foundation/StringC.h"

class ReplaceEnvironmentC {
public:
    virtual ~ReplaceEnvironmentC() = default;

    // The bytes an unprivileged writer may still use on the file system
    // that holds path; false when that cannot be told.
    virtual bool FreeSpace(const char* path, unsigned long long* freeBytes);
    // A replacement reached step ("save file open", "save file written",
    // "renamed", "copy open", "copy written", "cut", "copy back", "copied
    // back", "synced"); copyName is the complete copy of the new content
    // that exists at that moment besides the target, empty when none.
    virtual void StepReached(const char* step, const StringC& copyName);
    // Tells the installed one that a replacement reached step.
    static void Reached(const char* step, const StringC& copyName = StringC())
    {
        Installed<ReplaceEnvironmentC>::Get().StepReached(step, copyName);
    }
};

#endif
