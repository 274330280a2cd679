/*
 * Sets up and tears down a box of items and relays between its parts. Hooking an item puts three
 * callbacks on the item's chains with the box as client data, so a change in the item comes back
 * here and goes on to the current view. The sort, filter and find dialogs have two pointers each:
 * one owns the box's own dialog, the other names the dialog in use.
 */
#include "toolkit/VBoxC.h"

#include "shell/VekDialogC.h"
#include "toolkit/VBoxWindowC.h"
#include "toolkit/VItemC.h"

VBoxC::VBoxC()
{
    // The membership index is what lets Includes answer in constant time on long lists.
    for (VItemListC* list : {&allItems, &displayItems, &selectItems})
        list->UseMembershipIndex(true);
    displayItems.SetSorted(true);
}

VBoxC::VBoxC(Widget parent, const char* name, ArgList args, Cardinal count) : VBoxC()
{
    // The window comes first: its settings decide which dialogs and views are made, and the
    // dialogs take its form as parent.
    window.reset(new VBoxWindowC(this, parent, name, args, count));
    if (window->BuiltInDialogs())
        MakeOwnDialogs();
    MakeOwnViews(window->HasLargeIconView(), window->HasSmallIconView());
}

VBoxC::~VBoxC()
{
    // Items outlive the box, so a hook left on one would later call back with a dangling box
    // pointer.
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

// Hooks ---------------------------------------------------------------

void VBoxC::FieldsChangedCB(void* item, void* clientData)
{
    VBoxC* box = static_cast<VBoxC*>(clientData);
    // Without a realized box and a current view the notice is dropped, not queued.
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

// Each removal names the same chain, function and box as the addition in Hook, so the two must
// change together. The item keeps the compare function it was given.
void VBoxC::Unhook(VItemC* item)
{
    item->RemoveFromCallbackChain(VItemC::Chain::FieldsChanged, FieldsChangedCB, this);
    item->RemoveFromCallbackChain(VItemC::Chain::LabelChanged, LabelChangedCB, this);
    item->RemoveFromCallbackChain(VItemC::Chain::PixmapsChanged, PixmapsChangedCB, this);
}

void VBoxC::OpenItem(VItemC* item)
{
    if (item)
        item->CallCallbackChain(VItemC::Chain::Open);
}

// This and the setters below need a non-null item, unlike OpenItem. They do not touch the view;
// that is left to the hooked callbacks.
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

// Dialogs -------------------------------------------------------------

void VBoxC::ReplaceDialog(VekDialogC*& current, VekDialogC* given, VekDialogC* own)
{
    // A null dialog falls back to the box's own, which may be null too; then nothing is in use
    // afterwards.
    VekDialogC* next = given ? given : own;
    if (next == current)
        return;
    // Read before current changes, so that the new dialog takes over the shown state. The old one
    // is only hidden, not deleted, which is why the box's own can come back later.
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
    // AddCallback alone would accept the pair again, and one drop would then run the function
    // twice.
    if (!dropCalls.Includes(wanted))
        AddCallback(dropCalls, fn, clientData);
}

void VBoxC::RemoveDropCallback(CallbackFn fn, void* clientData)
{
    RemoveCallback(dropCalls, fn, clientData);
}
