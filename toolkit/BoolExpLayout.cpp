// The expression editor's layout: elements placed like words of a text in
// the drawing area, the cursor as one more item of its own width, the
// pointer's click mapped back to a cursor position, and the blinking.
#include "toolkit/BoolExpWinC.h"

#include <Xm/Xm.h>

#include <algorithm>

// Wraps the expression's elements and the cursor into lines inside the clip window and turns
// pointer positions back into cursor positions. PlaceElements measures the labels, then PlaceItem
// places each item and records in lineStarts the index that opens each line. MoveToPointer reads
// those records and the stored widths, so it needs a finished layout, and it lays out again when
// the cursor moves. Blinking runs on a timer of its own and only maps or unmaps the cursor.
void BoolExpWinC::PlaceElements()
{
    laidOut = false;
    lineStarts.RemoveAll();
    lineHeight = cursorHeight;
    // Everything is measured before anything is placed, because all lines share the height of the
    // tallest item.
    for (unsigned i = 0; i < elems.Size(); i++) {
        ExpElemC* elem = elems[i];
        if (!elem->label)
            continue;
        // A new layout takes away any error frame.
        XtVaSetValues(elem->label, XmNborderWidth, 0, nullptr);
        XtVaGetValues(elem->label, XmNwidth, &elem->width, XmNheight, &elem->height, nullptr);
        lineHeight = std::max(lineHeight, elem->height);
    }
    int x = leftMargin;
    int top = topMargin;
    int count = static_cast<int>(elems.Size());
    for (int i = 0; i < count; i++) {
        if (i == cursorPos)
            PlaceItem(cursor, cursorWidth, cursorHeight, i, &x, &top);
        ExpElemC* elem = elems[static_cast<unsigned>(i)];
        PlaceItem(elem->label, elem->width, elem->height, i, &x, &top);
    }
    // Position count means behind the last element. With no elements this still records one line,
    // starting at 0.
    if (cursorPos >= count)
        PlaceItem(cursor, cursorWidth, cursorHeight, count, &x, &top);
    laidOut = true;
}

// A line is full when the item would reach the right margin, unless the
// line is still empty: an item wider than the window gets a line of its own.
void BoolExpWinC::PlaceItem(Widget w, Dimension width, Dimension height, int index, int* x,
                            int* top)
{
    // With leftMargin 10 and clipWidth 200, an item at x 150 wraps if it is 40 wide (190 >= 190)
    // but stays if it is 39.
    if (*x > leftMargin && *x + width >= clipWidth - leftMargin) {
        *x = leftMargin;
        *top += lineHeight;
    }
    if (*x == leftMargin)
        lineStarts.Append(index);
    if (w) {
        int y = *top + (static_cast<int>(lineHeight) - static_cast<int>(height)) / 2;
        XtVaSetValues(w, XmNx, static_cast<Position>(*x), XmNy, static_cast<Position>(y), nullptr);
    }
    *x += width;
}

int BoolExpWinC::LineAt(int y) const
{
    int last = static_cast<int>(lineStarts.Size()) - 1;
    int line = 0;
    while (line < last && topMargin + (line + 1) * lineHeight < y)
        line++;
    return line;
}

void BoolExpWinC::MoveToPointer(Widget w, XEvent* event)
{
    XmProcessTraversal(expDA, XmTRAVERSE_CURRENT);
    int px, py;
    if (event->type == ButtonPress || event->type == ButtonRelease) {
        px = event->xbutton.x;
        py = event->xbutton.y;
    } else if (event->type == MotionNotify) {
        px = event->xmotion.x;
        py = event->xmotion.y;
    } else {
        return;
    }
    // Event coordinates are relative to the widget that got the event, so a child's own position
    // is added.
    if (w != expDA && XtParent(w) == expDA) {
        Position childX = 0, childY = 0;
        XtVaGetValues(w, XmNx, &childX, XmNy, &childY, nullptr);
        px += childX;
        py += childY;
    }
    if (lineStarts.Size() == 0)
        return;
    unsigned line = static_cast<unsigned>(LineAt(py));
    int start = *lineStarts[line];
    int end = line + 1 < lineStarts.Size() ? *lineStarts[line + 1] : static_cast<int>(elems.Size());
    // A click behind the line's last element keeps this value.
    int target = end;
    if (px <= leftMargin) {
        target = start;
    } else {
        int x = leftMargin;
        for (int i = start; i < end; i++) {
            if (i == cursorPos && i != start)
                x += cursorWidth;
            x += elems[static_cast<unsigned>(i)]->width;
            // The cursor goes in front of the element hit: with leftMargin 10 and widths 30 and
            // 40, px 35 gives start and px 50 gives start + 1.
            if (x >= px) {
                target = i;
                break;
            }
        }
    }
    if (target != cursorPos) {
        cursorPos = target;
        PlaceElements();
    }
}

void BoolExpWinC::HandleClipResize(Widget, XtPointer self, XEvent* event, Boolean*)
{
    if (event->type != ConfigureNotify)
        return;
    BoolExpWinC* win = static_cast<BoolExpWinC*>(self);
    XtVaGetValues(win->clipWindow, XmNwidth, &win->clipWidth, XmNheight, &win->clipHeight, nullptr);
    int inset = 2 * win->borderWidth + 1;
    XtVaSetValues(win->cornerDA, XmNx, static_cast<Position>(win->clipWidth - inset), XmNy,
                  static_cast<Position>(win->clipHeight - inset), nullptr);
    // Before the first layout only the size is stored.
    if (win->laidOut)
        win->PlaceElements();
}

void BoolExpWinC::HandleFocusChange(Widget, XtPointer self, XEvent* event, Boolean*)
{
    BoolExpWinC* win = static_cast<BoolExpWinC*>(self);
    win->StartBlinking(event->type == FocusIn || event->type == EnterNotify);
}

void BoolExpWinC::StartBlinking(bool on)
{
    // The pending timer must go first, or two chains would blink at once.
    if (blinkTimer)
        XtRemoveTimeOut(blinkTimer);
    blinkTimer = 0;
    if (on && blinkInterval > 0) {
        BlinkCursor(this, nullptr);
        return;
    }
    // Blinking may have stopped while the cursor was hidden.
    cursorShown = true;
    XtSetMappedWhenManaged(cursor, True);
}

void BoolExpWinC::BlinkCursor(XtPointer self, XtIntervalId*)
{
    BoolExpWinC* win = static_cast<BoolExpWinC*>(self);
    win->cursorShown = !win->cursorShown;
    XtSetMappedWhenManaged(win->cursor, win->cursorShown);
    // An Xt timeout fires once, so each call arms the next and stores its id for StartBlinking to
    // cancel.
    win->blinkTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(win->cursor),
                                      static_cast<unsigned long>(win->blinkInterval), BlinkCursor,
                                      win);
}
