// The save rules: the folder offered when a message is saved, chosen by
// its header lines.
#ifndef QRV_PREFS_SAVERULEPREFC_H
#define QRV_PREFS_SAVERULEPREFC_H

#include "prefs/CurrentPrefC.h"
#include "prefs/RulePrefC.h"

class SaveRulePrefC : public RulePrefC, public CurrentPrefC<SaveRulePrefC> {
public:
    SaveRulePrefC() : RulePrefC(RuleKind::SaveRule) {}
};

// The application's record, else the built-in one.
inline SaveRulePrefC& SaveRulePrefs()
{
    return SaveRulePrefC::Current();
}

#endif
