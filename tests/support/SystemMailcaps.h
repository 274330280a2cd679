// Stands files of a test's own in for the system-wide mailcap files.
#ifndef QRV_TESTS_SUPPORT_SYSTEMMAILCAPS_H
#define QRV_TESTS_SUPPORT_SYSTEMMAILCAPS_H

#include "content/SystemMailcapsC.h"

// The system-wide files are path (":"-separated) from the next reading on;
// null restores the built-in ones.
inline void SetSystemMailcaps(const char* path)
{
    class StandInC : public SystemMailcapsC {
    public:
        StringC path;
        StringC Path() const override { return path; }
    };
    static StandInC standIn;
    if (path)
        standIn.path = path;
    Installed<SystemMailcapsC>::Set(path ? &standIn : nullptr);
}

#endif
