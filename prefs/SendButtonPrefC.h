// The button bar of the composition windows, one for all of them.
#ifndef QRV_PREFS_SENDBUTTONPREFC_H
#define QRV_PREFS_SENDBUTTONPREFC_H

#include "prefs/ButtonBarPrefC.h"
#include "prefs/CurrentPrefC.h"

class SendButtonPrefC : public ButtonBarPrefC, public CurrentPrefC<SendButtonPrefC> {
public:
    SendButtonPrefC() : ButtonBarPrefC(ButtonBarKind::Compose) {}
};

// The application's record, else the built-in one.
inline SendButtonPrefC& SendButtonPrefs()
{
    return SendButtonPrefC::Current();
}

#endif
