// The title area's gestures (drag a title to move its column, drag a
// border to resize and pin a column, click a title to sort by it) and the
// view's item comparison by the sort keys.
#include "toolkit/FieldViewC.h"

#include "shell/GlyphFontC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <X11/cursorfont.h>
#include <Xm/DrawingA.h>

#include <algorithm>
#include <cstdlib>

// Turns mouse work on the column titles into sorting, moving and resizing, and compares the box's
// items by the sort keys that result. A press picks the nearest title edge or column border,
// motion redraws an XOR figure, and the release ends the gesture before it acts. Clicks change
// sortKeys, where an entry is a column's index plus one, negative for descending.
// CompareBySortColumns is handed two items and no view, so it finds the view through an item's
// record or else through the list kept here.
std::vector<FieldViewC*>& FieldViewC::Registry()
{
    static std::vector<FieldViewC*> views;
    return views;
}

// Sorting -------------------------------------------------------------

void FieldViewC::CycleSortKey(IntListC& keys, int column, bool extend)
{
    int key = column + 1;
    int up = keys.IndexOf(key), down = keys.IndexOf(-key);
    // A plain click leaves at most this column's key: from {3, -1}, clicks on column 2 give {-3},
    // then no keys, then {3}. The old places must be looked up before the list is emptied.
    if (!extend) {
        keys.RemoveAll();
        if (up >= 0)
            keys.Append(-key);
        else if (down < 0)
            keys.Append(key);
        return;
    }
    // An extending click leaves the other keys and their precedence alone: {3, -1} becomes {-3,
    // -1}, then {-1}, then {-1, 3} with the column now last.
    if (up >= 0)
        *keys[static_cast<unsigned>(up)] = -key;
    else if (down >= 0)
        keys.Remove(static_cast<unsigned>(down));
    else
        keys.Append(key);
}

// Copies keys, which must be another list than sortKeys because that one is emptied first. The box
// is sorted at once only when it compares by the sort columns; under another comparison the keys
// have no say.
void FieldViewC::SetSortColumns(const IntListC& keys)
{
    sortKeys.RemoveAll();
    for (unsigned i = 0; i < keys.Size(); ++i)
        sortKeys.Append(*keys[i]);
    if (viewBox->CompareFunction() == CompareBySortColumns)
        viewBox->Sort();
}

void FieldViewC::SetPickSortColumnEnabled(bool on)
{
    pickSortColumnEnabled = on;
    if (viewBox->CurrentView() == this)
        UsePickSortCompare(on);
}

void FieldViewC::UsePickSortCompare(bool on)
{
    VItemCompareFn current = viewBox->CompareFunction();
    if (on) {
        // Going on here would save CompareBySortColumns as savedCompare, and its fallback for ties
        // would then call itself without end.
        if (current == CompareBySortColumns)
            return;
        savedCompare = current;
        compareSaved = true;
        viewBox->SetCompareFunction(CompareBySortColumns);
    } else if (compareSaved && current != savedCompare) {
        viewBox->SetCompareFunction(savedCompare);
    }
}

// An item being placed has no record yet: then the other one's record, or
// the box that holds the item, names the view.
int FieldViewC::CompareBySortColumns(const void* a, const void* b)
{
    const VItemC* ia = *static_cast<VItemC* const*>(a);
    const VItemC* ib = *static_cast<VItemC* const*>(b);
    const FieldViewC* view = nullptr;
    for (const VItemC* item : {ia, ib}) {
        const RowDataC* row = static_cast<const RowDataC*>(item->ViewData());
        if (!view && row && row->item == item)
            view = row->view;
    }
    for (size_t i = 0; !view && i < Registry().size(); ++i) {
        FieldViewC* candidate = Registry()[i];
        if (candidate->viewBox->CompareFunction() == CompareBySortColumns &&
            candidate->viewBox->AllItems().Includes(ia))
            view = candidate;
    }
    if (!view)
        return VItemC::CompareNames(a, b);
    // The first key that tells the items apart decides. With keys {-3, 1} column 2 is compared and
    // its result negated, and column 0 is looked at only on a tie. A key is passed over when
    // either item has no text for it.
    for (unsigned k = 0; k < view->sortKeys.Size(); ++k) {
        int key = *view->sortKeys[k];
        int c = std::abs(key) - 1;
        CharSpanC fa = ia->Field(c);
        CharSpanC fb = ib->Field(c);
        if (!fa.data || !fb.data)
            continue;
        int result = fa.Compare(fb);
        if (result != 0)
            return key < 0 ? -result : result;
    }
    return view->savedCompare ? view->savedCompare(a, b) : VItemC::CompareNames(a, b);
}

// Geometry ------------------------------------------------------------

int FieldViewC::TitleStartX() const
{
    return itemMarginWidth + highlightThickness + PixmapCellWidth();
}

// Adds up the shown columns in display order and gives a window x, the scroll offset already taken
// off. With a margin of 3 and a separator of 2, a column 50 wide puts the next one 58 further on.
int FieldViewC::ColumnLeft(int column) const
{
    int x = TitleStartX() - viewBox->ScrollX();
    for (unsigned p = 0; p < columnOrder.Size(); ++p) {
        ColumnC* c = VisibleColumnAt(*columnOrder[p]);
        if (!c)
            continue;
        if (*columnOrder[p] == column)
            return x;
        x += c->EffectiveWidth() + 2 * itemMarginWidth + separatorThickness;
    }
    return -1;
}

int FieldViewC::ColumnBorder(int column) const
{
    int left = ColumnLeft(column);
    return left < 0 ? -1 : left + ColumnAt(column)->EffectiveWidth() + itemMarginWidth;
}

// Takes a content x, scroll offset included, and gives a place in columnOrder, not a column index.
// The picture cell, the separators and the space past the last column give -1.
int FieldViewC::PositionAtX(int contentX) const
{
    int x = TitleStartX();
    for (unsigned p = 0; p < columnOrder.Size(); ++p) {
        ColumnC* c = VisibleColumnAt(*columnOrder[p]);
        if (!c)
            continue;
        int cell = c->EffectiveWidth() + 2 * itemMarginWidth;
        if (contentX >= x && contentX < x + cell)
            return static_cast<int>(p);
        x += cell + separatorThickness;
    }
    return -1;
}

// Gestures ------------------------------------------------------------

void FieldViewC::MakeXorGC()
{
    if (xorGC)
        return;
    Pixel fg = 0, bg = 0;
    XtVaGetValues(viewBox->ViewDA(), XmNforeground, &fg, XmNbackground, &bg, nullptr);
    XGCValues values;
    values.function = GXxor;
    // XOR with this value turns background into foreground and back, so drawing a figure a second
    // time erases it without a repaint of what lies beneath.
    values.foreground = fg ^ bg;
    // The figures go into the form's window; without this mode its child windows would clip them
    // away.
    values.subwindow_mode = IncludeInferiors;
    XtGCMask mask = GCFunction | GCForeground | GCSubwindowMode;
    if (font) {
        values.font = font->fid;
        mask |= GCFont;
    }
    xorGC = XtGetGC(viewBox->Form(), mask, &values);
}

void FieldViewC::TitleInputCB(Widget, XtPointer self, XtPointer call)
{
    FieldViewC* me = static_cast<FieldViewC*>(self);
    XEvent* event = static_cast<XmDrawingAreaCallbackStruct*>(call)->event;
    if (!event || !me->active || event->xbutton.button != Button1)
        return;
    if (event->type == ButtonPress)
        me->TitlePress(&event->xbutton);
    else if (event->type == ButtonRelease)
        me->TitleRelease(&event->xbutton);
}

void FieldViewC::TitleMotionEH(Widget, XtPointer self, XEvent* event, Boolean*)
{
    static_cast<FieldViewC*>(self)->TitleMotion(event->xmotion.x, event->xmotion.y);
}

// The nearest candidate wins: a title's two edges (to drag it) or a
// column's right border (to resize it).
void FieldViewC::TitlePress(XButtonEvent* event)
{
    // A gesture still open, its release not seen, must be closed first: the new press overwrites
    // the values needed to erase its figure.
    EndTitleGesture();
    EnsureLayout();
    titlePressX = titleCurX = event->x + viewBox->ScrollX();
    titleCurY = event->y;
    titlePressState = event->state;
    maxDistance = 0;
    int x = TitleStartX(), best = -1;
    for (unsigned p = 0; p < columnOrder.Size(); ++p) {
        int index = *columnOrder[p];
        ColumnC* c = VisibleColumnAt(index);
        if (!c)
            continue;
        int w = c->EffectiveWidth();
        // On equal distance the earlier offer stays. With w 100, a margin of 2 and titleWidth 44,
        // the title's edges lie at x + 30 and x + 74 and the border at x + 102: a press at x + 60
        // takes the title, one at x + 95 the border.
        auto offer = [&](int at, TitleDrag kind) {
            int d = std::abs(at - titlePressX);
            if (best < 0 || d < best) {
                best = d;
                titleDrag = kind;
                dragColumn = index;
            }
        };
        // With title dragging off only borders are offered, so no press leads to a sort either.
        if (dragTitlesEnabled) {
            int g = std::max((w + 2 * itemMarginWidth - c->titleWidth) / 2, 0);
            offer(x + g, TitleDrag::Title);
            offer(std::min(x + g + c->titleWidth, x + w), TitleDrag::Title);
        }
        offer(x + w + itemMarginWidth, TitleDrag::Border);
        x += w + 2 * itemMarginWidth + separatorThickness;
    }
    if (best < 0)
        return;
    MakeXorGC();
    Display* display = XtDisplay(titleDA);
    formWindow = XtWindow(viewBox->Form());
    Window child;
    XTranslateCoordinates(display, XtWindow(titleDA), formWindow, 0, 0, &titleOffsetX,
                          &titleOffsetY, &child);
    if (titleDrag == TitleDrag::Title) {
        DrawGhost();
    } else {
        if (!resizeCursor)
            resizeCursor = XCreateFontCursor(display, XC_sb_h_double_arrow);
        XDefineCursor(display, formWindow, resizeCursor);
        // Measured from the border itself, where the pointer now is.
        titlePressX = titleCurX = ColumnBorder(dragColumn) + viewBox->ScrollX();
        XWarpPointer(display, None, XtWindow(titleDA), 0, 0, 0, 0, titleCurX - viewBox->ScrollX(),
                     titleHeight / 2);
        // Motion to the left stops here, where the width would reach 0; ResizeColumn raises that
        // to 1.
        leftLimit = titlePressX - ColumnAt(dragColumn)->EffectiveWidth();
        DrawResizeLine();
    }
    XtAddEventHandler(titleDA, Button1MotionMask, False, TitleMotionEH, this);
}

// Draws and erases alike, so calls come in pairs, and the position, offsets and scroll must be the
// same for both or the old title stays visible.
void FieldViewC::DrawGhost()
{
    const StringC& title = ColumnAt(dragColumn)->title;
    if (title.length == 0 || !font)
        return;
    GlyphFontC::Of(XtDisplay(titleDA), font)
        .Draw(formWindow, xorGC, titleCurX - viewBox->ScrollX() + titleOffsetX,
              titleCurY + titleOffsetY, title);
}

// Over the titles and the visible rows only: past the form the line would
// be lost anyway, and past 32,767 pixels X's coordinates wrap.
void FieldViewC::DrawResizeLine()
{
    Dimension formHeight = 0, areaHeight = 0;
    XtVaGetValues(viewBox->Form(), XmNheight, &formHeight, nullptr);
    XtVaGetValues(titleDA, XmNheight, &areaHeight, nullptr);
    int length = std::min(titleHeight + contentHeight + areaHeight,
                          static_cast<int>(formHeight) - titleOffsetY);
    int x = titleCurX - viewBox->ScrollX() + titleOffsetX;
    XDrawLine(XtDisplay(titleDA), formWindow, xorGC, x, titleOffsetY, x,
              titleOffsetY + std::max(length, 0));
}

void FieldViewC::TitleMotion(int x, int y)
{
    if (titleDrag == TitleDrag::Title) {
        DrawGhost();
        titleCurX = x + viewBox->ScrollX();
        titleCurY = y;
        DrawGhost();
        // The farthest distance counts, not the last: a drag from 200 to 230 and back to 201 gives
        // 30, so with a pickSortThreshold of 5 it is no click.
        maxDistance = std::max(maxDistance, std::abs(titleCurX - titlePressX));
    } else if (titleDrag == TitleDrag::Border) {
        DrawResizeLine();
        titleCurX = std::max(x + viewBox->ScrollX(), leftLimit);
        DrawResizeLine();
    }
}

// Does nothing when idle. It leaves dragColumn, titlePressX and titleCurX as they are, since
// TitleRelease and ResizeColumn still read them afterwards.
void FieldViewC::EndTitleGesture()
{
    if (titleDrag == TitleDrag::Idle)
        return;
    if (titleDrag == TitleDrag::Title) {
        DrawGhost();
    } else {
        DrawResizeLine();
        XUndefineCursor(XtDisplay(titleDA), formWindow);
    }
    XtRemoveEventHandler(titleDA, Button1MotionMask, False, TitleMotionEH, this);
    titleDrag = TitleDrag::Idle;
}

void FieldViewC::TitleRelease(XButtonEvent* event)
{
    TitleDrag kind = titleDrag;
    EndTitleGesture();
    if (kind == TitleDrag::Border) {
        ResizeColumn(dragColumn);
        return;
    }
    if (kind != TitleDrag::Title)
        return;
    int position = PositionAtX(event->x + viewBox->ScrollX());
    if (position < 0)
        return;
    if (maxDistance < pickSortThreshold)
        TitleClick(position, titlePressState);
    else
        MoveColumn(dragColumn, position);
}

void FieldViewC::TitleClick(int position, unsigned state)
{
    CycleSortKey(sortKeys, ColumnAtPosition(position), state & (ShiftMask | ControlMask));
    viewBox->Sort();
}

// Dragged narrower the column is pinned by its maximum, wider by its
// minimum; one refresh lays the view out again.
void FieldViewC::ResizeColumn(int index)
{
    ColumnC* column = ColumnAt(index);
    int d = titleCurX - titlePressX;
    if (!column || d == 0)
        return;
    // At least 1, because the tests below take a limit of 0 as none.
    int n = std::max(column->EffectiveWidth() + d, 1);
    viewBox->DeferRefresh(true);
    if (d < 0) {
        // A minimum in the way is lowered first, so that it does not end above the maximum: at
        // width 120 with minimum 100, a drag of -40 gives n = 80 and both limits become 80.
        if (column->minWidth > 0 && column->minWidth > n)
            SetColumnMinWidth(index, n);
        SetColumnMaxWidth(index, n);
    } else {
        if (column->maxWidth > 0 && column->maxWidth < n)
            SetColumnMaxWidth(index, n);
        SetColumnMinWidth(index, n);
    }
    viewBox->DeferRefresh(false);
}
