// The abstract base of every way a view box (VBoxC) shows its displayed
// items: the icon views and the field view.  A view lays the items out,
// draws them, interprets the user's input in the box's drawing area and
// takes part in drag and drop; the box keeps the items, the selection, the
// scroll offsets and the drawing resources, and calls its current view.
//
// Rules every view follows:
// - Content coordinates are window coordinates plus the box's scroll
//   offsets; ItemAt and the events handed over for drag out and the popup
//   use them, key, button and motion events come in window coordinates.
// - Before laying out or drawing it asks the box RefreshDeferred (); when
//   true it calls SetRefreshPending () and does nothing more.
// - Before the box is realized it neither draws nor makes records.
// - It keeps records only while it is current: Activate makes one per item
//   of the box (the item's view-data word points to it) from the items as
//   they are then, and Deactivate frees them all and clears the words.  The
//   box tells only the current view about items that come, go or change, so
//   a view that kept records while inactive would show rows and icons that
//   are gone or stale when it is switched back to.
// - Selection changes go through the box, between DeferSelectionNotify
//   (true) and (false), once per gesture.
// - Drawing goes into the box's off-screen pixmap with the box's graphics
//   context, then is copied to the window.
#ifndef QRV_TOOLKIT_VIEWC_H
#define QRV_TOOLKIT_VIEWC_H

#include "toolkit/RectC.h"

#include <X11/Intrinsic.h>
#include <Xm/DragDrop.h>

#include <ostream>

class VBoxC;
class VBoxDragDataC;
class VItemC;
class VItemListC;

class ViewC {
public:
    explicit ViewC(VBoxC* box) : viewBox(box) {}
    // Frees every per-item record, pixmap and graphics context of the view.
    virtual ~ViewC() = default;

    virtual void AddItem(VItemC* item) = 0;
    virtual void AddItems(const VItemListC& items) = 0;
    // The name of the view's toggle in the box's popup.
    virtual const char* ButtonName() = 0;
    virtual void ItemFieldsChanged(VItemC* item) = 0;
    virtual void ItemLabelChanged(VItemC* item) = 0;
    virtual void ItemPixmapsChanged(VItemC* item) = 0;
    virtual void MarkChanged() = 0;
    // The item entered or left the displayed list.
    virtual void ItemsChanged(VItemC* item) = 0;
    // Null when the view makes no drag icon.
    virtual Widget CreateDragIcon(VBoxDragDataC* drag) = 0;
    virtual void DropFinished() = 0;
    // The item under the last drag-over position that accepts drops, or null.
    virtual VItemC* DropTarget() = 0;
    virtual void Redraw(const RectC& area) = 0;
    virtual void FlashItem(VItemC* item) = 0;
    // The content size in pixels.
    virtual void GetSize(int* width, int* height) = 0;
    virtual void HandleMotion(XEvent* event) = 0;
    virtual void HandleButtonPress(XEvent* event) = 0;
    virtual void HandleButtonRelease(XEvent* event) = 0;
    virtual void OpenItem(XEvent* event) = 0;
    virtual void DragOver(XmDragProcCallbackStruct* drag) = 0;
    virtual void HandleKeyPress(XEvent* event) = 0;
    virtual void ApplyPick() = 0;
    virtual void Deactivate() = 0;
    virtual void SetFocusItem(VItemC* item) = 0;
    // Null over empty space.
    virtual VItemC* ItemAt(int x, int y) = 0;
    virtual void ItemsInRect(const RectC& area, VItemListC& found) = 0;
    virtual void Layout() = 0;
    virtual void Redisplay() = 0;
    virtual void RedrawItem(VItemC* item) = 0;
    // After the item left the box's lists.
    virtual void RemoveItem(VItemC* item) = 0;
    // Before the items leave the box's lists.
    virtual void RemoveItems(const VItemListC& items) = 0;
    virtual void ShowItem(VItemC* item) = 0;
    virtual void Activate() = 0;
    virtual void Print(std::ostream& out) const = 0;
    virtual bool Equals(const ViewC& other) const = 0;
    virtual int Compare(const ViewC& other) const = 0;

    VBoxC* Box() const { return viewBox; }
    bool Active() const { return active != 0; }

protected:
    VBoxC* const viewBox;
    int active = 0;  // set by Activate, cleared by Deactivate
};

#endif
