// The part the field view and the icon views share: their colours and
// metrics, the focus item and the focus handlers, the button-1 gesture
// with its pick list and auto-scroll, the flash, the drop feedback, the
// pixmap caches and the bookkeeping of items that come and go.  A view
// supplies its records, its layout and how one item is drawn.
#ifndef QRV_TOOLKIT_ITEMVIEWC_H
#define QRV_TOOLKIT_ITEMVIEWC_H

#include "foundation/VItemListC.h"
#include "toolkit/ItemFlasherC.h"
#include "toolkit/PixmapDataDictC.h"
#include "toolkit/PixmapNameDictC.h"
#include "toolkit/ViewC.h"
#include "toolkit/ViewDropFeedback.h"
#include "toolkit/ViewRecordTableC.h"

#include <Xm/Xm.h>

#include <cstddef>

class PixmapC;

// How an item is drawn: as its selection state says, or forced either way.
enum class ItemLook { AsSelection = 0, Unselected = 1, Selected = 2 };

class ItemViewC : public ViewC {
public:
    // pointerNeedsFocus: the pointer moves the focus item only while the
    // view has the focus.  records is the view's own, made after this part.
    ItemViewC(VBoxC* box, bool pointerNeedsFocus, ViewRecordTableC& records);
    ~ItemViewC() override;
    ItemViewC(const ItemViewC&) = delete;
    ItemViewC& operator=(const ItemViewC&) = delete;

    // The view interface, alike in every item view.
    void AddItem(VItemC* item) override;
    void AddItems(const VItemListC& items) override;
    void MarkChanged() override;
    void ItemsChanged(VItemC* item) override;
    void DropFinished() override;
    VItemC* DropTarget() override { return drop.Target(); }
    void FlashItem(VItemC* item) override;
    void HandleButtonRelease(XEvent* event) override;
    void OpenItem(XEvent* event) override;
    void DragOver(XmDragProcCallbackStruct* drag) override;
    void ApplyPick() override;
    void GetSize(int* width, int* height) override;
    void SetFocusItem(VItemC* item) override;
    void Redisplay() override;
    void RemoveItem(VItemC* item) override;
    void RemoveItems(const VItemListC& items) override;
    void Print(std::ostream&) const override {}
    bool Equals(const ViewC&) const override { return true; }
    int Compare(const ViewC&) const override { return 0; }

    // The focus and the pick as they stand.
    VItemC* FocusItem() const { return focusItem; }
    bool HasFocus() const { return hasFocus; }
    const VItemListC& PickList() const { return pickList; }
    unsigned CachedPixmaps() const { return nameCache.Size() + dataCache.Size(); }

protected:
    // Makes the item's record, one per item of the box while the view is
    // current.
    virtual void CreateRecord(VItemC* item) = 0;
    virtual void EnsureLayout() = 0;
    // Puts the new item's record into a current layout without laying out
    // the others again; false when only a whole layout will do.
    virtual bool PlaceNewItem(VItemC*) { return false; }
    // Draws the item with the look at once (into the pixmap and the
    // window); nothing for an item without a record or while the layout is
    // stale.
    virtual void DrawLook(VItemC* item, ItemLook look) = 0;
    // Draws the item's focus frame in colour at once.
    virtual void DrawItemFocusBox(VItemC* item, Pixel colour) = 0;
    // What a view draws over the items during a gesture, taken away.
    virtual void EraseBand() {}
    // What the release adds to the picks.
    virtual void PickAtRelease() {}
    // The gesture follows the pointer to the content point x, y.
    virtual void FollowBand(int x, int y) = 0;

    bool ItemLooksSelected(const VItemC* item, ItemLook look) const;
    // The icon of one of the item's two sources from the caches.
    PixmapC* CachedIcon(const VItemC* item, bool large);
    void Refresh();
    // The item drawn again, or the whole view when the layout went stale.
    void RefreshItem(VItemC* item);
    // Makes the records of the box's items that have none.
    void MakeRecords();
    // The drawing graphics context set to the view's colours and font.
    void SetUpViewGC();
    // The values every drawing context of the view shares, the box's own
    // font among them when it has one; the mask of those set.
    XtGCMask DrawingGCValues(XGCValues* values) const;
    // Copies source, one of the icon's images, to x, y of drawable through
    // the icon's mask when it has one.
    void CopyIcon(const PixmapC* icon, Pixmap source, Drawable drawable, int x, int y);
    // Ends the gesture, the flash and the drop feedback and forgets the
    // focus, as a deactivation does.
    void StopInteraction();
    void DrawFocusItemBox(Pixel colour);
    void MoveFocusTo(VItemC* item, bool scroll);
    // The key pressed while the view has the focus, translated.  The space
    // bar selects the focus item alone (toggles it with Shift or Control)
    // and leaves NoSymbol, as does a press without the focus.
    KeySym FocusKey(XEvent* event);
    // False when nothing may be drawn now (refresh deferred: then pending
    // again); a stale layout is laid out first.
    bool ReadyToRedraw();
    // Copies the off-screen pixmap's visible part to the window.
    void ShowPixmap();
    // Begins a gesture at the press: an open one closed, the box's notices
    // held, the click counted, the press point in content coordinates.
    void BeginGesture(const XButtonEvent& press);
    void CloseGesture(bool apply);
    // The picks become the items in pickRect, each drawn as it changes.
    void PickBand();
    void DrawPicked(ItemLook look);
    // Scrolls now and then every autoScrollInterval milliseconds while the
    // pointer stays outside, as event says.
    void KeepScrolling(const XEvent& event, bool above);
    void StopAutoScroll();
    static void FocusEH(Widget, XtPointer self, XEvent* event, Boolean*);
    static void PointerEH(Widget w, XtPointer self, XEvent*, Boolean*);

    Pixel foreground = 0, background = 0, selectedForeground = 0, selectedBackground = 0;
    Pixel highlightColor = 0, validDropColor = 0;
    XmFontList fontList = nullptr;
    XFontStruct* font = nullptr;
    int highlightThickness = 0;
    int vertSpacing = 0;
    unsigned short itemMarginWidth = 0;
    unsigned short itemMarginHeight = 0;
    bool layoutStale = true;
    // The size of the last layout.
    int contentWidth = 0;
    int contentHeight = 0;
    bool hasFocus = false;
    VItemC* focusItem = nullptr;
    GC xorGC = nullptr;

    // Gesture state.
    VItemListC pickList;
    RectC pickRect;
    int pressX = 0, pressY = 0;
    unsigned pressState = 0;
    ItemLook pickLook = ItemLook::Selected;
    VItemC* pressedItem = nullptr;
    int clickCount = 0;
    Time lastPressTime = 0;
    bool gestureOpen = false;
    XEvent autoScrollEvent{};
    const char* scrollAction = nullptr;
    XtIntervalId autoScrollTimer = 0;
    int autoScrollInterval = 250;

    ItemFlasherC flasher;
    ViewDropFeedbackC drop;
    Widget dragIcon = nullptr;

private:
    const bool pointerNeedsFocus;
    ViewRecordTableC& recordTable;
    // The icons, one PixmapC per file name or image data; the view owns them.
    PixmapNameDictC nameCache;
    PixmapDataDictC dataCache;

    // Whatever still points at an item that goes.
    void ForgetItem(VItemC* item);
    void FreeCaches();
    static void AutoScrollTick(XtPointer self, XtIntervalId*);
};

#endif
