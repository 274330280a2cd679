// The button bar of the reading windows, one for all of them.
#ifndef QRV_PREFS_READBUTTONPREFC_H
#define QRV_PREFS_READBUTTONPREFC_H

#include "prefs/ButtonBarPrefC.h"
#include "prefs/CurrentPrefC.h"

class ReadButtonPrefC : public ButtonBarPrefC, public CurrentPrefC<ReadButtonPrefC> {
public:
    ReadButtonPrefC() : ButtonBarPrefC(ButtonBarKind::Reading) {}
};

// The application's record, else the built-in one.
inline ReadButtonPrefC& ReadButtonPrefs()
{
    return ReadButtonPrefC::Current();
}

#endif
