// The item views' common construction, item bookkeeping, pixmap caches,
// focus and drawing set-up.
#include "toolkit/ItemViewC.h"

#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewFocus.h"

// The callbacks given to flasher and drop capture this, so they are valid only while the view
// lives at the same address.
ItemViewC::ItemViewC(VBoxC* box, bool pointerNeedsFocus, ViewRecordTableC& records)
    : ViewC(box), flasher(
                      box,
                      [this](VItemC* item, bool selected) {
                          DrawLook(item, selected ? ItemLook::Selected : ItemLook::Unselected);
                      },
                      [this](VItemC* item) { RedrawItem(item); }),
      drop([this](VItemC* item, Pixel colour) { DrawItemFocusBox(item, colour); }),
      pointerNeedsFocus(pointerNeedsFocus), recordTable(records)
{
    pickList.UseMembershipIndex(true);
}

ItemViewC::~ItemViewC()
{
    StopAutoScroll();
    flasher.Stop();
    FreeCaches();
}

void ItemViewC::FreeCaches()
{
    // The caches own the PixmapC objects that CachedIcon hands out, so pointers fetched before
    // this call are dead after it. ValueAt gives the address of the stored pointer, hence the
    // extra dereference.
    for (unsigned i = 0; i < nameCache.Size(); ++i)
        delete *nameCache.ValueAt(i);
    for (unsigned i = 0; i < dataCache.Size(); ++i)
        delete *dataCache.ValueAt(i);
    nameCache.RemoveAll();
    dataCache.RemoveAll();
}

// Makes an icon on first use and shares it among all items with the same source. Files are keyed
// by name, bitmaps and Xpm data by the address of their data, so that data must stay in place
// while cached. File and bitmap icons are made with the view's current colours, so new colours
// show only after FreeCaches. An item without bitmap or Xpm data gets null.
PixmapC* ItemViewC::CachedIcon(const VItemC* item, bool large)
{
    Widget da = viewBox->ViewDA();
    Screen* screen = XtScreen(da);
    Drawable window = viewBox->ViewWindow();
    switch (item->IconKind()) {
    case IconSource::Files: {
        const StringC& file = large ? item->LargeIconFile() : item->SmallIconFile();
        if (PixmapC** known = nameCache.ValueOf(file))
            return *known;
        PixmapC* made = new PixmapC(file.data ? file.data : "", foreground, background,
                                    selectedForeground, selectedBackground, screen, window);
        nameCache.Add(file, made);
        return made;
    }
    case IconSource::Bitmaps: {
        const XbmDataC& bitmap = large ? item->LargeBitmap() : item->SmallBitmap();
        if (!bitmap.bits)
            return nullptr;
        if (PixmapC** known = dataCache.ValueOf(bitmap.bits))
            return *known;
        PixmapC* made = new PixmapC(&bitmap, foreground, background, selectedForeground,
                                    selectedBackground, screen, window);
        dataCache.Add(bitmap.bits, made);
        return made;
    }
    case IconSource::Xpm: {
        XpmDataT xpm = large ? item->LargeXpm() : item->SmallXpm();
        if (!xpm)
            return nullptr;
        if (PixmapC** known = dataCache.ValueOf(xpm))
            return *known;
        // Xpm data carries its own colours, so none of the view's are passed.
        PixmapC* made = new PixmapC(xpm, window);
        dataCache.Add(xpm, made);
        return made;
    }
    }
    return nullptr;
}

// Items -----------------------------------------------------------------

void ItemViewC::Refresh()
{
    if (viewBox->RefreshDeferred())
        viewBox->SetRefreshPending();
    else
        Redisplay();
}

void ItemViewC::RefreshItem(VItemC* item)
{
    // A deferral comes first, as nothing may be drawn during it. With a stale layout the item's
    // place can't be relied on, so the whole view is redone instead of the one item.
    if (viewBox->RefreshDeferred())
        viewBox->SetRefreshPending();
    else if (layoutStale)
        Redisplay();
    else
        RedrawItem(item);
}

void ItemViewC::GetSize(int* width, int* height)
{
    *width = contentWidth;
    *height = contentHeight;
}

void ItemViewC::AddItem(VItemC* item)
{
    // Before the box is realized no record is made; MakeRecords later makes those that are absent.
    if (!viewBox->Realized() || !item)
        return;
    // A new message arriving in a folder of 100,000 rows: one row placed,
    // not every row laid out again, also inside a deferral (as a folder
    // shows new mail), whose refresh then has no layout to do.
    bool current = !layoutStale;
    CreateRecord(item);
    // Only a layout that was current before the record was made can be extended by one item. If it
    // was stale already, or PlaceNewItem declines, the flag is left alone and a stale layout is
    // redone at the next redraw.
    if (current && PlaceNewItem(item)) {
        layoutStale = false;
        // ReadyToRedraw updates the scroll bars only when it lays out, which it won't do now, so
        // the grown content is reported here.
        if (!viewBox->RefreshDeferred())
            viewBox->UpdateScrollBars();
    }
    Refresh();
}

void ItemViewC::AddItems(const VItemListC& items)
{
    if (!viewBox->Realized())
        return;
    recordTable.Reserve(items.Size());
    for (unsigned i = 0; i < items.Size(); ++i) {
        if (items[i])
            CreateRecord(items[i]);
    }
    Refresh();
}

void ItemViewC::MakeRecords()
{
    const VItemListC& all = viewBox->AllItems();
    recordTable.Reserve(all.Size());
    for (unsigned i = 0; i < all.Size(); ++i) {
        // Items that have a record are skipped, so this may be called again without making
        // duplicates.
        if (!recordTable.Holds(all[i]))
            CreateRecord(all[i]);
    }
    layoutStale = true;
}

void ItemViewC::MarkChanged()
{
    layoutStale = true;
    Refresh();
}

void ItemViewC::ItemsChanged(VItemC*)
{
    layoutStale = true;
    Refresh();
}

// The focus, the flash and its timer, the pick list, the pressed item and
// the drop target.
void ItemViewC::ForgetItem(VItemC* item)
{
    // Each of these holds a bare pointer to the item, which would dangle once the item goes.
    if (focusItem == item)
        focusItem = nullptr;
    flasher.Forget(item);
    drop.Forget(item);
    pickList.Remove(item);
    if (pressedItem == item)
        pressedItem = nullptr;
}

void ItemViewC::RemoveItem(VItemC* item)
{
    if (!recordTable.Holds(item))
        return;
    // The item is forgotten while its record still exists, and only then is the record freed.
    ForgetItem(item);
    recordTable.FreeOf(item);
    layoutStale = true;
    Refresh();
}

// The layout goes stale with any record, displayed or not.
void ItemViewC::RemoveItems(const VItemListC& items)
{
    for (unsigned i = 0; i < items.Size(); ++i) {
        if (!recordTable.Holds(items[i]))
            continue;
        ForgetItem(items[i]);
        recordTable.FreeOf(items[i]);
    }
    // One refresh serves the whole batch, however many items were removed.
    layoutStale = true;
    Refresh();
}

void ItemViewC::StopInteraction()
{
    CloseGesture(false);
    flasher.Stop();
    // Forgetting the current target clears it, whichever item it is.
    drop.Forget(drop.Target());
    focusItem = nullptr;
    hasFocus = false;
}

// Focus -----------------------------------------------------------------

void ItemViewC::FocusEH(Widget, XtPointer self, XEvent* event, Boolean*)
{
    ItemViewC* me = static_cast<ItemViewC*>(self);
    if (!me->active)
        return;
    // The pointer entering counts the same as gaining the keyboard focus. On the way out the box
    // is painted over in the background colour but focusItem is kept, so the box returns on the
    // same item.
    if (event->type == EnterNotify || event->type == FocusIn) {
        me->hasFocus = true;
        me->DrawFocusItemBox(me->highlightColor);
    } else if (event->type == LeaveNotify || event->type == FocusOut) {
        me->hasFocus = false;
        me->DrawFocusItemBox(me->background);
    }
}

void ItemViewC::PointerEH(Widget w, XtPointer self, XEvent*, Boolean*)
{
    ItemViewC* me = static_cast<ItemViewC*>(self);
    // With pointerNeedsFocus set, pointer movement is ignored until the view has the focus.
    if (!me->active || (me->pointerNeedsFocus && !me->hasFocus) || !me->viewBox->Realized())
        return;
    int x = 0, y = 0;
    // The pointer position is relative to the window and ItemAt wants content coordinates. No
    // scrolling is asked for, since the item is already under the pointer. Over empty space ItemAt
    // may give null, which takes the focus off any item.
    if (LatestPointerIn(w, me->viewBox->ViewWindow(), &x, &y))
        me->MoveFocusTo(me->ItemAt(x + me->viewBox->ScrollX(), y + me->viewBox->ScrollY()), false);
}

void ItemViewC::DrawFocusItemBox(Pixel colour)
{
    DrawItemFocusBox(focusItem, colour);
}

void ItemViewC::MoveFocusTo(VItemC* item, bool scroll)
{
    // The item that already has the focus is not scrolled into view again, even through
    // SetFocusItem.
    if (item == focusItem)
        return;
    // DrawFocusItemBox works on focusItem, so the old box is erased before the pointer changes.
    // The new box is drawn after scrolling, when the item is in its final place.
    DrawFocusItemBox(background);
    focusItem = item;
    if (scroll)
        ShowItem(item);
    DrawFocusItemBox(highlightColor);
}

void ItemViewC::SetFocusItem(VItemC* item)
{
    MoveFocusTo(item, true);
}

void ItemViewC::FlashItem(VItemC* item)
{
    if (!recordTable.Holds(item))
        return;
    ShowItem(item);
    flasher.Start(item);
}

// Drawing ---------------------------------------------------------------

bool ItemViewC::ItemLooksSelected(const VItemC* item, ItemLook look) const
{
    // Selected and Unselected force a look whatever the selection says, as the flasher needs; only
    // AsSelection asks the box.
    if (look == ItemLook::AsSelection)
        return viewBox->SelectedItems().Includes(item);
    return look == ItemLook::Selected;
}

XtGCMask ItemViewC::DrawingGCValues(XGCValues* values) const
{
    values->function = GXcopy;
    values->plane_mask = AllPlanes;
    values->line_width = 0;
    values->line_style = LineSolid;
    values->fill_style = FillSolid;
    values->graphics_exposures = True;
    values->clip_mask = None;
    XtGCMask mask = GCFunction | GCPlaneMask | GCLineWidth | GCLineStyle | GCFillStyle |
                    GCGraphicsExposures | GCClipMask;
    // Without a font of the box's own, GCFont stays out of the mask and the GC keeps the font it
    // has.
    if (viewBox->HasOwnFont() && viewBox->Font()) {
        values->font = viewBox->Font()->fid;
        mask |= GCFont;
    }
    return mask;
}

void ItemViewC::SetUpViewGC()
{
    XGCValues values;
    // XChangeGC reads only the fields named in the mask, so the rest of values may stay
    // uninitialised. A field set here without its bit would have no effect.
    XtGCMask mask = DrawingGCValues(&values) | GCForeground;
    values.foreground = foreground;
    XChangeGC(XtDisplay(viewBox->ViewDA()), viewBox->ViewGC(), mask, &values);
}

void ItemViewC::CopyIcon(const PixmapC* icon, Pixmap source, Drawable drawable, int x, int y)
{
    Display* display = XtDisplay(viewBox->ViewDA());
    GC gc = viewBox->ViewGC();
    // The mask lines up with the icon's corner, not the drawable's, so the clip origin moves to
    // where the icon goes.
    if (icon->Mask()) {
        XSetClipMask(display, gc, icon->Mask());
        XSetClipOrigin(display, gc, x, y);
    }
    XCopyArea(display, source, drawable, gc, 0, 0, icon->Width(), icon->Height(), x, y);
    // The GC is shared with the other drawing, which would stay clipped to this icon's shape if
    // the mask were left in place.
    if (icon->Mask()) {
        XSetClipMask(display, gc, None);
        XSetClipOrigin(display, gc, 0, 0);
    }
}

void ItemViewC::Redisplay()
{
    Redraw(viewBox->VisibleRect());
}

bool ItemViewC::ReadyToRedraw()
{
    // Drawing goes to the pixmap first, so without one there is nothing to draw on.
    if (!viewBox->Realized() || !viewBox->ViewPixmap())
        return false;
    // The pending mark makes sure that the redraw skipped here is not lost.
    if (viewBox->RefreshDeferred()) {
        viewBox->SetRefreshPending();
        return false;
    }
    // Changes only mark the layout stale; it is done here, once, before drawing. The scroll bars
    // follow it because the layout sets the content size that GetSize reports.
    if (layoutStale) {
        Layout();
        viewBox->UpdateScrollBars();
    }
    return true;
}

void ItemViewC::ShowPixmap()
{
    // The pixmap holds just the visible part, so it is copied from corner to corner without scroll
    // offsets.
    const RectC& visible = viewBox->VisibleRect();
    XCopyArea(XtDisplay(viewBox->ViewDA()), viewBox->ViewPixmap(), viewBox->ViewWindow(),
              viewBox->ViewGC(), 0, 0, static_cast<unsigned>(visible.wd),
              static_cast<unsigned>(visible.ht), 0, 0);
}

// Drag and drop -----------------------------------------------------------

void ItemViewC::DragOver(XmDragProcCallbackStruct* drag)
{
    // The drag position is relative to the window, so the scroll offsets are added before the hit
    // test, as in PointerEH.
    drop.DragOver(drag, ItemAt(drag->x + viewBox->ScrollX(), drag->y + viewBox->ScrollY()),
                  focusItem);
}

void ItemViewC::DropFinished()
{
    drop.Finish(focusItem, &dragIcon);
}
