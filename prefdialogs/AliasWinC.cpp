/*
 * Edits one alias dictionary through the item lists of EntryListWinC. Show fills the items from
 * the dictionary once; edits then collect in the added, modified and deleted lists until Apply
 * carries them over, puts the dictionary in the items' order and writes the record. The sort
 * toggle reorders the items in between, but reaches the record only on Apply.
 */
#include "prefdialogs/AliasWinC.h"

#include "foundation/StringDictC.h"
#include "prefs/AliasPrefC.h"
#include "prefdialogs/EntryWinC.h"
#include "toolkit/TBoxC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/Form.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <vector>

AliasWinC::AliasWinC(Widget parentWidget, AliasPrefC& aliasRecord, StringDictC& aliases)
    : EntryListWinC(parentWidget, "aliasWin"), record(aliasRecord), dictionary(aliases)
{
    sortTB = AddTopToggle("sortTB");
    XtAddCallback(sortTB, XmNvalueChangedCallback, SortChanged, this);
    EntryWin()->SetListMode();
}

void AliasWinC::Fill()
{
    for (unsigned i = 0; i < dictionary.Size(); i++) {
        const StringC& key = *dictionary.KeyAt(i);
        // A key that names refuses gets no item, so names and items stay parallel.
        if (!names.Append(key))
            continue;
        items.Append(MakeItem(key, *dictionary.ValueAt(i)));
    }
    ApplySorting(record.sortAliases);
}

// By name, bytewise; the names list follows the items.
void AliasWinC::SortItems()
{
    std::vector<VItemC*> order;
    for (unsigned i = 0; i < items.Size(); i++)
        order.push_back(items[i]);
    std::stable_sort(order.begin(), order.end(), [](const VItemC* a, const VItemC* b) {
        return KeyOf(a).Compare(KeyOf(b)) < 0;
    });
    items.RemoveAll();
    names.RemoveAll();
    for (VItemC* item : order) {
        items.Append(item);
        names.Append(KeyOf(item));
    }
}

void AliasWinC::ApplySorting(bool sorted)
{
    // Turning sorting off does not reorder the items; SortChanged refills them to get the file's
    // order back.
    if (sorted)
        SortItems();
    ViewBox()->SetCompareFunction(sorted ? VItemC::CompareNames : CompareByPosition);
    Redisplay();
    XtSetSensitive(InsertButton(), !sorted);
}

void AliasWinC::Show()
{
    // The last False keeps SortChanged from running while the toggle is set from the record.
    XmToggleButtonSetState(sortTB, record.sortAliases, False);
    if (!filled) {
        Fill();
        filled = true;
    }
    XtSetSensitive(InsertButton(), !record.sortAliases);
    EntryListWinC::Show();
}

void AliasWinC::SortChanged(Widget, XtPointer self, XtPointer)
{
    AliasWinC* me = static_cast<AliasWinC*>(self);
    bool sorted = XmToggleButtonGetState(me->sortTB);
    me->BusyCursor(true);
    // A refill discards the items, so it is done only while no edit is pending.
    if (!sorted && !me->added.Size() && !me->modified.Size() && !me->deleted.Size()) {
        // Back to the file's order.
        me->ViewBox()->RemoveAllItems();
        me->DiscardItems();
        me->Fill();
    }
    me->ApplySorting(sorted);
    me->BusyCursor(false);
}

bool AliasWinC::Apply()
{
    BusyCursor(true);
    // Removals come first: when joe is deleted and a new joe added, the other order would remove
    // the new entry by its key. An item in both lists is skipped by both loops.
    for (unsigned i = 0; i < deleted.Size(); i++)
        if (!added.Includes(deleted[i]))
            dictionary.Remove(KeyOf(deleted[i]));
    for (unsigned i = 0; i < added.Size(); i++)
        if (!deleted.Includes(added[i]))
            dictionary.Add(KeyOf(added[i]), ValueOf(added[i]));
    for (unsigned i = 0; i < modified.Size(); i++)
        if (!added.Includes(modified[i]) && !deleted.Includes(modified[i]))
            dictionary.Modify(KeyOf(modified[i]), ValueOf(modified[i]));
    SettlePending();
    if (XmToggleButtonGetState(sortTB))
        SortItems();
    PutInOrder();
    record.sortAliases = XmToggleButtonGetState(sortTB);
    WriteRecord(record);
    BusyCursor(false);
    return true;
}

void AliasWinC::PutInOrder()
{
    for (unsigned i = 0; i < dictionary.Size() && i < items.Size(); i++) {
        CharSpanC key = KeyOf(items[i]);
        if (dictionary.KeyAt(i)->Compare(key) == 0)
            continue;
        int at = dictionary.IndexOf(key);
        // Only a key found further back is moved. With dictionary a, b, c and items c, a, b, the
        // first pass finds c at 2 and moves it to 0, which puts all three right.
        if (at <= static_cast<int>(i))
            continue;
        StringDictCEntry entry = *dictionary[static_cast<unsigned>(at)];
        dictionary.Remove(static_cast<unsigned>(at));
        dictionary.Insert(entry, i);
    }
}
