// The dialogs of the four rule records (alert, automatic filing, icon and
// save rules): a key/value list of pattern and value in the order of
// precedence, and for alerts and automatic filing the record's switch as a
// toggle above the list.  The entry editor takes only texts a rule line of
// the resource file can carry.
#ifndef QRV_PREFDIALOGS_RULEWINC_H
#define QRV_PREFDIALOGS_RULEWINC_H

#include "prefdialogs/EntryListWinC.h"

class RulePrefC;

class RuleWinC : public EntryListWinC {
public:
    RuleWinC(Widget parent, RulePrefC& record);

    // The alert dialog shows the record's switch again every time; the
    // filing dialog keeps the toggle as the user left it.
    void Show() override;
    bool Apply() override;

    // Null for the kinds without a switch.
    Widget SwitchToggle() const { return switchTB; }

protected:
    void Fill() override;

private:
    void PutInOrder();

    RulePrefC& record;
    Widget switchTB = nullptr;
    bool filled = false;
};

#endif
