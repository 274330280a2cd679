// The field view's row input: focus, keys, hit tests, picking with the
// row band and auto-scroll, opening, scrolling into view, flashing and
// drop feedback.
//
// A row gesture holds the box's selection notices from the press to the
// release.  A release can be lost (a grab taken during the drag, a release
// in a popup), so an open gesture is also closed at the next press, at
// deactivation, and when an auto-scroll tick finds button 1 up.
#include "toolkit/FieldViewC.h"

#include "toolkit/PixmapC.h"
#include "toolkit/ScrollIntoView.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxDragDataC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewFocus.h"
#include "toolkit/ViewPick.h"

#include <X11/keysym.h>
#include <Xm/DragIcon.h>
#include <Xm/ScrollBar.h>

#include <algorithm>

// Focus ---------------------------------------------------------------

void FieldViewC::FocusEH(Widget, XtPointer self, XEvent* event, Boolean*)
{
    FieldViewC* me = static_cast<FieldViewC*>(self);
    if (!me->active)
        return;
    if (event->type == EnterNotify || event->type == FocusIn) {
        me->hasFocus = true;
        me->DrawFocusItemBox(me->highlightColor);
    } else if (event->type == LeaveNotify || event->type == FocusOut) {
        me->hasFocus = false;
        me->DrawFocusItemBox(me->background);
    }
}

void FieldViewC::PointerEH(Widget w, XtPointer self, XEvent*, Boolean*)
{
    FieldViewC* me = static_cast<FieldViewC*>(self);
    if (!me->active || !me->viewBox->Realized())
        return;
    int x = 0, y = 0;
    if (LatestPointerIn(w, me->viewBox->ViewWindow(), &x, &y))
        me->MoveFocusTo(me->ItemAt(x + me->viewBox->ScrollX(), y + me->viewBox->ScrollY()), false);
}

void FieldViewC::MoveFocusTo(VItemC* item, bool scroll)
{
    if (item == focusItem)
        return;
    DrawFocusItemBox(background);
    focusItem = item;
    if (scroll)
        ShowItem(item);
    DrawFocusItemBox(highlightColor);
}

void FieldViewC::SetFocusItem(VItemC* item)
{
    MoveFocusTo(item, true);
}

// Keys ----------------------------------------------------------------

void FieldViewC::HandleKeyPress(XEvent* event)
{
    if (!hasFocus || !focusItem)
        return;
    Modifiers consumed = 0;
    KeySym sym = NoSymbol;
    XtTranslateKey(event->xkey.display, static_cast<KeyCode>(event->xkey.keycode),
                   event->xkey.state, &consumed, &sym);
    const VItemListC& displayed = viewBox->DisplayedItems();
    int i = displayed.IndexOf(focusItem);
    int last = static_cast<int>(displayed.Size()) - 1;
    bool control = event->xkey.state & ControlMask;
    bool shift = event->xkey.state & ShiftMask;
    if (i < 0)
        return;
    int to = -1;
    if (sym == XK_space) {
        if (shift || control)
            viewBox->ToggleItem(focusItem, true);
        else
            viewBox->SelectItemOnly(focusItem, true);
        return;
    }
    if (sym == XK_Up)
        to = control ? 0 : i - 1;
    else if (sym == XK_Down)
        to = control ? last : (i < last ? i + 1 : -1);
    else if (sym == XK_Home)
        to = 0;
    else if (sym == XK_End)
        to = last;
    if (to >= 0 && to <= last)
        SetFocusItem(displayed[static_cast<unsigned>(to)]);
}

// Hit tests -----------------------------------------------------------

bool FieldViewC::PicksLowerRow(int y, const RectC& upper, const RectC& lower)
{
    if (y <= upper.y2)
        return false;
    if (y >= lower.y1)
        return true;
    return lower.y1 - y <= y - upper.y2;
}

// The probe includes y itself, so with no spacing between rows every
// pixel line belongs to a row.
VItemC* FieldViewC::ItemAt(int x, int y)
{
    RectC probe;
    probe.x1 = probe.x2 = x;
    probe.wd = 1;
    probe.y1 = y - vertSpacing;
    probe.y2 = y + vertSpacing;
    probe.ht = 2 * vertSpacing + 1;
    VItemListC found;
    found.AllowDuplicates(true);
    ItemsInRect(probe, found);
    if (found.Size() == 0)
        return nullptr;
    if (found.Size() == 1)
        return found[0];
    const RectC& upper = RowDataC::Of(found[0], this)->rect;
    const RectC& lower = RowDataC::Of(found[1], this)->rect;
    return PicksLowerRow(y, upper, lower) ? found[1] : found[0];
}

void FieldViewC::ItemsInRect(const RectC& area, VItemListC& found)
{
    EnsureLayout();
    if (layoutStale)
        return;
    for (size_t i = FirstRowReaching(area.y1, 0); i < rows.size(); ++i) {
        const RectC& r = rows[i]->rect;
        if (r.y1 > area.y2)
            break;
        if (area.x2 >= r.x1 && r.x2 >= area.x1)
            found.Append(rows[i]->item);
    }
}

// Picking -------------------------------------------------------------

void FieldViewC::HandleButtonPress(XEvent* event)
{
    CloseGesture(true);
    viewBox->DeferSelectionNotify(true);
    gestureOpen = true;
    EnsureLayout();
    XButtonEvent& press = event->xbutton;
    clickCount = CountClick(press.display, press.time, &lastPressTime, clickCount);
    pressX = press.x + viewBox->ScrollX();
    pressY = press.y + viewBox->ScrollY();
    pickLook = RowLook::Selected;
    pressState = press.state;
    bool shift = press.state & ShiftMask;
    if (!(shift && PickFromShift())) {
        if (!shift) {
            VItemC* under = ItemAt(pressX, pressY);
            if (press.state & ControlMask) {
                if (under && viewBox->SelectedItems().Includes(under))
                    pickLook = RowLook::Unselected;
            } else if (clickCount == 1) {
                viewBox->DeselectAll(true);
            }
        }
        pickRect = RectC(0, pressY, viewBox->VisibleRect().wd, 1);
        pickList.RemoveAll();
        pressedItem = ItemAt(pressX, pressY);
        if (pressedItem) {
            pickList.Append(pressedItem);
            SetFocusItem(pressedItem);
        }
    }
    if (clickCount == 1)
        DrawPicked(pickLook);
}

// Shift extends from the selected row nearest the press; false when the
// press is inside that row or nothing is selected.
bool FieldViewC::PickFromShift()
{
    const VItemListC& selected = viewBox->SelectedItems();
    RowDataC* nearest = nullptr;
    int best = 0;
    for (unsigned i = 0; i < selected.Size(); ++i) {
        RowDataC* row = RowDataC::Of(selected[i], this);
        if (!row)
            continue;
        int d = std::min(std::abs(row->rect.y1 - pressY), std::abs(row->rect.y2 - pressY));
        if (!nearest || d < best) {
            nearest = row;
            best = d;
        }
    }
    if (!nearest || (pressY >= nearest->rect.y1 && pressY <= nearest->rect.y2))
        return false;
    int width = viewBox->VisibleRect().wd;
    if (pressY < nearest->rect.y1) {
        pickRect = RectC(0, pressY, width, nearest->rect.y2 - 1 - pressY + 1);
        pressY = nearest->rect.y2 - 1;
    } else {
        pickRect = RectC(0, nearest->rect.y1, width, pressY - 1 - nearest->rect.y1 + 1);
        pressY = nearest->rect.y1;
    }
    pickList.RemoveAll();
    ItemsInRect(pickRect, pickList);
    pressedItem = nullptr;
    return true;
}

// Only the picked rows on screen are drawn (DrawRow culls the others).
void FieldViewC::DrawPicked(RowLook look)
{
    for (unsigned i = 0; i < pickList.Size(); ++i) {
        RowDataC* row = RowDataC::Of(pickList[i], this);
        if (row)
            DrawRow(row, look);
    }
}

void FieldViewC::ExtendBand(int y)
{
    int top = std::min(pressY, y), bottom = std::max(pressY, y);
    pickRect.y1 = top;
    pickRect.y2 = bottom;
    pickRect.ht = bottom - top + 1;
    VItemListC band;
    band.UseMembershipIndex(true);
    ItemsInRect(pickRect, band);
    for (unsigned i = pickList.Size(); i-- > 0;) {
        VItemC* item = pickList[i];
        if (band.Includes(item))
            continue;
        pickList.Remove(i);
        if (RowDataC* row = RowDataC::Of(item, this))
            DrawRow(row, RowLook::AsSelection);
    }
    for (unsigned i = 0; i < band.Size(); ++i) {
        if (pickList.Includes(band[i]))
            continue;
        pickList.Append(band[i]);
        DrawRow(RowDataC::Of(band[i], this), pickLook);
    }
}

void FieldViewC::ApplyPick()
{
    if (pickList.Size() != 1)
        lastPressTime = 0;
    ApplyPickToBox(viewBox, pickList, pressState, pickLook == RowLook::Selected);
}

void FieldViewC::HandleButtonRelease(XEvent* event)
{
    if (!gestureOpen)
        return;
    StopAutoScroll();
    if (clickCount == 1)
        ApplyPick();
    else if (clickCount == 2)
        OpenItem(event);
    gestureOpen = false;
    viewBox->DeferSelectionNotify(false);
}

void FieldViewC::CloseGesture(bool apply)
{
    if (!gestureOpen)
        return;
    StopAutoScroll();
    if (apply && clickCount == 1)
        ApplyPick();
    gestureOpen = false;
    viewBox->DeferSelectionNotify(false);
}

void FieldViewC::OpenItem(XEvent* event)
{
    if (!pressedItem)
        return;
    VItemC* item = ItemAt(event->xbutton.x + viewBox->ScrollX(),
                          event->xbutton.y + viewBox->ScrollY());
    if (item != pressedItem)
        return;
    SetFocusItem(item);
    item->CallCallbackChain(VItemC::Chain::Open);
}

// Auto-scroll ---------------------------------------------------------

void FieldViewC::StopAutoScroll()
{
    if (autoScrollTimer)
        XtRemoveTimeOut(autoScrollTimer);
    autoScrollTimer = 0;
}

void FieldViewC::CallScrollAction()
{
    ::CallScrollAction(viewBox, scrollAction, &autoScrollEvent);
}

void FieldViewC::HandleMotion(XEvent* event)
{
    if (!gestureOpen)
        return;
    int height = viewBox->VisibleRect().ht;
    int y = event->xmotion.y;
    bool above = y < 1, below = y >= height;
    if (above || below) {
        int maxOffset = totalHeight - height;
        if (maxOffset <= 0 || (above && viewBox->ScrollY() == 0) ||
            (below && viewBox->ScrollY() >= maxOffset))
            return;
        y = above ? 1 : height - 1;
        autoScrollEvent = *event;
        autoScrollEvent.xmotion.y = y;
        if (!autoScrollTimer) {
            scrollAction = above ? "IncrementUpOrLeft" : "IncrementDownOrRight";
            CallScrollAction();
            autoScrollTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(viewBox->ViewDA()),
                                              static_cast<unsigned long>(autoScrollInterval),
                                              AutoScrollTick, this);
        }
    } else {
        StopAutoScroll();
    }
    ExtendBand(y + viewBox->ScrollY());
}

void FieldViewC::AutoScrollTick(XtPointer self, XtIntervalId*)
{
    FieldViewC* me = static_cast<FieldViewC*>(self);
    me->autoScrollTimer = 0;
    Display* display = XtDisplay(me->viewBox->ViewDA());
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask = 0;
    XQueryPointer(display, me->viewBox->ViewWindow(), &root, &child, &rootX, &rootY, &x, &y, &mask);
    if (!(mask & Button1Mask)) {
        me->CloseGesture(true);
        return;
    }
    me->CallScrollAction();
    me->DrawPicked(me->pickLook);
    me->ExtendBand(me->autoScrollEvent.xmotion.y + me->viewBox->ScrollY());
    me->autoScrollTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(me->viewBox->ViewDA()),
                                          static_cast<unsigned long>(me->autoScrollInterval),
                                          AutoScrollTick, me);
}

// Scrolling into view and flashing ------------------------------------

void FieldViewC::ShowItem(VItemC* item)
{
    RowDataC* row = RowDataC::Of(item, this);
    if (!row || !viewBox->Realized())
        return;
    EnsureLayout();
    ScrollIntoView(viewBox, row->rect, row->textHeight, vertSpacing);
}

void FieldViewC::FlashItem(VItemC* item)
{
    if (!RowDataC::Of(item, this))
        return;
    ShowItem(item);
    flasher.Start(item);
}

// Drag and drop -------------------------------------------------------

// The first dragged row's icon; null when that row is not this view's.
Widget FieldViewC::CreateDragIcon(VBoxDragDataC* drag)
{
    RowDataC* row = drag && drag->itemList.Size() ? RowDataC::Of(drag->itemList[0], this) : nullptr;
    if (!row)
        return nullptr;
    if (!row->pixmap)
        LoadRowPixmap(row);
    Arg args[8];
    Cardinal n = 0;
    XtSetArg(args[n], XmNforeground, foreground), ++n;
    XtSetArg(args[n], XmNbackground, background), ++n;
    if (PixmapC* icon = row->pixmap) {
        XtSetArg(args[n], XmNwidth, static_cast<Dimension>(icon->Width())), ++n;
        XtSetArg(args[n], XmNheight, static_cast<Dimension>(icon->Height())), ++n;
        XtSetArg(args[n], XmNmaxWidth, icon->Width()), ++n;
        XtSetArg(args[n], XmNmaxHeight, icon->Height()), ++n;
        XtSetArg(args[n], XmNdepth, icon->Depth()), ++n;
        XtSetArg(args[n], XmNpixmap, icon->Reg()), ++n;
    }
    dragIcon = XmCreateDragIcon(viewBox->ViewDA(), const_cast<char*>("dragIcon"), args, n);
    return dragIcon;
}

void FieldViewC::DragOver(XmDragProcCallbackStruct* drag)
{
    drop.DragOver(drag, ItemAt(drag->x + viewBox->ScrollX(), drag->y + viewBox->ScrollY()),
                  focusItem);
}

void FieldViewC::DropFinished()
{
    drop.Finish(focusItem, &dragIcon);
}
