// The icon rules: the icon file the main window shows for new mail, chosen
// by the newest new message's header lines.
#ifndef QRV_PREFS_ICONPREFC_H
#define QRV_PREFS_ICONPREFC_H

#include "prefs/CurrentPrefC.h"
#include "prefs/RulePrefC.h"

class IconPrefC : public RulePrefC, public CurrentPrefC<IconPrefC> {
public:
    IconPrefC() : RulePrefC(RuleKind::Icon) {}
};

// The application's record, else the built-in one.
inline IconPrefC& IconPrefs()
{
    return IconPrefC::Current();
}

#endif
