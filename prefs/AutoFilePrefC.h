// The automatic filing rules: the folder into which new mail of the in-box
// is moved, chosen by each message's header lines, and the switch for
// filing at all.
#ifndef QRV_PREFS_AUTOFILEPREFC_H
#define QRV_PREFS_AUTOFILEPREFC_H

#include "prefs/CurrentPrefC.h"
#include "prefs/RulePrefC.h"

class AutoFilePrefC : public RulePrefC, public CurrentPrefC<AutoFilePrefC> {
public:
    AutoFilePrefC() : RulePrefC(RuleKind::AutoFile) {}
};

// The application's record, else the built-in one.
inline AutoFilePrefC& AutoFilePrefs()
{
    return AutoFilePrefC::Current();
}

#endif
