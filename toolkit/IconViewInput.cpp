// The icon views' input: keys, hit tests, picking with the rubber band
// and auto-scroll, and scrolling into view.
#include "toolkit/IconViewC.h"

#include "toolkit/IconGrid.h"
#include "toolkit/ScrollIntoView.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <X11/keysym.h>

#include <algorithm>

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
        // Any other key leaves *key unset, so the caller may read it only after a true return.
        return false;
    }
}

void IconViewC::HandleKeyPress(XEvent* event)
{
    IconDataC* data = IconDataC::Of(focusItem, this);
    if (!data)
        return;
    IconGrid::Key key;
    if (!GridKey(FocusKey(event), &key))
        return;
    bool control = event->xkey.state & ControlMask;
    // The layout writes the row, column, columns and rows handed to KeyTarget, so it has to be
    // current before they are read.
    EnsureLayout();
    const VItemListC& displayed = viewBox->DisplayedItems();
    int count = static_cast<int>(displayed.Size());
    int to = IconGrid::KeyTarget(key, control, data->row, data->column, columns, rows, count);
    // A negative target leaves the focus where it is. SetFocusItem also scrolls the new item into
    // view.
    if (to >= 0)
        SetFocusItem(displayed[static_cast<unsigned>(to)]);
}

// Hit tests -------------------------------------------------------------

// The probe includes the point itself, so with no spacing every pixel of
// a cell, its first column and row too, hits it.
VItemC* IconViewC::ItemAt(int x, int y)
{
    // With horizSpacing 4 and x 10 the probe starts at 6 and is 9 wide, so it reaches 4 pixels to
    // either side of the point.
    RectC probe(x - horizSpacing, y - vertSpacing, 2 * horizSpacing + 1, 2 * vertSpacing + 1);
    VItemListC found;
    found.AllowDuplicates(true);
    ItemsInRect(probe, found);
    // Candidates keep the order of found, so the index Pick returns is valid in both lists.
    std::vector<RectC> candidates;
    for (unsigned i = 0; i < found.Size(); ++i)
        candidates.push_back(IconDataC::Of(found[i], this)->cell);
    int pick = IconGrid::Pick(x, y, candidates);
    return pick < 0 ? nullptr : found[static_cast<unsigned>(pick)];
}

void IconViewC::ItemsInRect(const RectC& area, VItemListC& found)
{
    // EnsureLayout lays out only a realized box. If the layout is still stale after it, cells may
    // no longer match the records, and nothing is reported as found.
    EnsureLayout();
    if (layoutStale)
        return;
    size_t first = 0, end = 0;
    // CellRange narrows the search by rows only; Meet then drops the cells beside the area and
    // those the area touches only in their spacing.
    CellRange(area.y1, area.y2, &first, &end);
    for (size_t i = first; i < end; ++i) {
        if (IconGrid::Meet(cells[i]->cell, area))
            found.Append(cells[i]->item);
    }
}

// Picking ---------------------------------------------------------------

void IconViewC::HandleButtonPress(XEvent* event)
{
    XButtonEvent& press = event->xbutton;
    BeginGesture(press);
    // The band starts as the one pixel pressed. pressX and pressY stay its fixed corner while
    // UpdateBand moves the opposite one.
    pickRect = RectC(pressX, pressY, 1, 1);
    pickList.RemoveAll();
    pressedItem = ItemAt(pressX, pressY);
    bool go = pressedItem != nullptr;
    // Control on a selected item turns the pick into unselecting. Without Control or Shift, the
    // first click clears the old selection; with Shift, or on a further click of a series, the
    // selection stays.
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
    // SetFocusItem may scroll, and DrawBand subtracts the scroll position, so the band is drawn
    // last.
    DrawBand();
}

// The band is XOR'ed: drawing it again erases it.
void IconViewC::DrawBand()
{
    if (!viewBox->ViewWindow())
        return;
    // pickRect is in content coordinates, the window is not, hence the scroll offsets. A negative
    // size would become a huge unsigned one, so it is cut to 0.
    XDrawRectangle(XtDisplay(viewBox->ViewDA()), viewBox->ViewWindow(), xorGC,
                   pickRect.x1 - viewBox->ScrollX(), pickRect.y1 - viewBox->ScrollY(),
                   static_cast<unsigned>(std::max(pickRect.wd, 0)),
                   static_cast<unsigned>(std::max(pickRect.ht, 0)));
    bandShown = !bandShown;
}

void IconViewC::UpdateBand(int x, int y)
{
    // The shown band must be erased before this, as HandleMotion does, because XOR erases only
    // with the same pickRect. Both end pixels count: a press at 50 dragged to 20 gives left 20 and
    // width 31.
    int left = std::min(pressX, x), right = std::max(pressX, x);
    int top = std::min(pressY, y), bottom = std::max(pressY, y);
    pickRect = RectC(left, top, right - left + 1, bottom - top + 1);
    PickBand();
    DrawBand();
}

void IconViewC::EraseBand()
{
    // Without this test the call would paint a band that is not there instead of erasing one.
    if (bandShown)
        DrawBand();
}

void IconViewC::PickAtRelease()
{
    VItemListC last;
    last.UseMembershipIndex(true);
    ItemsInRect(pickRect, last);
    for (unsigned i = 0; i < last.Size(); ++i)
        pickList.Append(last[i]);
}

// Auto-scroll -----------------------------------------------------------

bool IconViewC::CannotScroll(bool above) const
{
    // Content 1000 high in a view of 300 gives 700 as the furthest offset; 0 or less means that
    // everything fits and neither direction can scroll.
    int maxOffset = contentHeight - viewBox->VisibleRect().ht;
    return maxOffset <= 0 || (above && viewBox->ScrollY() == 0) ||
           (!above && viewBox->ScrollY() >= maxOffset);
}

void IconViewC::HandleMotion(XEvent* event)
{
    if (!gestureOpen)
        return;
    EraseBand();
    int y = event->xmotion.y;
    // The pointer's y is relative to the window. Row 0 already counts as above, while below starts
    // at the first row past the visible height.
    bool above = y < 1, below = y >= viewBox->VisibleRect().ht;
    if ((above || below) && CannotScroll(above)) {
        // At the end of the content pickRect stays as it was, so this puts back the band erased
        // above.
        DrawBand();
        return;
    }
    if (above || below)
        KeepScrolling(*event, above);
    else
        StopAutoScroll();
    UpdateBand(event->xmotion.x + viewBox->ScrollX(), y + viewBox->ScrollY());
}

// Scrolling into view ------------------------------------------------------

void IconViewC::ShowItem(VItemC* item)
{
    IconDataC* data = IconDataC::Of(item, this);
    if (!data || !viewBox->Realized())
        return;
    // The layout writes the cell into this same record, so data stays usable and its cell is read
    // only afterwards.
    EnsureLayout();
    ScrollIntoView(viewBox, data->cell, data->cell.ht, vertSpacing);
}
