// The view box: a collection of items (VItemC) shown through one of several
// interchangeable views (ViewC).  The box owns the collection's filtering,
// order and selection; the current view lays the displayed items out, draws
// them and turns the user's gestures into calls back into the box.
//
// Three lists: all items in the order they were added, the displayed items
// kept at their ordered places (the items' comparison), and the selected
// items in the order they were selected.  The box never owns an item: the
// creator removes it from the box, then deletes it.  Membership in every
// list is by address and costs O(1), so bulk operations on a folder's
// 100,000 rows stay linear; rows with equal or empty names stay distinct.
//
// Callers that change many items bracket the changes with DeferRefresh (true)
// and (false): inside, every change only marks a refresh as pending, and the
// outermost release refreshes once.  A gesture that changes the selection in
// steps holds the selection notices (DeferSelectionNotify), so the
// selection-changed callbacks run once at the end.  Until the box is
// realized (its form first mapped) it never calls a view.
//
// No operation reports an error: adding a present item, removing an absent
// one, deselecting an unselected one, selecting one that is not displayed,
// sorting, filtering or finding without the function all do nothing.
#ifndef QRV_TOOLKIT_VBOXC_H
#define QRV_TOOLKIT_VBOXC_H

#include "foundation/CallbackListC.h"
#include "foundation/VItemListC.h"
#include "toolkit/RectC.h"
#include "toolkit/ViewListC.h"
#include "toolkit/XbmDataC.h"
#include "foundation/XpmDataT.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <functional>
#include <memory>

class JoyStickC;
class StringC;
class VBoxWindowC;
class VekDialogC;
class VItemC;
class ViewC;

// A predicate of the filter and the find: true when the item passes.  A
// plain function will do; the box's own dialogs bind their pattern.
typedef std::function<bool(VItemC* item)> VItemFilterFn;

class VBoxC {
public:
    // The box with its widgets under parent (the form is named name and gets
    // the arguments), and its own large- and small-icon views as the
    // resources hasLargeIconView and hasSmallIconView allow (both by
    // default), the large one current.  A caller that wants another view
    // shown adds it and sets it.
    VBoxC(Widget parent, const char* name, ArgList args = nullptr, Cardinal count = 0);
    // The item model alone, without widgets, for programs and tests that
    // show nothing: Realize () stands in for the first map.
    VBoxC();
    // Deletes the box's own widgets and callback entries; items still in the
    // box lose the box's hooks, views added by others stay their creators'.
    virtual ~VBoxC();
    VBoxC(const VBoxC&) = delete;
    VBoxC& operator=(const VBoxC&) = delete;

    // Views.  AddView returns the view's index; the first one becomes
    // current.  SetView ignores the current index and one outside the list;
    // before realization it only chooses the view the first map activates.
    int AddView(ViewC* view);
    void SetView(int index);
    ViewC* CurrentView() const { return currentView; }
    int CurrentViewIndex() const { return viewIndex; }
    const ViewListC& Views() const { return views; }

    // Items.  With notify, the item's own select or deselect callbacks run.
    void AddItem(VItemC* item);
    void AddItems(const VItemListC& items);
    void AddSelectedItem(VItemC* item, bool notify = true);
    void AddSelectedItems(const VItemListC& items, bool notify = true);
    void RemoveItem(VItemC* item);
    void RemoveItems(const VItemListC& items);
    // Every item whose name is byte for byte the text.
    void RemoveItem(const char* name);
    void RemoveItem(const StringC& name);
    void RemoveSelectedItems();
    void RemoveAllItems();
    void OpenItem(VItemC* item);
    void SetItemLabel(VItemC* item, const char* text);
    void SetItemFiles(VItemC* item, const char* large, const char* small);
    void SetItemBitmaps(VItemC* item, const XbmDataC* large, const XbmDataC* small);
    void SetItemPixmaps(VItemC* item, XpmDataT large, XpmDataT small);
    const VItemListC& AllItems() const { return allItems; }
    const VItemListC& DisplayedItems() const { return displayItems; }
    const VItemListC& SelectedItems() const { return selectItems; }

    // Selection.
    void SelectItem(VItemC* item, bool notify = true);
    void SelectItems(const VItemListC& items, bool notify = true);
    void DeselectItem(VItemC* item, bool notify = true);
    void DeselectItems(const VItemListC& items, bool notify = true);
    void SelectItemOnly(VItemC* item, bool notify = true);
    void SelectItemsOnly(const VItemListC& items, bool notify = true);
    void SelectAll(bool notify = true);
    // Last selected first.
    void DeselectAll(bool notify = true);
    void ToggleItem(VItemC* item, bool notify = true);
    void ToggleItems(const VItemListC& items, bool notify = true);
    // Nests; releasing the last hold always runs the selection-changed
    // callbacks.
    void DeferSelectionNotify(bool hold);

    // Display, refresh, order, filter and find.
    void AddToDisplay(VItemC* item);
    void AddToDisplay(const VItemListC& items);
    void RemoveFromDisplay(VItemC* item);
    void RemoveFromDisplay(const VItemListC& items);
    // Rebuilds the displayed list from all items through the filter; the
    // argument becomes the list's sorted flag.
    void ResetDisplay(bool sorted);
    void DeferRefresh(bool defer);
    void Refresh();
    bool RefreshDeferred() const { return deferCount > 0; }
    void SetRefreshPending() { refreshPending = true; }
    bool RefreshPending() const { return refreshPending; }
    // The items get the function and the displayed list is sorted again
    // with it, so later ordered insertions meet a list in that order.
    void SetCompareFunction(VItemCompareFn fn);
    VItemCompareFn CompareFunction() const { return compareFunction; }
    void Sort();
    void SetFilterFunction(VItemFilterFn fn) { filterFunction = fn; }
    VItemFilterFn FilterFunction() const { return filterFunction; }
    // 1: the filter decides what is displayed; other: what is selected.
    void SetFilterMode(int mode) { filterMode = mode; }
    int FilterMode() const { return filterMode; }
    void Filter();
    void SetFindFunction(VItemFilterFn fn) { findFunction = fn; }
    void FindFirst();
    void FindNext();
    unsigned FindPosition() const { return findPos; }

    // The dialogs the popup's Sort, Filter and Find buttons show.  A
    // replacement takes the place of the box's own (null brings that back);
    // when the one it replaces was shown, it is hidden and the new one
    // shown.  A box without its own dialogs (builtInDialogs False, or no
    // widgets) has none until one is set.
    void SetSortWin(VekDialogC* dialog);
    void SetFilterWin(VekDialogC* dialog);
    void SetFindWin(VekDialogC* dialog);
    VekDialogC* SortWin() const { return sortWin; }
    VekDialogC* FilterWin() const { return filterWin; }
    VekDialogC* FindWin() const { return findWin; }

    // What the first map does for the model: the box becomes realized and
    // activates its current view.  The widget side calls it once its
    // drawing resources exist; a box without widgets is realized by its
    // user.
    void Realize();
    bool Realized() const { return realized; }

    // Selection-changed callbacks (call data: the box; duplicates allowed),
    // drag callbacks (a VBoxDragDataC) and drop callbacks (a VBoxDropDataC;
    // one entry per function and data).
    void AddSelectChangeCallback(CallbackFn fn, void* clientData);
    void RemoveSelectChangeCallback(CallbackFn fn, void* clientData);
    void AddDragCallback(CallbackFn fn, void* clientData);
    void RemoveDragCallback(CallbackFn fn, void* clientData);
    void AddDropCallback(CallbackFn fn, void* clientData);
    void RemoveDropCallback(CallbackFn fn, void* clientData);
    const CallbackListC& DropCallbacks() const { return dropCalls; }

    // The widget side, for views; null and empty for a box without widgets.
    Widget Form() const;
    Widget ViewDA() const;
    Window ViewWindow() const;
    GC ViewGC() const;
    Pixmap ViewPixmap() const;
    const RectC& VisibleRect() const;
    int ScrollX() const;
    int ScrollY() const;
    Widget VScrollBar() const;
    Widget HScrollBar() const;
    JoyStickC* JoyStick() const;
    void UpdateScrollBars();
    // The label font and font list; HasOwnFont tells whether the font is
    // the one the box loaded (views put it into their contexts only then).
    XFontStruct* Font() const;
    XmFontList FontList() const;
    bool HasOwnFont() const;
    bool DragOutEnabled() const;

    // The window's switches.  Nothing for a box without widgets.
    void ShowStatus();
    void HideStatus();
    void EnablePopup();
    void DisablePopup();
    void EnableDragOut(bool on);
    void EnableDropIn(bool on);
    // The atoms the drop site accepts (copied).
    void SetImportTargets(const Atom* atoms, unsigned count);
    // The caller's font, which stays the caller's, in place of the box's
    // font and font list.
    void SetFont(XFontStruct* font);
    // A copy of the list.
    void SetFontList(XmFontList list);
    int FindBlinkCount() const;
    int FindBlinkInterval() const;

private:
    friend class VBoxWindowC;

    VItemListC allItems;
    VItemListC displayItems;
    VItemListC selectItems;
    ViewListC views;
    int viewIndex = -1;
    ViewC* currentView = nullptr;
    int deferCount = 0;
    bool refreshPending = false;
    int selectHold = 0;
    bool realized = false;
    VItemCompareFn compareFunction = nullptr;
    VItemFilterFn filterFunction = nullptr;
    VItemFilterFn findFunction = nullptr;
    int filterMode = 1;
    unsigned findPos = 0;
    CallbackListC selectChangeCalls;
    CallbackListC dragCalls;
    CallbackListC dropCalls;
    std::unique_ptr<VBoxWindowC> window;
    std::unique_ptr<VekDialogC> ownSortWin;
    std::unique_ptr<VekDialogC> ownFilterWin;
    std::unique_ptr<VekDialogC> ownFindWin;
    VekDialogC* sortWin = nullptr;
    VekDialogC* filterWin = nullptr;
    VekDialogC* findWin = nullptr;
    std::unique_ptr<ViewC> ownLargeView;
    std::unique_ptr<ViewC> ownSmallView;

    bool ViewReady() const { return realized && currentView; }
    void Hook(VItemC* item);
    void Unhook(VItemC* item);
    bool Place(VItemC* item, VItemListC* toDisplay);
    void PlaceAll(const VItemListC& items, bool selectEach, bool notify, VItemListC& added);
    // SelectItem of an item known to be displayed.
    void SelectDisplayed(VItemC* item, bool notify);
    // SelectItems; displayed: every listed item is known to be displayed.
    void SelectEach(const VItemListC& items, bool notify, bool displayed);
    void Deselected(VItemC* item, bool notify);
    // The same for items that have left the selected list, under one
    // deferred refresh and one held notice.
    void Deselected(const VItemListC& gone, bool notify);
    void SelectionChanged();
    void CountsOrPending();
    void RefreshOrPending();
    void UpdateCounts();
    void SwitchView(int index);
    void MakeOwnDialogs();
    void MakeOwnViews(bool large, bool small);
    void ReplaceDialog(VekDialogC*& current, VekDialogC* given, VekDialogC* own);
    // to becomes from in reverse order.
    static void Reversed(const VItemListC& from, VItemListC& to);
    static void FieldsChangedCB(void* item, void* box);
    static void LabelChangedCB(void* item, void* box);
    static void PixmapsChangedCB(void* item, void* box);
};

#endif
