// The button bar of the reading windows, one for all of them.
#ifndef QRV_PREFS_READBUTTONPREFC_H
#define QRV_PREFS_READBUTTONPREFC_H

#include "prefs/ButtonBarPrefC.h"
#include "prefs/CurrentPrefC.h"
#include "prefs/PrefDialogHostC.h"

class ReadButtonPrefC : public ButtonBarPrefC, public CurrentPrefC<ReadButtonPrefC> {
public:
    ReadButtonPrefC() : ButtonBarPrefC(ButtonBarKind::Reading) {}

    // The reading windows' button editor over parent, made on first use.
    void Edit(Widget parent) { EditPrefDialog(PrefDialog::ReadButtons, parent); }
};

// The application's record, else the built-in one.
inline ReadButtonPrefC& ReadButtonPrefs()
{
    return ReadButtonPrefC::Current();
}

#endif
