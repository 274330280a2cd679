#include "toolkit/VBoxC.h"

#include "foundation/StringC.h"
#include "shell/VekDialogC.h"
#include "toolkit/VBoxWindowC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewC.h"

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

VBoxC::VBoxC()
{
    for (VItemListC* list : {&allItems, &displayItems, &selectItems})
        list->UseMembershipIndex(true);
    displayItems.SetSorted(true);
}

VBoxC::VBoxC(Widget parent, const char* name, ArgList args, Cardinal count) : VBoxC()
{
    window.reset(new VBoxWindowC(this, parent, name, args, count));
    if (window->BuiltInDialogs())
        MakeOwnDialogs();
    MakeOwnViews(window->HasLargeIconView(), window->HasSmallIconView());
}

VBoxC::~VBoxC()
{
    for (unsigned i = 0; i < allItems.Size(); ++i)
        Unhook(allItems[i]);
    // The dialogs' shells are the form's children: they go first.
    ownSortWin.reset();
    ownFilterWin.reset();
    ownFindWin.reset();
    // The views release what they hold on the drawing area.
    ownLargeView.reset();
    ownSmallView.reset();
    window.reset();
    DeleteCallbacks(selectChangeCalls);
    DeleteCallbacks(dragCalls);
    DeleteCallbacks(dropCalls);
}

// Views ---------------------------------------------------------------

int VBoxC::AddView(ViewC* view)
{
    int known = views.IndexOf(view);
    if (known >= 0)
        return known;
    int index = static_cast<int>(views.Size());
    views.Append(view);
    if (window)
        window->AddViewToggle(view, index);
    if (!currentView) {
        currentView = view;
        viewIndex = index;
        if (realized)
            currentView->Activate();
    }
    return index;
}

void VBoxC::SetView(int index)
{
    if (index == viewIndex || index < 0 || index >= static_cast<int>(views.Size()))
        return;
    if (!realized) {
        // The first map activates the chosen view; none is active before.
        viewIndex = index;
        currentView = views[static_cast<unsigned>(index)];
        if (window)
            window->SetViewToggle(index, false);
        return;
    }
    if (window && window->SetViewToggle(index, true))
        return;  // the toggle's callback switched
    SwitchView(index);
}

void VBoxC::SwitchView(int index)
{
    if (currentView)
        currentView->Deactivate();
    if (window)
        window->ResetScrolling();
    viewIndex = index;
    currentView = views[static_cast<unsigned>(index)];
    currentView->Activate();
}

void VBoxC::Realize()
{
    if (realized)
        return;
    realized = true;
    if (currentView)
        currentView->Activate();
}

// Hooks ---------------------------------------------------------------

void VBoxC::FieldsChangedCB(void* item, void* clientData)
{
    VBoxC* box = static_cast<VBoxC*>(clientData);
    if (box->ViewReady())
        box->currentView->ItemFieldsChanged(static_cast<VItemC*>(item));
}

void VBoxC::LabelChangedCB(void* item, void* clientData)
{
    VBoxC* box = static_cast<VBoxC*>(clientData);
    if (box->ViewReady())
        box->currentView->ItemLabelChanged(static_cast<VItemC*>(item));
}

void VBoxC::PixmapsChangedCB(void* item, void* clientData)
{
    VBoxC* box = static_cast<VBoxC*>(clientData);
    if (box->ViewReady())
        box->currentView->ItemPixmapsChanged(static_cast<VItemC*>(item));
}

void VBoxC::Hook(VItemC* item)
{
    item->SetCompareFunction(compareFunction);
    item->AddToCallbackChain(VItemC::Chain::FieldsChanged, FieldsChangedCB, this);
    item->AddToCallbackChain(VItemC::Chain::LabelChanged, LabelChangedCB, this);
    item->AddToCallbackChain(VItemC::Chain::PixmapsChanged, PixmapsChangedCB, this);
}

void VBoxC::Unhook(VItemC* item)
{
    item->RemoveFromCallbackChain(VItemC::Chain::FieldsChanged, FieldsChangedCB, this);
    item->RemoveFromCallbackChain(VItemC::Chain::LabelChanged, LabelChangedCB, this);
    item->RemoveFromCallbackChain(VItemC::Chain::PixmapsChanged, PixmapsChangedCB, this);
}

// Adding --------------------------------------------------------------

// Hooks the item, appends it to all items and puts it where the filter
// says: displayed (now, or collected in toDisplay for one batch insertion)
// and perhaps selected.  True when the filter selected it.
bool VBoxC::Place(VItemC* item, VItemListC* toDisplay)
{
    Hook(item);
    allItems.Append(item);
    bool passes = !filterFunction || filterFunction(item);
    bool selected = filterFunction && filterMode != 1 && passes;
    if (passes || filterMode != 1) {
        if (toDisplay)
            toDisplay->Append(item);
        else
            displayItems.Add(item);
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
    VItemListC toNotify;
    toNotify.AllowDuplicates(true);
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
    displayItems.AddAll(toDisplay.Start(), toDisplay.Size());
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

void VBoxC::OpenItem(VItemC* item)
{
    if (item)
        item->CallCallbackChain(VItemC::Chain::Open);
}

void VBoxC::SetItemLabel(VItemC* item, const char* text)
{
    item->SetLabel(text);
}

void VBoxC::SetItemFiles(VItemC* item, const char* large, const char* small)
{
    item->SetIconFiles(large, small);
}

void VBoxC::SetItemBitmaps(VItemC* item, const XbmDataC* large, const XbmDataC* small)
{
    item->SetBitmaps(large, small);
}

void VBoxC::SetItemPixmaps(VItemC* item, XpmDataT large, XpmDataT small)
{
    item->SetPixmaps(large, small);
}

// Display and refresh -------------------------------------------------

void VBoxC::AddToDisplay(VItemC* item)
{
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
    refreshPending = true;
    DeferRefresh(false);
}

void VBoxC::RemoveFromDisplay(VItemC* item)
{
    if (!item || !displayItems.Includes(item))
        return;
    displayItems.Remove(item);
    if (ViewReady())
        currentView->ItemsChanged(item);
    RefreshOrPending();
}

void VBoxC::RemoveFromDisplay(const VItemListC& items)
{
    VItemListC gone;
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
    for (unsigned i = 0; i < allItems.Size(); ++i) {
        VItemC* item = allItems[i];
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
        --deferCount;
        if (deferCount == 0 && refreshPending)
            Refresh();
    }
}

void VBoxC::Refresh()
{
    refreshPending = false;
    if (ViewReady()) {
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
    for (unsigned examined = 0; examined < n; ++examined) {
        if (pos >= displayItems.Size())
            pos = 0;
        VItemC* item = displayItems[pos];
        bool found = findFunction(item);
        pos = pos + 1 >= n ? 0 : pos + 1;
        if (found) {
            findPos = pos;
            if (ViewReady())
                currentView->FlashItem(item);
            return;
        }
    }
}

// Dialogs -------------------------------------------------------------

void VBoxC::ReplaceDialog(VekDialogC*& current, VekDialogC* given, VekDialogC* own)
{
    VekDialogC* next = given ? given : own;
    if (next == current)
        return;
    bool wasShown = current && current->IsShown();
    if (wasShown)
        current->Hide();
    current = next;
    if (wasShown && current)
        current->Show();
}

void VBoxC::SetSortWin(VekDialogC* dialog)
{
    ReplaceDialog(sortWin, dialog, ownSortWin.get());
}

void VBoxC::SetFilterWin(VekDialogC* dialog)
{
    ReplaceDialog(filterWin, dialog, ownFilterWin.get());
}

void VBoxC::SetFindWin(VekDialogC* dialog)
{
    ReplaceDialog(findWin, dialog, ownFindWin.get());
}

// Callbacks -----------------------------------------------------------

void VBoxC::AddSelectChangeCallback(CallbackFn fn, void* clientData)
{
    AddCallback(selectChangeCalls, fn, clientData);
}

void VBoxC::RemoveSelectChangeCallback(CallbackFn fn, void* clientData)
{
    RemoveCallback(selectChangeCalls, fn, clientData);
}

void VBoxC::AddDragCallback(CallbackFn fn, void* clientData)
{
    AddCallback(dragCalls, fn, clientData);
}

void VBoxC::RemoveDragCallback(CallbackFn fn, void* clientData)
{
    RemoveCallback(dragCalls, fn, clientData);
}

void VBoxC::AddDropCallback(CallbackFn fn, void* clientData)
{
    CallbackEntryC wanted(fn, clientData);
    if (!dropCalls.Includes(wanted))
        AddCallback(dropCalls, fn, clientData);
}

void VBoxC::RemoveDropCallback(CallbackFn fn, void* clientData)
{
    RemoveCallback(dropCalls, fn, clientData);
}

// Widget side ---------------------------------------------------------

Widget VBoxC::Form() const
{
    return window ? window->form : nullptr;
}

Widget VBoxC::ViewDA() const
{
    return window ? window->viewDA : nullptr;
}

Window VBoxC::ViewWindow() const
{
    return window ? window->viewWindow : 0;
}

GC VBoxC::ViewGC() const
{
    return window ? window->viewGC : nullptr;
}

Pixmap VBoxC::ViewPixmap() const
{
    return window ? window->viewPixmap : 0;
}

const RectC& VBoxC::VisibleRect() const
{
    static const RectC none;
    return window ? window->visible : none;
}

int VBoxC::ScrollX() const
{
    return window ? window->scrollX : 0;
}

int VBoxC::ScrollY() const
{
    return window ? window->scrollY : 0;
}

Widget VBoxC::VScrollBar() const
{
    return window ? window->vScrollBar : nullptr;
}

Widget VBoxC::HScrollBar() const
{
    return window ? window->hScrollBar : nullptr;
}

void VBoxC::UpdateScrollBars()
{
    if (window)
        window->UpdateScrollBars();
}

XFontStruct* VBoxC::Font() const
{
    return window ? window->font : nullptr;
}

XmFontList VBoxC::FontList() const
{
    return window ? window->fontList : nullptr;
}

bool VBoxC::HasOwnFont() const
{
    return window && window->ownFont;
}

int VBoxC::FindBlinkCount() const
{
    return window ? window->findBlinkCount : 0;
}

int VBoxC::FindBlinkInterval() const
{
    return window ? window->findBlinkInterval : 0;
}

bool VBoxC::DragOutEnabled() const
{
    return window && window->dragOutEnabled;
}

void VBoxC::ShowStatus()
{
    if (window)
        window->ShowStatus();
}

void VBoxC::HideStatus()
{
    if (window)
        window->HideStatus();
}

void VBoxC::EnablePopup()
{
    if (window)
        window->EnablePopup();
}

void VBoxC::DisablePopup()
{
    if (window)
        window->DisablePopup();
}

void VBoxC::EnableDragOut(bool on)
{
    if (window)
        window->EnableDragOut(on);
}

void VBoxC::EnableDropIn(bool on)
{
    if (window)
        window->EnableDropIn(on);
}

void VBoxC::SetImportTargets(const Atom* atoms, unsigned count)
{
    if (window)
        window->SetImportTargets(atoms, count);
}

void VBoxC::SetFont(XFontStruct* font)
{
    if (window)
        window->SetFont(font);
}

void VBoxC::SetFontList(XmFontList list)
{
    if (window)
        window->SetFontList(list);
}
