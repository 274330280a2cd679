// The item views' common input: the focus keys, the button-1 gesture and
// its auto-scroll.
//
// A gesture holds the box's selection notices from the press to the
// release.  A release can be lost (a grab taken during the drag, a release
// in a popup), so an open gesture is also closed at the next press, at
// deactivation, and when an auto-scroll tick finds button 1 up.
#include "toolkit/ItemViewC.h"

#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewPick.h"

#include <X11/keysym.h>

KeySym ItemViewC::FocusKey(XEvent* event)
{
    if (!hasFocus || !focusItem)
        return NoSymbol;
    Modifiers consumed = 0;
    KeySym sym = NoSymbol;
    XtTranslateKey(event->xkey.display, static_cast<KeyCode>(event->xkey.keycode),
                   event->xkey.state, &consumed, &sym);
    if (sym != XK_space)
        return sym;
    if (event->xkey.state & (ShiftMask | ControlMask))
        viewBox->ToggleItem(focusItem, true);
    else
        viewBox->SelectItemOnly(focusItem, true);
    return NoSymbol;
}

// Gestures ----------------------------------------------------------------

void ItemViewC::BeginGesture(const XButtonEvent& press)
{
    // An open gesture still holds the box's notices, so it is closed before a new hold is taken
    // and before the press state below is overwritten.
    CloseGesture(true);
    viewBox->DeferSelectionNotify(true);
    gestureOpen = true;
    EnsureLayout();
    clickCount = CountClick(press.display, press.time, &lastPressTime, clickCount);
    // The scroll offset is added so that the press point stays on the same content while the view
    // scrolls: window x 10 with ScrollX 200 is content x 210.
    pressX = press.x + viewBox->ScrollX();
    pressY = press.y + viewBox->ScrollY();
    pickLook = ItemLook::Selected;
    pressState = press.state;
}

// Works by difference: items that left the rectangle are dropped and drawn as their selection
// says, then newcomers are appended and drawn with pickLook. An item in both lists is not drawn
// again.
void ItemViewC::PickBand()
{
    VItemListC band;
    band.UseMembershipIndex(true);
    ItemsInRect(pickRect, band);
    // Runs backwards because Remove(i) shifts the entries after i, which have been handled
    // already.
    for (unsigned i = pickList.Size(); i-- > 0;) {
        VItemC* item = pickList[i];
        if (band.Includes(item))
            continue;
        pickList.Remove(i);
        DrawLook(item, ItemLook::AsSelection);
    }
    for (unsigned i = 0; i < band.Size(); ++i) {
        if (pickList.Includes(band[i]))
            continue;
        pickList.Append(band[i]);
        DrawLook(band[i], pickLook);
    }
}

// Only the picked items on screen are drawn (DrawLook culls the others).
void ItemViewC::DrawPicked(ItemLook look)
{
    for (unsigned i = 0; i < pickList.Size(); ++i)
        DrawLook(pickList[i], look);
}

void ItemViewC::ApplyPick()
{
    // With no item or several picked, the next CountClick gets a press time of 0 instead of this
    // one, so this click does not serve as the first half of a double click.
    if (pickList.Size() != 1)
        lastPressTime = 0;
    ApplyPickToBox(viewBox, pickList, pressState, pickLook == ItemLook::Selected);
}

void ItemViewC::HandleButtonRelease(XEvent* event)
{
    // The gesture may have been closed already, for instance by an auto-scroll tick; a late
    // release must not lift the hold on the notices a second time.
    if (!gestureOpen)
        return;
    StopAutoScroll();
    EraseBand();
    PickAtRelease();
    // A first click applies the pick and a second opens the item; further clicks in the run do
    // neither.
    if (clickCount == 1)
        ApplyPick();
    else if (clickCount == 2)
        OpenItem(event);
    // Cleared before the notices are let go, so that code they set off finds no open gesture.
    gestureOpen = false;
    viewBox->DeferSelectionNotify(false);
}

// Ends a gesture without its release: PickAtRelease is not asked for more picks and a second click
// opens nothing. With apply false the pick is not passed to the box.
void ItemViewC::CloseGesture(bool apply)
{
    if (!gestureOpen)
        return;
    StopAutoScroll();
    EraseBand();
    if (apply && clickCount == 1)
        ApplyPick();
    gestureOpen = false;
    viewBox->DeferSelectionNotify(false);
}

void ItemViewC::OpenItem(XEvent* event)
{
    if (!pressedItem)
        return;
    // A double click opens only the item it was pressed on; sliding off it before the release
    // cancels the opening.
    VItemC* item = ItemAt(event->xbutton.x + viewBox->ScrollX(),
                          event->xbutton.y + viewBox->ScrollY());
    if (item != pressedItem)
        return;
    SetFocusItem(item);
    item->CallCallbackChain(VItemC::Chain::Open);
}

// Auto-scroll -------------------------------------------------------------

void ItemViewC::StopAutoScroll()
{
    if (autoScrollTimer)
        XtRemoveTimeOut(autoScrollTimer);
    autoScrollTimer = 0;
}

void ItemViewC::KeepScrolling(const XEvent& event, bool above)
{
    // While the timer runs, a call only refreshes the stored pointer position; the direction stays
    // as the first call set it.
    autoScrollEvent = event;
    if (autoScrollTimer)
        return;
    scrollAction = above ? "IncrementUpOrLeft" : "IncrementDownOrRight";
    CallScrollAction(viewBox, scrollAction, &autoScrollEvent);
    autoScrollTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(viewBox->ViewDA()),
                                      static_cast<unsigned long>(autoScrollInterval),
                                      AutoScrollTick, this);
}

void ItemViewC::AutoScrollTick(XtPointer self, XtIntervalId*)
{
    ItemViewC* me = static_cast<ItemViewC*>(self);
    // An Xt timeout fires once, so its id is spent and StopAutoScroll must not remove it.
    me->autoScrollTimer = 0;
    Window root, child;
    int rootX, rootY, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(XtDisplay(me->viewBox->ViewDA()), me->viewBox->ViewWindow(), &root, &child,
                  &rootX, &rootY, &x, &y, &mask);
    if (!(mask & Button1Mask)) {
        me->CloseGesture(true);
        return;
    }
    // The band goes before the contents move under it. Afterwards the unchanged window position
    // means a new content point: y 310 with ScrollY going from 100 to 120 moves from 410 to 430,
    // and the band grows.
    me->EraseBand();
    CallScrollAction(me->viewBox, me->scrollAction, &me->autoScrollEvent);
    me->DrawPicked(me->pickLook);
    me->FollowBand(me->autoScrollEvent.xmotion.x + me->viewBox->ScrollX(),
                   me->autoScrollEvent.xmotion.y + me->viewBox->ScrollY());
    me->autoScrollTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(me->viewBox->ViewDA()),
                                          static_cast<unsigned long>(me->autoScrollInterval),
                                          AutoScrollTick, me);
}
