// The view box's displayed items: display, refresh, order, filter and find.
#include "toolkit/VBoxC.h"

#include "toolkit/VBoxWindowC.h"
#include "toolkit/VItemC.h"

// Display and refresh -------------------------------------------------

void VBoxC::AddToDisplay(VItemC* item)
{
    // Testing first also spares a refresh when nothing would change.
    if (!item || displayItems.Includes(item))
        return;
    displayItems.Add(item);
    if (ViewReady())
        currentView->ItemsChanged(item);
    RefreshOrPending();
}

void VBoxC::AddToDisplay(const VItemListC& items)
{
    VItemListC fresh;
    fresh.AllowDuplicates(true);
    for (unsigned i = 0; i < items.Size(); ++i) {
        // Only items not yet displayed go on, so the view is told about real additions alone.
        if (items[i] && !displayItems.Includes(items[i]))
            fresh.Append(items[i]);
    }
    if (fresh.Size() == 0)
        return;
    DeferRefresh(true);
    displayItems.AddAll(fresh.Start(), fresh.Size());
    for (unsigned i = 0; i < fresh.Size(); ++i) {
        if (ViewReady())
            currentView->ItemsChanged(fresh[i]);
    }
    // Marked by hand because adding to the list marks nothing itself. The release below then
    // refreshes once, or leaves it to an outer hold: called from Filter, the count goes 1, 2, 1
    // and Filter's own release refreshes.
    refreshPending = true;
    DeferRefresh(false);
}

void VBoxC::RemoveFromDisplay(VItemC* item)
{
    if (!item || !displayItems.Includes(item))
        return;
    // The selection is not touched here; a caller that wants the item deselected does that as
    // well.
    displayItems.Remove(item);
    if (ViewReady())
        currentView->ItemsChanged(item);
    RefreshOrPending();
}

void VBoxC::RemoveFromDisplay(const VItemListC& items)
{
    VItemListC gone;
    // RemoveWhere asks about the displayed items one by one, so an unindexed search of this list
    // would multiply the two sizes.
    gone.UseMembershipIndex(true);
    for (unsigned i = 0; i < items.Size(); ++i) {
        if (items[i] && displayItems.Includes(items[i]))
            gone.Append(items[i]);
    }
    displayItems.RemoveWhere([&gone](const VItemC* item) { return gone.Includes(item); });
    DeferRefresh(true);
    for (unsigned i = 0; i < gone.Size(); ++i) {
        if (ViewReady())
            currentView->ItemsChanged(gone[i]);
    }
    DeferRefresh(false);
    RefreshOrPending();
}

void VBoxC::ResetDisplay(bool sorted)
{
    displayItems.RemoveAll();
    VItemListC shown;
    shown.AllowDuplicates(true);
    // The items come from allItems, which holds each one once, so a duplicate check would gain
    // nothing.
    for (unsigned i = 0; i < allItems.Size(); ++i) {
        VItemC* item = allItems[i];
        // In the other modes the filter governs selection only, so all items are shown.
        if (!filterFunction || filterMode != 1 || filterFunction(item))
            shown.Append(item);
    }
    displayItems.AddAll(shown.Start(), shown.Size());
    displayItems.SetSorted(sorted);
    RefreshOrPending();
}

void VBoxC::DeferRefresh(bool defer)
{
    if (defer) {
        ++deferCount;
    } else if (deferCount > 0) {
        // Holds nest: true, true, false, false counts 1, 2, 1, 0 and refreshes at the last step
        // only. A release without a hold is ignored, so the count cannot go negative.
        --deferCount;
        if (deferCount == 0 && refreshPending)
            Refresh();
    }
}

void VBoxC::Refresh()
{
    // Cleared before the view is called, so a mark set during the refresh is not lost.
    refreshPending = false;
    if (ViewReady()) {
        // The order matters: the scroll bars depend on the new layout, and the visible rectangle
        // is read only after they are updated.
        currentView->Layout();
        UpdateScrollBars();
        currentView->Redraw(VisibleRect());
    }
    UpdateCounts();
}

void VBoxC::RefreshOrPending()
{
    if (deferCount > 0)
        refreshPending = true;
    else
        Refresh();
}

void VBoxC::CountsOrPending()
{
    // A pending refresh ends in UpdateCounts, so the counts catch up at the release.
    if (deferCount > 0)
        refreshPending = true;
    else
        UpdateCounts();
}

void VBoxC::UpdateCounts()
{
    if (window)
        window->ShowCounts(allItems.Size(), displayItems.Size(), selectItems.Size());
}

// Order, filter, find -------------------------------------------------

void VBoxC::SetCompareFunction(VItemCompareFn fn)
{
    compareFunction = fn;
    // Hidden items get the function too, so they are compared the same way once displayed. With a
    // null function the displayed order stays as it is, since Sort returns early.
    for (unsigned i = 0; i < allItems.Size(); ++i)
        allItems[i]->SetCompareFunction(fn);
    Sort();
}

void VBoxC::Sort()
{
    if (!compareFunction)
        return;
    displayItems.Sort(compareFunction);
    RefreshOrPending();
}

void VBoxC::Filter()
{
    if (!filterFunction)
        return;
    if (filterMode != 1) {
        DeferRefresh(true);
        // Items that are not displayed cannot be selected, so all are shown before the passing
        // ones are picked.
        AddToDisplay(allItems);
        VItemListC passing;
        passing.AllowDuplicates(true);
        for (unsigned i = 0; i < allItems.Size(); ++i) {
            if (filterFunction(allItems[i]))
                passing.Append(allItems[i]);
        }
        SelectItemsOnly(passing, true);
        DeferRefresh(false);
        return;
    }
    VItemListC passing;
    passing.AllowDuplicates(true);
    VItemListC failing;
    failing.AllowDuplicates(true);
    for (unsigned i = 0; i < allItems.Size(); ++i)
        (filterFunction(allItems[i]) ? passing : failing).Append(allItems[i]);
    DeferRefresh(true);
    // Failing items are deselected before they leave the display, so none stays selected while
    // hidden. The hold turns the three steps into one refresh.
    DeselectItems(failing, true);
    RemoveFromDisplay(failing);
    AddToDisplay(passing);
    DeferRefresh(false);
}

void VBoxC::FindFirst()
{
    findPos = 0;
    FindNext();
}

void VBoxC::FindNext()
{
    if (!findFunction)
        return;
    unsigned n = displayItems.Size();
    unsigned pos = findPos;
    // Looks at each displayed item at most once, wrapping at the end. With 5 items, findPos 3 and
    // a match at 1, it tries 3, 4, 0, 1 and leaves findPos at 2.
    for (unsigned examined = 0; examined < n; ++examined) {
        // The list may have shrunk since the last find, leaving the stored position past its end.
        if (pos >= displayItems.Size())
            pos = 0;
        VItemC* item = displayItems[pos];
        bool found = findFunction(item);
        pos = pos + 1 >= n ? 0 : pos + 1;
        if (found) {
            // Stores the place after the match, so the next call moves on. Without a match findPos
            // keeps its value.
            findPos = pos;
            if (ViewReady())
                currentView->FlashItem(item);
            return;
        }
    }
}
