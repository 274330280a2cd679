// A quick-folder cascade: the directory it lists, its pulldown and when it
// was last filled.  The record is the userData of its cascade button, so
// the cascading callback finds it.
#ifndef QRV_WINDOWS_QUICKMENUC_H
#define QRV_WINDOWS_QUICKMENUC_H

#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

#include <ctime>

class QuickMenuC {
public:
    StringC directory;
    Widget pulldown = nullptr;
    time_t buildTime = 0;  // 0: never filled, or due again

    // ResetQuickMenu: the cascade lists dir from now on and is filled anew
    // when it next opens.
    void Reset(const StringC& dir)
    {
        directory = dir;
        buildTime = 0;
    }
    // Whether the directory must be listed again before the cascade opens:
    // it cannot be examined, or it changed since the last filling.
    bool NeedsRebuild() const;
};

#endif
