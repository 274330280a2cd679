/*
 * Serves four kinds of rule record with one set of methods, each looking up its resource names or
 * dialog by the kind given at construction. The constructor reads the switch and rules, and
 * PutValues writes them back for both the database and the file.
 */
#include "prefs/RulePrefC.h"

#include "mailstore/AppResources.h"
#include "prefs/PrefDialogHostC.h"

struct RuleResourcesC {
    const char* switchName;  // null: no switch
    const char* rulesName;
};

// By RuleKind.
static const RuleResourcesC ruleResources[] = {
    {"alertIfNewMail", "alerts"},
    {"enableAutomaticFiling", "automaticFilingRules"},
    {nullptr, "icons"},
    {nullptr, "saveRules"},
};

static const RuleResourcesC& ResourcesOf(RuleKind kind)
{
    // The enum value is the index, so the table's rows must stay in RuleKind's order.
    return ruleResources[static_cast<int>(kind)];
}

RulePrefC::RulePrefC(RuleKind kind) : kind(kind)
{
    const RuleResourcesC& names = ResourcesOf(kind);
    enabled = names.switchName ? GetAppBooleanResource(names.switchName, true) : true;
    // Set before ReadDict fills the list, so that repeated entries are already allowed while
    // reading.
    rules.AllowDuplicates(true);
    ReadDict(GetAppStringResource(names.rulesName, ""), rules);
}

bool RulePrefC::HasSwitch() const
{
    return ResourcesOf(kind).switchName != nullptr;
}

void RulePrefC::PutValues()
{
    const RuleResourcesC& names = ResourcesOf(kind);
    if (names.switchName)
        PutBool(names.switchName, enabled);
    PutDict(names.rulesName, rules);
}

bool RulePrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool RulePrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}

void RulePrefC::Edit(Widget parent)
{
    // Also indexed by RuleKind: a new kind needs an entry here and in ruleResources.
    static const PrefDialog dialogs[] = {PrefDialog::Alert, PrefDialog::AutoFile, PrefDialog::Icon,
                                         PrefDialog::SaveRule};
    EditPrefDialog(dialogs[static_cast<int>(kind)], parent);
}
