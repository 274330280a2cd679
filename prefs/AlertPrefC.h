// The alert rules: the command run when new mail arrives, chosen by the
// newest new message's header lines, and the switch for alerts at all
// (which the general preferences show as well).
#ifndef QRV_PREFS_ALERTPREFC_H
#define QRV_PREFS_ALERTPREFC_H

#include "prefs/CurrentPrefC.h"
#include "prefs/RulePrefC.h"

class AlertPrefC : public RulePrefC, public CurrentPrefC<AlertPrefC> {
public:
    AlertPrefC() : RulePrefC(RuleKind::Alert) {}
};

// The application's record, else the built-in one.
inline AlertPrefC& AlertPrefs()
{
    return AlertPrefC::Current();
}

#endif
