// The view box's selection: selecting, deselecting, toggling and the held
// selection notices.
#include "toolkit/VBoxC.h"

#include "toolkit/VBoxWindowC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewC.h"

void VBoxC::SelectItem(VItemC* item, bool notify)
{
    if (item && displayItems.Includes(item))
        SelectDisplayed(item, notify);
}

void VBoxC::SelectDisplayed(VItemC* item, bool notify)
{
    if (selectItems.Includes(item))
        return;
    selectItems.AppendNew(item);
    if (deferCount > 0)
        refreshPending = true;
    else if (ViewReady())
        currentView->RedrawItem(item);
    if (notify)
        item->CallCallbackChain(VItemC::Chain::Select);
    SelectionChanged();
}

// What follows an item's leaving the selected list: its redraw (or a
// pending refresh) and, with notify, its deselect callbacks.
void VBoxC::Deselected(VItemC* item, bool notify)
{
    if (deferCount > 0)
        refreshPending = true;
    else if (ViewReady())
        currentView->RedrawItem(item);
    if (notify)
        item->CallCallbackChain(VItemC::Chain::Deselect);
}

void VBoxC::DeselectItem(VItemC* item, bool notify)
{
    if (!item || !selectItems.Includes(item))
        return;
    selectItems.Remove(item);
    Deselected(item, notify);
    SelectionChanged();
}

void VBoxC::SelectItems(const VItemListC& items, bool notify)
{
    SelectEach(items, notify, false);
}

void VBoxC::SelectEach(const VItemListC& items, bool notify, bool displayed)
{
    if (items.Size() == 0)
        return;
    if (items.Size() == 1) {
        SelectItem(items[0], notify);
        return;
    }
    DeferSelectionNotify(true);
    DeferRefresh(true);
    // Room for them all at once: a select all of 100,000 rows would
    // otherwise regrow the selected list and rehash its index a dozen times.
    selectItems.Reserve(selectItems.Size() + items.Size());
    for (unsigned i = 0; i < items.Size(); ++i) {
        if (displayed)
            SelectDisplayed(items[i], notify);
        else
            SelectItem(items[i], notify);
    }
    DeferRefresh(false);
    DeferSelectionNotify(false);
}

void VBoxC::DeselectItems(const VItemListC& items, bool notify)
{
    if (items.Size() == 0)
        return;
    if (items.Size() == 1) {
        DeselectItem(items[0], notify);
        return;
    }
    // The selected list loses them all in one pass (removing one at a time
    // from the middle of a long selection would move it each time); then
    // each one's redraw and callbacks follow in the list's order.
    VItemListC leaving;
    leaving.UseMembershipIndex(true);
    for (unsigned i = 0; i < items.Size(); ++i) {
        if (items[i] && selectItems.Includes(items[i]))
            leaving.Append(items[i]);
    }
    selectItems.RemoveWhere([&leaving](const VItemC* item) { return leaving.Includes(item); });
    Deselected(leaving, notify);
}

void VBoxC::Deselected(const VItemListC& gone, bool notify)
{
    DeferSelectionNotify(true);
    DeferRefresh(true);
    for (unsigned i = 0; i < gone.Size(); ++i)
        Deselected(gone[i], notify);
    DeferRefresh(false);
    DeferSelectionNotify(false);
}

void VBoxC::SelectItemOnly(VItemC* item, bool notify)
{
    if (!item)
        return;
    if (selectItems.Includes(item)) {
        VItemListC others;
        others.AllowDuplicates(true);
        for (unsigned i = 0; i < selectItems.Size(); ++i) {
            if (selectItems[i] != item)
                others.Append(selectItems[i]);
        }
        if (others.Size() == 1)
            DeselectItem(others[0], notify);
        else if (others.Size() > 1)
            DeselectItems(others, notify);
        return;
    }
    if (selectItems.Size() <= 1) {
        if (selectItems.Size() == 1)
            DeselectItem(selectItems[0], notify);
        SelectItem(item, notify);
        return;
    }
    DeferSelectionNotify(true);
    DeferRefresh(true);
    DeselectAll(notify);
    SelectItem(item, notify);
    DeferRefresh(false);
    DeferSelectionNotify(false);
}

void VBoxC::SelectItemsOnly(const VItemListC& items, bool notify)
{
    if (items.Size() == 1) {
        SelectItemOnly(items[0], notify);
        return;
    }
    DeferSelectionNotify(true);
    DeferRefresh(true);
    VItemListC wanted;
    wanted.UseMembershipIndex(true);
    wanted = items;
    VItemListC others;
    others.AllowDuplicates(true);
    for (unsigned i = 0; i < selectItems.Size(); ++i) {
        if (!wanted.Includes(selectItems[i]))
            others.Append(selectItems[i]);
    }
    if (others.Size() == 1)
        DeselectItem(others[0], notify);
    else if (others.Size() > 1)
        DeselectItems(others, notify);
    SelectItems(items, notify);
    DeferRefresh(false);
    DeferSelectionNotify(false);
}

// Every displayed item: none is looked for in the displayed list.
void VBoxC::SelectAll(bool notify)
{
    SelectEach(displayItems, notify, true);
}

void VBoxC::DeselectAll(bool notify)
{
    if (selectItems.Size() == 0)
        return;
    if (selectItems.Size() == 1) {
        DeselectItem(selectItems[0], notify);
        return;
    }
    // Every selected item leaves, so none is looked for.
    VItemListC lastFirst;
    Reversed(selectItems, lastFirst);
    selectItems.RemoveAll();
    Deselected(lastFirst, notify);
}

void VBoxC::ToggleItem(VItemC* item, bool notify)
{
    if (selectItems.Includes(item))
        DeselectItem(item, notify);
    else
        SelectItem(item, notify);
}

void VBoxC::ToggleItems(const VItemListC& items, bool notify)
{
    DeferSelectionNotify(true);
    DeferRefresh(true);
    for (unsigned i = 0; i < items.Size(); ++i)
        ToggleItem(items[i], notify);
    DeferRefresh(false);
    DeferSelectionNotify(false);
}

void VBoxC::DeferSelectionNotify(bool hold)
{
    if (hold) {
        ++selectHold;
    } else if (selectHold > 0) {
        --selectHold;
        SelectionChanged();
    }
}

void VBoxC::SelectionChanged()
{
    if (selectHold > 0)
        return;
    if (window)
        window->ShowSelection(displayItems.Size(), selectItems.Size());
    CallCallbacks(selectChangeCalls, this);
}
