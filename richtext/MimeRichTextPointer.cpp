// Pointer selection: the positions under pixels, words by character
// class, click counting, dragging by the click's unit with automatic
// scrolling beyond the area, and the Shift-click extension.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"
#include "richtext/RichGraphicC.h"

#include <Xm/Xm.h>

#include <cstdlib>
#include <utility>

namespace {

void Order(TextPosC& a, TextPosC& b)
{
    if (b < a)
        std::swap(a, b);
}

// Far beyond any soft line's right end: the position after its last piece.
constexpr int farRight = 1 << 29;

}  // namespace

// Takes window pixels and adds the scroll offsets. Where no soft line lies at that height, the
// answer is the end of the last one; with no soft lines at all it is the cursor, so callers need
// no separate case for empty text.
TextPosC MimeRichTextC::PosAtPoint(int x, int y)
{
    RichScreenP* p = priv;
    int docX = x + p->scrollX;
    SoftLineC* line = SoftLineAt(y + p->scrollY);
    if (!line) {
        line = p->softLines.Last();
        docX = farRight;
    }
    if (!line)
        return p->cursor;
    return ScreenPosC(line, docX).TextPos();
}

void MimeRichTextC::MoveCursorToPoint(int x, int y)
{
    RichScreenP* p = priv;
    TextPosC pos = PosAtPoint(x, y);
    BeginCursorChange();
    p->cursor = pos;
    ScrollToCursor();
    p->desiredX = ScreenPosC(p->softLines, pos).x;
    EndCursorChange();
}

// A graphic has two positions, offset 0 before it and 1 behind it, and side picks one. The runs
// are searched from the document's start; if the graphic is not found, the cursor stays put.
void MimeRichTextC::MoveCursorToGraphic(RichGraphicC* graphic, int side)
{
    RichScreenP* p = priv;
    for (TextLineC* line = p->firstLine; line; line = line->next) {
        for (int i = 0; i < line->runs.Count(); ++i) {
            TextRunC* run = line->Run(i);
            if (run->IsText() || run->graphic != graphic)
                continue;
            BeginCursorChange();
            p->cursor.Set(line, i, side ? 1 : 0);
            ScrollToCursor();
            p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
            EndCursorChange();
            return;
        }
    }
}

namespace {

int ClassAt(const TextRunC* run, int offset)
{
    // Without the cast, bytes above 127 would reach CharClass as negative numbers where char is
    // signed.
    return MimeRichTextC::CharClass(static_cast<unsigned char>(run->text.Data()[offset]));
}

// The class of the word at pos, or -1 where no word is (graphic or empty run).
int WordClass(const TextPosC& pos)
{
    TextRunC* run = pos.Run();
    if (!run || !run->IsText() || run->End() == 0)
        return -1;
    // At a run's end there is no character to the right, so the one before it decides: in "foo"
    // offset 3 takes the class of the last "o".
    return ClassAt(run, pos.offset < run->End() ? pos.offset : run->End() - 1);
}

}  // namespace

// Walks left while the class stays the same, across text runs but not out of the text line. With
// the runs "foo b" and "ar", and a space classed apart from letters, offset 1 of the second run
// leads to offset 4 of the first. A graphic is a word of its own, from 0 to 1.
TextPosC MimeRichTextC::WordStart(const TextPosC& pos)
{
    TextRunC* run = pos.Run();
    if (run && !run->IsText())
        return TextPosC(pos.line, pos.run, 0);
    int cls = WordClass(pos);
    if (cls < 0)
        return pos;
    int r = pos.run;
    int o = pos.offset;
    while (true) {
        if (o > 0) {
            if (ClassAt(pos.line->Run(r), o - 1) != cls)
                break;
            --o;
            continue;
        }
        // A graphic or the line's start ends the word. Otherwise the walk enters the previous run
        // at its end, and may stop right there: that is the same place in the text as offset 0 of
        // the run just left.
        if (r == 0 || !pos.line->Run(r - 1)->IsText())
            break;
        --r;
        o = pos.line->Run(r)->End();
    }
    return TextPosC(pos.line, r, o);
}

// The mirror of WordStart: offset o is the character to the right, so the result lies just behind
// the word's last character.
TextPosC MimeRichTextC::WordEnd(const TextPosC& pos)
{
    TextRunC* run = pos.Run();
    if (run && !run->IsText())
        return TextPosC(pos.line, pos.run, 1);
    int cls = WordClass(pos);
    if (cls < 0)
        return pos;
    int r = pos.run;
    int o = pos.offset;
    int last = pos.line->LastIndex();
    while (true) {
        TextRunC* cur = pos.line->Run(r);
        if (o < cur->End()) {
            if (ClassAt(cur, o) != cls)
                break;
            ++o;
            continue;
        }
        // Into the next text run only when the word goes on there.
        if (r == last)
            break;
        TextRunC* next = pos.line->Run(r + 1);
        // An empty run has no character to compare, so it is entered and the walk can go on in the
        // run behind it.
        if (!next->IsText() || (next->End() > 0 && ClassAt(next, 0) != cls))
            break;
        ++r;
        o = 0;
    }
    return TextPosC(pos.line, r, o);
}

namespace {

TextPosC LineStart(SoftLineC* line)
{
    return ScreenPosC(line, line->x).TextPos();
}

TextPosC LineEnd(SoftLineC* line)
{
    return ScreenPosC(line, farRight).TextPos();
}

}  // namespace

// A press counts as part of a click series, and the count picks what ClickSelection selects. The
// result becomes both the selection and the anchor that later motion extends. The timer started
// last ends the series, and SelectEnd waits for it.
void MimeRichTextC::SelectBegin(XEvent* event)
{
    RichScreenP* p = priv;
    SelectionStateC& s = p->sel;
    if (s.clickTimer)
        XtRemoveTimeOut(s.clickTimer);
    s.clickTimer = 0;
    // The release of an earlier click may still be waiting for the timer just removed; this press
    // continues the series, so that release is dropped.
    s.endPending = false;
    XmProcessTraversal(p->area, XmTRAVERSE_CURRENT);
    const XButtonEvent& b = event->xbutton;
    Time multi = static_cast<Time>(XtGetMultiClickTime(p->GetDisplay()));
    // With timers, ClickTimeout resets the count. Without them the event times decide: if the
    // multi-click time is 200 ms and the last event came 300 ms ago, this press counts as a first
    // click.
    if (!p->timerOk && b.time - s.lastEventTime > multi)
        s.clickCount = 0;
    ++s.clickCount;
    s.lastEventTime = b.time;
    TextPosC first, last;
    ClickSelection(b, first, last);
    Order(first, last);
    SetSelection(first, last);
    // The anchor keeps the whole unit pressed on, so a drag to either side leaves the first word
    // or line selected.
    s.anchorBegin = first;
    s.anchorEnd = last;
    if (p->hasSelection) {
        ScreenPosC at(p->softLines, p->cursor);
        // The cursor goes to whichever end is nearer on the screen, and to the last one when both
        // are equally far.
        bool toFirst = ScreenDistance(at, ScreenPosC(p->softLines, first), p->textWidth) <
                       ScreenDistance(at, ScreenPosC(p->softLines, last), p->textWidth);
        BeginCursorChange();
        p->cursor = toFirst ? first : last;
        EndCursorChange();
    }
    s.savedWidget = p->area;
    // Copied because ClickTimeout may pass it to SelectEnd long after this handler has returned.
    s.savedEvent = *event;
    if (p->timerOk)
        s.clickTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(p->area), multi, ClickTimeout,
                                       this);
}

// The selection a press makes by its click count.
void MimeRichTextC::ClickSelection(const XButtonEvent& b, TextPosC& first, TextPosC& last)
{
    RichScreenP* p = priv;
    SelectionStateC& s = p->sel;
    // From the third click on graphics are not looked up, so a triple click on one selects its
    // display line.
    RichGraphicC* graphic = s.clickCount <= 2 ? GraphicAt(b.x, b.y) : nullptr;
    // The press is const here, while the graphic's click methods get a pointer they may write
    // through.
    XButtonEvent copy = b;
    if (s.clickCount == 1 || (s.clickCount == 2 && graphic)) {
        bool single = s.clickCount == 1;
        if (!graphic) {
            Trace(1, "Single click");
            MoveCursorToPoint(b.x, b.y);
        } else {
            Trace(1, single ? "Single click in graphic" : "Double click in graphic");
            if (single)
                graphic->SingleClick(&copy);
            else
                graphic->DoubleClick(&copy);
            MoveCursorToGraphic(graphic, 1);
        }
        first = last = p->cursor;
        s.unit = single ? SelectUnit::Char : SelectUnit::Word;
    } else if (s.clickCount == 2) {
        Trace(1, "Double click");
        // Words and lines are taken from the cursor that the earlier clicks placed, not from this
        // press's own pixel.
        first = WordStart(p->cursor);
        last = WordEnd(p->cursor);
        s.unit = SelectUnit::Word;
    } else if (s.clickCount == 3) {
        Trace(1, "Got triple click");
        first = last = p->cursor;
        if (SoftLineC* line = ScreenPosC(p->softLines, p->cursor).softLine) {
            first = LineStart(line);
            last = LineEnd(line);
        }
        s.unit = SelectUnit::DisplayLine;
    } else {
        Trace(1, "Got quadruple click");
        first = last = p->cursor;
        if (p->firstLine) {
            first.Set(p->firstLine, 0, 0);
            last.Set(p->lastLine, p->lastLine->LastIndex(), p->lastLine->LastRun()->End());
            s.unit = SelectUnit::Document;
        }
        // Four is the highest count, so a fifth quick press starts again as a single click.
        s.clickCount = 0;
    }
}

void MimeRichTextC::ClickTimeout(XtPointer client, XtIntervalId*)
{
    MimeRichTextC* self = static_cast<MimeRichTextC*>(client);
    SelectionStateC& s = self->priv->sel;
    s.clickCount = 0;
    // Must be cleared before SelectEnd is called, which would otherwise take the timer as still
    // running and put the end off again.
    s.clickTimer = 0;
    if (s.endPending)
        self->SelectEnd(s.savedWidget, &s.savedEvent);
}

// Both callbacks hold a raw pointer to this object, so neither timer may outlive it. The ids are
// zeroed, which makes a second call harmless.
void MimeRichTextC::RemoveSelectionTimers()
{
    SelectionStateC& s = priv->sel;
    if (s.clickTimer)
        XtRemoveTimeOut(s.clickTimer);
    if (s.autoScrollTimer)
        XtRemoveTimeOut(s.autoScrollTimer);
    s.clickTimer = s.autoScrollTimer = 0;
}

// Inside the area the selection follows the pointer at once. Beyond an edge that can scroll, the
// motion is stored and AutoScrollTimeout does the extending, so the text keeps moving while the
// pointer rests.
void MimeRichTextC::SelectMotion(XEvent* event)
{
    RichScreenP* p = priv;
    SelectionStateC& s = p->sel;
    const XMotionEvent& m = event->xmotion;
    s.lastEventTime = m.time;
    // No press has set an anchor yet, so there is nothing to extend from.
    if (s.anchorBegin.IsNowhere())
        return;
    bool up = p->vsbShown && p->scrollY > 0 && m.y < 1;
    bool down = p->vsbShown && p->scrollY < p->vsbMax && m.y >= p->textHeight;
    bool left = p->hsbShown && p->scrollX > 0 && m.x < 1;
    bool right = p->hsbShown && p->scrollX < p->hsbMax && m.x >= p->textWidth;
    bool wanted = up || down || left || right;
    if (wanted) {
        s.autoScrollEvent = *event;
        s.autoX = m.x;
        s.autoY = m.y;
        // The two directions are chosen separately, so a pointer beyond a corner scrolls both
        // ways; null leaves that bar alone.
        s.verticalAction = up ? "IncrementUpOrLeft" : down ? "IncrementDownOrRight" : nullptr;
        s.horizontalAction = left ? "IncrementUpOrLeft" : right ? "IncrementDownOrRight" : nullptr;
        // A timer already running is kept: further motion just updates the stored position and
        // does not delay the next step.
        if (p->timerOk && !s.autoScrollTimer)
            s.autoScrollTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(p->area),
                                                static_cast<unsigned long>(p->autoScrollInterval),
                                                AutoScrollTimeout, this);
        return;
    }
    if (s.autoScrollTimer)
        XtRemoveTimeOut(s.autoScrollTimer);
    s.autoScrollTimer = 0;
    ExtendSelectionTo(m.x + p->scrollX, m.y + p->scrollY, true);
}

void MimeRichTextC::AutoScrollTimeout(XtPointer client, XtIntervalId*)
{
    MimeRichTextC* self = static_cast<MimeRichTextC*>(client);
    RichScreenP* p = self->priv;
    SelectionStateC& s = p->sel;
    s.autoScrollTimer = 0;
    // The scroll bar's increment actions take their direction as an argument: 0 for up and down, 1
    // for left and right.
    String vertical[] = {const_cast<char*>("0")};
    String horizontal[] = {const_cast<char*>("1")};
    if (s.verticalAction && p->vsb)
        XtCallActionProc(p->vsb, s.verticalAction, &s.autoScrollEvent, vertical, 1);
    if (s.horizontalAction && p->hsb)
        XtCallActionProc(p->hsb, s.horizontalAction, &s.autoScrollEvent, horizontal, 1);
    // The bars are moved first, so the stored window position now lies over newly shown text. The
    // cursor is not asked to scroll as well, since the bars have done it.
    self->ExtendSelectionTo(s.autoX + p->scrollX, s.autoY + p->scrollY, false);
    // An Xt timeout fires once, so it is set anew for the next step, until SelectMotion finds the
    // pointer back inside or SelectEnd removes it.
    s.autoScrollTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(p->area),
                                        static_cast<unsigned long>(p->autoScrollInterval),
                                        AutoScrollTimeout, self);
}

// The anchor stays selected and the side facing the pointer grows by the click's unit. In "foo bar
// baz" with "bar" (4 to 7) double-clicked, dragging to 9 gives 4 to 11, dragging to 1 gives 0 to
// 7, and anything between 4 and 7 gives "bar" alone.
void MimeRichTextC::ExtendSelectionTo(int docX, int docY, bool scroll)
{
    RichScreenP* p = priv;
    SelectionStateC& s = p->sel;
    TextPosC t = PosAtPoint(docX - p->scrollX, docY - p->scrollY);
    BeginCursorChange();
    TextPosC first = s.anchorBegin;
    TextPosC last = s.anchorEnd;
    switch (s.unit) {
    case SelectUnit::Word:
        if (t < s.anchorBegin)
            first = WordStart(t);
        else if (s.anchorEnd < t)
            last = WordEnd(t);
        break;
    case SelectUnit::DisplayLine:
        if (t < s.anchorBegin) {
            first.Set(t.line, 0, 0);
        } else if (s.anchorEnd < t) {
            if (SoftLineC* line = ScreenPosC(p->softLines, t).softLine)
                last = LineEnd(line);
        }
        break;
    case SelectUnit::Char:
        // Without a larger unit the pointer is itself an end, and once it passes the anchor the
        // two change places.
        last = t;
        Order(first, last);
        break;
    case SelectUnit::Document:
        // Everything is selected already, so a drag moves the cursor and leaves the selection as
        // it is.
        first = p->selectionBegin;
        last = p->selectionEnd;
        break;
    }
    SetSelection(first, last);
    p->cursor = t;
    if (scroll)
        ScrollToCursor();
    p->desiredX = ScreenPosC(p->softLines, t).x;
    EndCursorChange();
}

// Moves one end of the selection to the pointer and keeps the other. With nothing selected yet,
// the cursor serves as both ends, so the text between it and the pointer is selected.
void MimeRichTextC::SelectExtend(XEvent* event)
{
    RichScreenP* p = priv;
    Trace(1, "Select extend");
    const XButtonEvent& b = event->xbutton;
    p->sel.lastEventTime = b.time;
    TextPosC t = PosAtPoint(b.x, b.y);
    TextPosC first = p->selectionBegin;
    TextPosC last = p->selectionEnd;
    if (first.IsNowhere() || last.IsNowhere())
        first = last = p->cursor;
    Order(first, last);
    // With 10 to 20 selected on one display line, 5 gives 5 to 20, 13 gives 13 to 20 and 18 gives
    // 10 to 18. A point exactly on an end changes nothing.
    if (t < first) {
        first = t;
    } else if (last < t) {
        last = t;
    } else if (t != first && t != last) {
        ScreenPosC at(p->softLines, t);
        if (ScreenDistance(at, ScreenPosC(p->softLines, first), p->textWidth) <
            ScreenDistance(at, ScreenPosC(p->softLines, last), p->textWidth))
            first = t;
        else
            last = t;
    }
    BeginCursorChange();
    SetSelection(first, last);
    p->cursor = t;
    ScrollToCursor();
    p->desiredX = ScreenPosC(p->softLines, t).x;
    EndCursorChange();
}

void MimeRichTextC::SelectEnd(Widget, XEvent* event)
{
    RichScreenP* p = priv;
    SelectionStateC& s = p->sel;
    if (event->type == ButtonPress || event->type == ButtonRelease)
        s.lastEventTime = event->xbutton.time;
    // More clicks may follow, so the end is merely noted; ClickTimeout calls this method again
    // when the series is over.
    if (s.clickTimer) {
        s.endPending = true;
        return;
    }
    s.endPending = false;
    Trace(1, "End selection");
    if (s.autoScrollTimer)
        XtRemoveTimeOut(s.autoScrollTimer);
    s.autoScrollTimer = 0;
    // A plain click selects nothing, and then OwnSelection is not called.
    if (p->selectionBegin != p->selectionEnd)
        OwnSelection();
}
