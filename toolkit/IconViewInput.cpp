// The icon views' input: focus, keys, hit tests, picking with the rubber
// band and auto-scroll, opening, scrolling into view and flashing.
//
// A gesture holds the box's selection notices from the press to the
// release.  A release can be lost (a grab taken during the drag, a release
// in a popup), so an open gesture is also closed at the next press, at
// deactivation, and when an auto-scroll tick finds button 1 up.
#include "toolkit/IconViewC.h"

#include "toolkit/IconGrid.h"
#include "toolkit/ScrollIntoView.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewFocus.h"
#include "toolkit/ViewPick.h"

#include <X11/keysym.h>

#include <algorithm>

namespace {

constexpr unsigned long autoScrollInterval = 250;

}  // namespace

// Focus -----------------------------------------------------------------

void IconViewC::FocusEH(Widget, XtPointer self, XEvent* event, Boolean*)
{
    IconViewC* me = static_cast<IconViewC*>(self);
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

void IconViewC::PointerEH(Widget w, XtPointer self, XEvent*, Boolean*)
{
    IconViewC* me = static_cast<IconViewC*>(self);
    if (!me->active || !me->hasFocus || !me->viewBox->Realized())
        return;
    int x = 0, y = 0;
    if (LatestPointerIn(w, me->viewBox->ViewWindow(), &x, &y))
        me->MoveFocusTo(me->ItemAt(x + me->viewBox->ScrollX(), y + me->viewBox->ScrollY()), false);
}

void IconViewC::MoveFocusTo(VItemC* item, bool scroll)
{
    if (item == focusItem)
        return;
    DrawFocusItemBox(background);
    focusItem = item;
    if (scroll)
        ShowItem(item);
    DrawFocusItemBox(highlightColor);
}

void IconViewC::SetFocusItem(VItemC* item)
{
    MoveFocusTo(item, true);
}

// Keys ------------------------------------------------------------------

static bool GridKey(KeySym sym, IconGrid::Key* key)
{
    switch (sym) {
    case XK_Left:
        *key = IconGrid::Key::Left;
        return true;
    case XK_Right:
        *key = IconGrid::Key::Right;
        return true;
    case XK_Up:
        *key = IconGrid::Key::Up;
        return true;
    case XK_Down:
        *key = IconGrid::Key::Down;
        return true;
    case XK_Home:
        *key = IconGrid::Key::Home;
        return true;
    case XK_End:
        *key = IconGrid::Key::End;
        return true;
    default:
        return false;
    }
}

void IconViewC::HandleKeyPress(XEvent* event)
{
    IconDataC* data = IconDataC::Of(focusItem, this);
    if (!hasFocus || !data)
        return;
    Modifiers consumed = 0;
    KeySym sym = NoSymbol;
    XtTranslateKey(event->xkey.display, static_cast<KeyCode>(event->xkey.keycode),
                   event->xkey.state, &consumed, &sym);
    bool control = event->xkey.state & ControlMask;
    bool shift = event->xkey.state & ShiftMask;
    if (sym == XK_space) {
        if (shift || control)
            viewBox->ToggleItem(focusItem, true);
        else
            viewBox->SelectItemOnly(focusItem, true);
        return;
    }
    IconGrid::Key key;
    if (!GridKey(sym, &key))
        return;
    EnsureLayout();
    const VItemListC& displayed = viewBox->DisplayedItems();
    int count = static_cast<int>(displayed.Size());
    int to = IconGrid::KeyTarget(key, control, data->row, data->column, columns, rows, count);
    if (to >= 0)
        SetFocusItem(displayed[static_cast<unsigned>(to)]);
}

// Hit tests -------------------------------------------------------------

// The probe includes the point itself, so with no spacing every pixel of
// a cell, its first column and row too, hits it.
VItemC* IconViewC::ItemAt(int x, int y)
{
    RectC probe(x - horizSpacing, y - vertSpacing, 2 * horizSpacing + 1, 2 * vertSpacing + 1);
    VItemListC found;
    found.AllowDuplicates(true);
    ItemsInRect(probe, found);
    std::vector<RectC> candidates;
    for (unsigned i = 0; i < found.Size(); ++i)
        candidates.push_back(IconDataC::Of(found[i], this)->cell);
    int pick = IconGrid::Pick(x, y, candidates);
    return pick < 0 ? nullptr : found[static_cast<unsigned>(pick)];
}

void IconViewC::ItemsInRect(const RectC& area, VItemListC& found)
{
    EnsureLayout();
    if (layoutStale)
        return;
    size_t first = 0, end = 0;
    CellRange(area.y1, area.y2, &first, &end);
    for (size_t i = first; i < end; ++i) {
        if (IconGrid::Meet(cells[i]->cell, area))
            found.Append(cells[i]->item);
    }
}

// Picking ---------------------------------------------------------------

void IconViewC::HandleButtonPress(XEvent* event)
{
    CloseGesture(true);
    viewBox->DeferSelectionNotify(true);
    gestureOpen = true;
    EnsureLayout();
    XButtonEvent& press = event->xbutton;
    clickCount = CountClick(press.display, press.time, &lastPressTime, clickCount);
    pressX = press.x + viewBox->ScrollX();
    pressY = press.y + viewBox->ScrollY();
    pickRect = RectC(pressX, pressY, 1, 1);
    pickList.RemoveAll();
    pressedItem = ItemAt(pressX, pressY);
    pickLook = IconLook::Selected;
    pressState = press.state;
    bool go = pressedItem != nullptr;
    if (press.state & ControlMask) {
        if (go && viewBox->SelectedItems().Includes(pressedItem))
            pickLook = IconLook::Unselected;
    } else if (!(press.state & ShiftMask) && clickCount == 1) {
        viewBox->DeselectAll(true);
        if (go)
            DrawLook(pressedItem, IconLook::Selected);
    }
    if (go) {
        pickList.Append(pressedItem);
        SetFocusItem(pressedItem);
    }
    DrawBand();
}

// The band is XOR'ed: drawing it again erases it.
void IconViewC::DrawBand()
{
    if (!viewBox->ViewWindow())
        return;
    XDrawRectangle(XtDisplay(viewBox->ViewDA()), viewBox->ViewWindow(), xorGC,
                   pickRect.x1 - viewBox->ScrollX(), pickRect.y1 - viewBox->ScrollY(),
                   static_cast<unsigned>(std::max(pickRect.wd, 0)),
                   static_cast<unsigned>(std::max(pickRect.ht, 0)));
    bandShown = !bandShown;
}

void IconViewC::UpdateBand(int x, int y)
{
    int left = std::min(pressX, x), right = std::max(pressX, x);
    int top = std::min(pressY, y), bottom = std::max(pressY, y);
    pickRect = RectC(left, top, right - left + 1, bottom - top + 1);
    VItemListC band;
    band.UseMembershipIndex(true);
    ItemsInRect(pickRect, band);
    for (unsigned i = pickList.Size(); i-- > 0;) {
        VItemC* item = pickList[i];
        if (band.Includes(item))
            continue;
        pickList.Remove(i);
        DrawLook(item, IconLook::AsSelection);
    }
    for (unsigned i = 0; i < band.Size(); ++i) {
        if (pickList.Includes(band[i]))
            continue;
        pickList.Append(band[i]);
        DrawLook(band[i], pickLook);
    }
    DrawBand();
}

// Only the picked cells on screen are drawn (DrawItem culls the others).
void IconViewC::DrawPicked(IconLook look)
{
    for (unsigned i = 0; i < pickList.Size(); ++i)
        DrawLook(pickList[i], look);
}

void IconViewC::ApplyPick()
{
    if (pickList.Size() != 1)
        lastPressTime = 0;
    ApplyPickToBox(viewBox, pickList, pressState, pickLook == IconLook::Selected);
}

void IconViewC::HandleButtonRelease(XEvent* event)
{
    if (!gestureOpen)
        return;
    StopAutoScroll();
    if (bandShown)
        DrawBand();
    VItemListC last;
    last.UseMembershipIndex(true);
    ItemsInRect(pickRect, last);
    for (unsigned i = 0; i < last.Size(); ++i)
        pickList.Append(last[i]);
    if (clickCount == 1)
        ApplyPick();
    else if (clickCount == 2)
        OpenItem(event);
    gestureOpen = false;
    viewBox->DeferSelectionNotify(false);
}

void IconViewC::CloseGesture(bool apply)
{
    if (!gestureOpen)
        return;
    StopAutoScroll();
    if (bandShown)
        DrawBand();
    if (apply && clickCount == 1)
        ApplyPick();
    gestureOpen = false;
    viewBox->DeferSelectionNotify(false);
}

void IconViewC::OpenItem(XEvent* event)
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

// Auto-scroll -----------------------------------------------------------

void IconViewC::StopAutoScroll()
{
    if (autoScrollTimer)
        XtRemoveTimeOut(autoScrollTimer);
    autoScrollTimer = 0;
}

bool IconViewC::CannotScroll(bool above) const
{
    int maxOffset = contentHeight - viewBox->VisibleRect().ht;
    return maxOffset <= 0 || (above && viewBox->ScrollY() == 0) ||
           (!above && viewBox->ScrollY() >= maxOffset);
}

void IconViewC::HandleMotion(XEvent* event)
{
    if (!gestureOpen)
        return;
    if (bandShown)
        DrawBand();
    int y = event->xmotion.y;
    bool above = y < 1, below = y >= viewBox->VisibleRect().ht;
    if ((above || below) && CannotScroll(above)) {
        DrawBand();
        return;
    }
    if (above || below) {
        autoScrollEvent = *event;
        if (!autoScrollTimer) {
            scrollAction = above ? "IncrementUpOrLeft" : "IncrementDownOrRight";
            CallScrollAction(viewBox, scrollAction, &autoScrollEvent);
            autoScrollTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(viewBox->ViewDA()),
                                              autoScrollInterval, AutoScrollTick, this);
        }
    } else {
        StopAutoScroll();
    }
    UpdateBand(event->xmotion.x + viewBox->ScrollX(), y + viewBox->ScrollY());
}

void IconViewC::AutoScrollTick(XtPointer self, XtIntervalId*)
{
    IconViewC* me = static_cast<IconViewC*>(self);
    me->autoScrollTimer = 0;
    int x = 0, y = 0;
    Window root, child;
    int rootX, rootY;
    unsigned mask = 0;
    XQueryPointer(XtDisplay(me->viewBox->ViewDA()), me->viewBox->ViewWindow(), &root, &child,
                  &rootX, &rootY, &x, &y, &mask);
    if (!(mask & Button1Mask)) {
        me->CloseGesture(true);
        return;
    }
    if (me->bandShown)
        me->DrawBand();
    CallScrollAction(me->viewBox, me->scrollAction, &me->autoScrollEvent);
    me->DrawPicked(me->pickLook);
    me->UpdateBand(me->autoScrollEvent.xmotion.x + me->viewBox->ScrollX(),
                   me->autoScrollEvent.xmotion.y + me->viewBox->ScrollY());
    me->autoScrollTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(me->viewBox->ViewDA()),
                                          autoScrollInterval, AutoScrollTick, me);
}

// Scrolling into view and flashing ----------------------------------------

void IconViewC::ShowItem(VItemC* item)
{
    IconDataC* data = IconDataC::Of(item, this);
    if (!data || !viewBox->Realized())
        return;
    EnsureLayout();
    ScrollIntoView(viewBox, data->cell, data->cell.ht, vertSpacing);
}

void IconViewC::FlashItem(VItemC* item)
{
    if (!IconDataC::Of(item, this))
        return;
    ShowItem(item);
    flasher.Start(item);
}
