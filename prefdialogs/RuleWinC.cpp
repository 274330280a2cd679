/*
 * Shows one rule record as an editable, ordered list and merges the edits back. Fill turns the
 * record's rules into list items; the inherited added, deleted and modified lists hold the changes
 * until Apply replays them on the record. Filling happens once, in the constructor for alerts and
 * at the first Show for the other kinds, so later openings do not reload the rules.
 */
#include "prefdialogs/RuleWinC.h"

#include "shell/XtText.h"
#include "prefs/RulePrefC.h"
#include "prefdialogs/EntryWinC.h"
#include "toolkit/TBoxC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/Form.h>
#include <Xm/ToggleB.h>

namespace {

struct RuleDialogNamesC {
    const char* dialog;
    const char* toggle;  // null: no switch
};

// By RuleKind.
const RuleDialogNamesC ruleDialogNames[] = {
    {"alertWin", "alertTB"},
    {"autoFileWin", "autoFileTB"},
    {"iconWin", nullptr},
    {"saveRuleWin", nullptr},
};

const RuleDialogNamesC& NamesOf(RuleKind kind)
{
    return ruleDialogNames[static_cast<int>(kind)];
}

}  // namespace

RuleWinC::RuleWinC(Widget parentWidget, RulePrefC& ruleRecord)
    : EntryListWinC(parentWidget, NamesOf(ruleRecord.Kind()).dialog), record(ruleRecord)
{
    EntryWin()->SetRuleMode();
    if (const char* toggle = NamesOf(record.Kind()).toggle)
        switchTB = AddTopToggle(toggle);
    ViewBox()->SetCompareFunction(CompareByPosition);
    if (record.Kind() == RuleKind::Alert) {
        Fill();
        filled = true;
    }
}

void RuleWinC::Fill()
{
    for (unsigned i = 0; i < record.rules.Size(); i++) {
        VItemC* item = MakeItem(*record.rules.KeyAt(i), *record.rules.ValueAt(i));
        // Duplicate patterns from a hand-edited file: the first one shows.
        if (!names.Append(*record.rules.KeyAt(i))) {
            delete item;
            continue;
        }
        items.Append(item);
    }
    ShowItems();
}

void RuleWinC::Show()
{
    if (!filled) {
        Fill();
        filled = true;
        if (switchTB)
            XmToggleButtonSetState(switchTB, record.enabled, True);
    } else if (switchTB && record.Kind() == RuleKind::Alert) {
        XmToggleButtonSetState(switchTB, record.enabled, True);
    }
    EntryListWinC::Show();
}

bool RuleWinC::Apply()
{
    BusyCursor(true);
    if (switchTB)
        record.enabled = XmToggleButtonGetState(switchTB);
    // An item in both the added and the deleted list never reached the record, so this loop and
    // the next both pass it over.
    for (unsigned i = 0; i < deleted.Size(); i++)
        if (!added.Includes(deleted[i]))
            record.rules.Remove(RegexC(KeyOf(deleted[i])));
    for (unsigned i = 0; i < added.Size(); i++)
        if (!deleted.Includes(added[i]))
            record.rules.Add(RegexC(KeyOf(added[i])), ValueOf(added[i]));
    // A new item was stored above with its current value and a deleted one is gone, so neither
    // needs Modify.
    for (unsigned i = 0; i < modified.Size(); i++)
        if (!added.Includes(modified[i]) && !deleted.Includes(modified[i]))
            record.rules.Modify(RegexC(KeyOf(modified[i])), ValueOf(modified[i]));
    SettlePending();
    PutInOrder();
    WriteRecord(record);
    BusyCursor(false);
    return true;
}

void RuleWinC::PutInOrder()
{
    RuleDictC& rules = record.rules;
    for (unsigned i = 0; i < rules.Size() && i < items.Size(); i++) {
        const StringC& key = KeyOf(items[i]);
        if (rules.KeyAt(i)->Compare(key) == 0)
            continue;
        // With rules A, B, C and items C, A, B, key C is found at 2 and moved to 0. A key found
        // before i is not moved, since those places are already settled.
        int at = rules.IndexOf(RegexC(key));
        if (at > static_cast<int>(i))
            rules.MoveRule(static_cast<unsigned>(at), i);
    }
}
