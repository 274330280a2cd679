// The rule records: alert, automatic filing, icon and save rules.  Each
// holds an ordered rule list (pattern -> command, folder or icon file; the
// first rule that matches a message wins) and, for alerts and automatic
// filing, a switch.  The four differ only in their resource names, which
// one table gives.
#ifndef QRV_PREFS_RULEPREFC_H
#define QRV_PREFS_RULEPREFC_H

#include "foundation/RuleDictC.h"
#include "mailstore/PrefC.h"

typedef struct _WidgetRec* Widget;

enum class RuleKind { Alert, AutoFile, Icon, SaveRule };

class RulePrefC : public PrefC {
public:
    // Reads the switch (default True) and the rules (default none) of the
    // kind.
    explicit RulePrefC(RuleKind kind);

    bool WriteDatabase() override;
    bool WriteFile() override;

    // The kind's rule dialog over parent, made on first use.
    void Edit(Widget parent);

    RuleKind Kind() const { return kind; }

    // Whether the kind has a switch ("alertIfNewMail",
    // "enableAutomaticFiling").
    bool HasSwitch() const;

    bool enabled;     // the switch; True for the kinds without one
    RuleDictC rules;  // duplicates allowed, in the user's order

private:
    void PutValues();

    RuleKind kind;
};

#endif
