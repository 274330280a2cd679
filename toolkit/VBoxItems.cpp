// The view box's items: adding and removing them.
#include "toolkit/VBoxC.h"

#include "toolkit/VItemC.h"

// The temporary lists below hold each item once by construction: those
// that are only filled and read skip the duplicate test
// (AllowDuplicates), those that are searched keep a membership index, so
// every bulk operation stays linear.

namespace {

bool AnyNew(const VItemListC& items, const VItemListC& all)
{
    for (unsigned i = 0; i < items.Size(); ++i) {
        if (items[i] && !all.Includes(items[i]))
            return true;
    }
    return false;
}

}  // namespace

void VBoxC::Reversed(const VItemListC& from, VItemListC& to)
{
    to.AllowDuplicates(true);
    to.SetCapacity(from.Size());
    for (unsigned i = from.Size(); i-- > 0;)
        to.Append(from[i]);
}

// Adding --------------------------------------------------------------

// Hooks the item, which the box does not hold yet, appends it to all items
// and puts it where the filter says: displayed (now, or collected in
// toDisplay for one batch insertion when not displayed already) and
// perhaps selected.  True when the filter selected it.
bool VBoxC::Place(VItemC* item, VItemListC* toDisplay)
{
    Hook(item);
    allItems.AppendNew(item);
    bool passes = !filterFunction || filterFunction(item);
    bool selected = filterFunction && filterMode != 1 && passes;
    if (passes || filterMode != 1) {
        if (!toDisplay)
            displayItems.Add(item);
        else if (!displayItems.Includes(item))
            toDisplay->Append(item);
    }
    if (selected)
        selectItems.Append(item);
    return selected;
}

// Places the listed items that are not in the box yet, in order, collecting
// them in added; with selectEach every one is selected too.  Select
// callbacks run for the filter's picks, or with selectEach when notify.
void VBoxC::PlaceAll(const VItemListC& items, bool selectEach, bool notify, VItemListC& added)
{
    VItemListC toDisplay;
    toDisplay.AllowDuplicates(true);
    toDisplay.Reserve(items.Size());
    VItemListC toNotify;
    toNotify.AllowDuplicates(true);
    added.Reserve(added.Size() + items.Size());
    allItems.Reserve(allItems.Size() + items.Size());
    for (unsigned i = 0; i < items.Size(); ++i) {
        VItemC* item = items[i];
        if (!item || allItems.Includes(item))
            continue;
        added.Append(item);
        bool picked = Place(item, &toDisplay);
        if (selectEach && !picked)
            selectItems.Append(item);
        if (selectEach ? notify : picked)
            toNotify.Append(item);
    }
    displayItems.AddAllNew(toDisplay.Start(), toDisplay.Size());
    for (unsigned i = 0; i < toNotify.Size(); ++i)
        toNotify[i]->CallCallbackChain(VItemC::Chain::Select);
}

void VBoxC::AddItem(VItemC* item)
{
    if (!item || allItems.Includes(item))
        return;
    bool selected = Place(item, nullptr);
    if (ViewReady())
        currentView->AddItem(item);
    if (selected) {
        item->CallCallbackChain(VItemC::Chain::Select);
        SelectionChanged();
    }
    CountsOrPending();
}

void VBoxC::AddItems(const VItemListC& items)
{
    if (!AnyNew(items, allItems))
        return;
    VItemListC added;
    added.AllowDuplicates(true);
    DeferSelectionNotify(true);
    DeferRefresh(true);
    PlaceAll(items, false, false, added);
    if (ViewReady())
        currentView->AddItems(added);
    DeferRefresh(false);
    DeferSelectionNotify(false);
    CountsOrPending();
}

void VBoxC::AddSelectedItem(VItemC* item, bool notify)
{
    if (!item || allItems.Includes(item))
        return;
    if (!Place(item, nullptr))
        selectItems.Append(item);
    if (ViewReady())
        currentView->AddItem(item);
    if (notify)
        item->CallCallbackChain(VItemC::Chain::Select);
    SelectionChanged();
    CountsOrPending();
}

void VBoxC::AddSelectedItems(const VItemListC& items, bool notify)
{
    if (!AnyNew(items, allItems))
        return;
    VItemListC added;
    added.AllowDuplicates(true);
    DeferSelectionNotify(true);
    DeferRefresh(true);
    PlaceAll(items, true, notify, added);
    if (ViewReady())
        currentView->AddItems(added);
    DeferRefresh(false);
    DeferSelectionNotify(false);
    CountsOrPending();
}

// Removing ------------------------------------------------------------

void VBoxC::RemoveItem(VItemC* item)
{
    if (!item || !allItems.Includes(item))
        return;
    bool wasSelected = selectItems.Includes(item);
    allItems.Remove(item);
    displayItems.Remove(item);
    selectItems.Remove(item);
    Unhook(item);
    if (ViewReady())
        currentView->RemoveItem(item);
    if (wasSelected)
        SelectionChanged();
    CountsOrPending();
}

void VBoxC::RemoveItems(const VItemListC& items)
{
    VItemListC present;
    present.UseMembershipIndex(true);
    for (unsigned i = 0; i < items.Size(); ++i) {
        if (items[i] && allItems.Includes(items[i]))
            present.Append(items[i]);
    }
    if (present.Size() == 0)
        return;
    unsigned selectedBefore = selectItems.Size();
    DeferRefresh(true);
    if (ViewReady())
        currentView->RemoveItems(present);
    // One pass per list: the survivors keep their order, as removing the
    // items one by one would leave them.
    auto gone = [&present](const VItemC* item) { return present.Includes(item); };
    allItems.RemoveWhere(gone);
    displayItems.RemoveWhere(gone);
    selectItems.RemoveWhere(gone);
    for (unsigned i = present.Size(); i-- > 0;)
        Unhook(present[i]);
    DeferRefresh(false);
    if (selectItems.Size() != selectedBefore)
        SelectionChanged();
    CountsOrPending();
}

void VBoxC::RemoveItem(const char* name)
{
    VItemListC named;
    named.AllowDuplicates(true);
    for (unsigned i = 0; i < allItems.Size(); ++i) {
        if (allItems[i]->Name().Compare(name) == 0)
            named.Append(allItems[i]);
    }
    if (named.Size() > 0)
        RemoveItems(named);
}

void VBoxC::RemoveItem(const StringC& name)
{
    RemoveItem(name.data ? name.data : "");
}

void VBoxC::RemoveSelectedItems()
{
    VItemListC copy;
    Reversed(selectItems, copy);
    RemoveItems(copy);
}

void VBoxC::RemoveAllItems()
{
    // Held until the lists are empty, so no view lays out, or picks a focus
    // among, items that are about to be deleted.
    DeferRefresh(true);
    if (ViewReady())
        currentView->RemoveItems(allItems);
    for (unsigned i = 0; i < allItems.Size(); ++i)
        Unhook(allItems[i]);
    bool hadSelection = selectItems.Size() > 0;
    allItems.RemoveAll();
    displayItems.RemoveAll();
    selectItems.RemoveAll();
    DeferRefresh(false);
    if (hadSelection)
        SelectionChanged();
    CountsOrPending();
}
