// The button bar of the main window.
#ifndef QRV_PREFS_BUTTONPREFC_H
#define QRV_PREFS_BUTTONPREFC_H

#include "prefs/ButtonBarPrefC.h"
#include "prefs/CurrentPrefC.h"

class ButtonPrefC : public ButtonBarPrefC, public CurrentPrefC<ButtonPrefC> {
public:
    ButtonPrefC() : ButtonBarPrefC(ButtonBarKind::Main) {}
};

// The application's record, else the built-in one.
inline ButtonPrefC& ButtonPrefs()
{
    return ButtonPrefC::Current();
}

#endif
