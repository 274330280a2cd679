// The field view's row input: keys, hit tests, picking with the row band
// and auto-scroll, scrolling into view and the drag icon.
#include "toolkit/FieldViewC.h"

#include "toolkit/PixmapC.h"
#include "toolkit/ScrollIntoView.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxDragDataC.h"
#include "toolkit/VItemC.h"

#include <X11/keysym.h>
#include <Xm/DragIcon.h>
#include <Xm/ScrollBar.h>

#include <algorithm>

// Keys ----------------------------------------------------------------

void FieldViewC::HandleKeyPress(XEvent* event)
{
    const VItemListC& displayed = viewBox->DisplayedItems();
    // Without a focus item among the displayed ones there is no position to move from, and the key
    // is ignored.
    int i = focusItem ? displayed.IndexOf(focusItem) : -1;
    if (i < 0)
        return;
    KeySym sym = FocusKey(event);
    int last = static_cast<int>(displayed.Size()) - 1;
    bool control = event->xkey.state & ControlMask;
    // -1 stands for no move. Up on the first row arrives at it by subtraction, Down on the last
    // row by choice, and keys not handled here leave it unchanged.
    int to = -1;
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
    // In the gap the nearer row wins and a tie goes to the lower one: between an upper row ending
    // at 19 and a lower one starting at 23, y 20 picks the upper, while 21 is 2 from both and
    // picks the lower.
    return lower.y1 - y <= y - upper.y2;
}

// The probe includes y itself, so with no spacing between rows every
// pixel line belongs to a row.
VItemC* FieldViewC::ItemAt(int x, int y)
{
    RectC probe;
    probe.x1 = probe.x2 = x;
    probe.wd = 1;
    // The probe reaches one spacing up and down, so a point in a gap meets the rows on both sides:
    // with spacing 4, y 21 probes 17 to 25, which is 9 lines.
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
    return PicksLowerRow(y, RowRect(found[0]), RowRect(found[1])) ? found[1] : found[0];
}

// Appends to the list without emptying it, so a caller reusing a list must clear it first. If the
// layout is still stale after EnsureLayout, nothing is added.
void FieldViewC::ItemsInRect(const RectC& area, VItemListC& found)
{
    EnsureLayout();
    if (layoutStale)
        return;
    rows.VisitFrom(area.y1, 0, [this, &area, &found](const RowPlaceC& place) {
        RectC r = RectAt(place);
        if (r.y1 > area.y2)
            return false;
        RowDataC* row = RowAt(place);
        if (row && area.x2 >= r.x1 && r.x2 >= area.x1)
            found.Append(row->item);
        return true;
    });
}

// Picking -------------------------------------------------------------

void FieldViewC::HandleButtonPress(XEvent* event)
{
    XButtonEvent& press = event->xbutton;
    BeginGesture(press);
    bool shift = press.state & ShiftMask;
    // When Shift finds no row to extend from, the press starts a new pick like a plain one, but
    // leaves the existing selection alone.
    if (!(shift && PickFromShift())) {
        if (!shift) {
            VItemC* under = ItemAt(pressX, pressY);
            if (press.state & ControlMask) {
                // Control on a selected item turns the gesture round, so that the picked rows are
                // shown as unselected.
                if (under && viewBox->SelectedItems().Includes(under))
                    pickLook = RowLook::Unselected;
            } else if (clickCount == 1) {
                viewBox->DeselectAll(true);
            }
        }
        // The band begins as a single line at the press, across the visible width; ExtendBand
        // later changes only its vertical extent.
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
    RectC near;
    for (unsigned i = 0; i < selected.Size(); ++i) {
        RowDataC* row = RowDataC::Of(selected[i], this);
        std::optional<RowPlaceC> place = PlaceOf(row);
        if (!place)
            continue;
        RectC rect = RectAt(*place);
        // The distance is taken to the nearer of the row's two edges. On a tie the row found first
        // is kept.
        int d = std::min(std::abs(rect.y1 - pressY), std::abs(rect.y2 - pressY));
        if (!nearest || d < best) {
            nearest = row;
            near = rect;
            best = d;
        }
    }
    if (!nearest || (pressY >= near.y1 && pressY <= near.y2))
        return false;
    int width = viewBox->VisibleRect().wd;
    if (pressY < near.y1) {
        // The band runs from the press into the nearest row, stopping one line short of its end: a
        // press at 10 and a row from 40 to 59 give 10 to 58, a height of 49.
        pickRect = RectC(0, pressY, width, near.y2 - 1 - pressY + 1);
        // The anchor moves from the press into the nearest row, so that later motion stretches the
        // band from that row.
        pressY = near.y2 - 1;
    } else {
        pickRect = RectC(0, near.y1, width, pressY - 1 - near.y1 + 1);
        pressY = near.y1;
    }
    pickList.RemoveAll();
    ItemsInRect(pickRect, pickList);
    pressedItem = nullptr;
    return true;
}

void FieldViewC::ExtendBand(int y)
{
    // The pointer may be on either side of the anchor, so the ends are sorted first; both are
    // content positions and both belong to the band, so 10 to 25 is 16 high.
    int top = std::min(pressY, y), bottom = std::max(pressY, y);
    pickRect.y1 = top;
    pickRect.y2 = bottom;
    pickRect.ht = bottom - top + 1;
    PickBand();
}

// Auto-scroll ---------------------------------------------------------

void FieldViewC::HandleMotion(XEvent* event)
{
    if (!gestureOpen)
        return;
    int height = viewBox->VisibleRect().ht;
    int y = event->xmotion.y;
    // The top line of the view already counts as above, so scrolling up also works when the
    // pointer can't go any higher.
    bool above = y < 1, below = y >= height;
    if (above || below) {
        int maxOffset = contentHeight - height;
        if (maxOffset <= 0 || (above && viewBox->ScrollY() == 0) ||
            (below && viewBox->ScrollY() >= maxOffset))
            return;
        // The position is held inside the view, so the band grows only as far as the rows scrolled
        // into sight. The copied event carries the same position and leaves the caller's event
        // unchanged.
        y = above ? 1 : height - 1;
        XEvent inside = *event;
        inside.xmotion.y = y;
        KeepScrolling(inside, above);
    } else {
        StopAutoScroll();
    }
    // Motion is reported in window coordinates, while the band and its anchor are in content
    // coordinates.
    ExtendBand(y + viewBox->ScrollY());
}

// Scrolling into view ------------------------------------------------

void FieldViewC::ShowItem(VItemC* item)
{
    RowDataC* row = RowDataC::Of(item, this);
    if (!row || !viewBox->Realized())
        return;
    // The row's place is looked up only after the layout has been brought up to date; a row
    // without a place causes no scrolling.
    EnsureLayout();
    if (std::optional<RowPlaceC> place = PlaceOf(row))
        ScrollIntoView(viewBox, RectAt(*place), row->textHeight, vertSpacing);
}

// Drag and drop -------------------------------------------------------

// The first dragged row's icon; null when that row is not this view's.
Widget FieldViewC::CreateDragIcon(VBoxDragDataC* drag)
{
    RowDataC* row = drag && drag->itemList.Size() ? RowDataC::Of(drag->itemList[0], this) : nullptr;
    if (!row)
        return nullptr;
    // The row's icon may not have been loaded yet, and the drag needs its size and picture now.
    if (!row->pixmap)
        LoadRowPixmap(row);
    // Two colours and six icon settings fill the array exactly, so a further argument needs a
    // larger one.
    Arg args[8];
    Cardinal n = 0;
    // The increment stays outside XtSetArg because the macro may evaluate its first argument
    // twice.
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
