// The blinking insertion cursor, the bracket of a cursor change, the input
// focus and scrolling a position into view.
#include "richtext/MimeRichTextC.h"

#include <Xm/ScrollBar.h>
#include <Xm/XmIm.h>

#include <algorithm>

// Paints and erases the cursor with the same XOR routine; cursorDrawn records which of the two
// comes next. A one-shot timer calls BlinkCursor, which toggles and arms the next timer. Code that
// moves the cursor or draws over it runs between BeginCursorChange and EndCursorChange. These
// nest, and the outermost pair takes the cursor off, puts it back and reports a changed style or
// input method spot. Focus events start and stop the blinking.
void MimeRichTextC::RemoveBlinkTimer()
{
    if (priv->blinkTimer) {
        XtRemoveTimeOut(priv->blinkTimer);
        priv->blinkTimer = 0;
    }
}

void MimeRichTextC::ToggleCursor()
{
    RichScreenP* p = priv;
    if (!p->realized || !p->gc)
        return;
    // The shape is worked out only when the cursor goes on. Erasing reuses the stored numbers,
    // because the XOR must hit the same pixels even if the position, scroll offset or editable
    // flag has changed since.
    if (!p->cursorDrawn) {
        ScreenPosC pos(p->softLines, p->cursor);
        int top = p->marginHeight, bottom = top + p->LineHeight();
        if (pos.softLine) {
            top = pos.softLine->y - 1 - p->scrollY;
            bottom = pos.softLine->y2 - p->scrollY;
        }
        top = std::max(top, 0);
        bottom = std::min(bottom, p->textHeight - 1);
        // A line outside the view leaves the range crossed: at 150 to 165 in a window 100 high,
        // top is 150 and bottom 99. The cursor then takes about one line height at the top of the
        // window.
        if (bottom < top) {
            top = 0;
            bottom = std::min(p->LineHeight(), p->textHeight - 1);
        }
        p->cursorX = pos.x - p->scrollX;
        p->cursorTop = top;
        p->cursorBottom = bottom;
        p->cursorBeam = p->editable;
    }
    int x = p->cursorX, top = p->cursorTop, bottom = p->cursorBottom;
    Display* d = p->GetDisplay();
    XSetFunction(d, p->gc, GXxor);
    XSetForeground(d, p->gc, p->highlightPixel);
    XDrawLine(d, p->window, p->gc, x, top, x, bottom);
    // The short bars leave out column x, since a second XOR there would wipe out the ends of the
    // stem.
    if (p->cursorBeam) {
        XDrawLine(d, p->window, p->gc, x - 2, top, x - 1, top);
        XDrawLine(d, p->window, p->gc, x + 1, top, x + 2, top);
        XDrawLine(d, p->window, p->gc, x - 2, bottom, x - 1, bottom);
        XDrawLine(d, p->window, p->gc, x + 1, bottom, x + 2, bottom);
    }
    XSetFunction(d, p->gc, GXcopy);
    XSetForeground(d, p->gc, p->foreground);
    p->gcForeground = p->foreground;
    p->cursorDrawn = !p->cursorDrawn;
}

void MimeRichTextC::BlinkTimeout(XtPointer client, XtIntervalId*)
{
    MimeRichTextC* self = static_cast<MimeRichTextC*>(client);
    // Xt drops a timeout once it fires, so the id is cleared before RemoveBlinkTimer could pass a
    // dead one to XtRemoveTimeOut.
    self->priv->blinkTimer = 0;
    self->BlinkCursor();
}

void MimeRichTextC::BlinkCursor()
{
    RichScreenP* p = priv;
    // Chosen before the toggle, so it is the length of the phase about to start. With an off time
    // of 0 a drawn cursor in focus is not toggled and gets no timer, which leaves it steady.
    int interval = p->cursorDrawn ? p->cursorOffTime : p->cursorOnTime;
    if (interval > 0 || (!p->hasFocus && p->cursorDrawn))
        ToggleCursor();
    RemoveBlinkTimer();
    if (p->timerOk && interval > 0 && p->hasFocus)
        p->blinkTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(p->area),
                                        static_cast<unsigned long>(interval), BlinkTimeout, this);
}

void MimeRichTextC::StartBlinking()
{
    if (!priv->cursorDrawn)
        BlinkCursor();
}

void MimeRichTextC::BeginCursorChange()
{
    RichScreenP* p = priv;
    if (p->bracketDepth++ > 0)
        return;
    RemoveBlinkTimer();
    p->previousCursor = p->cursor;
    if (p->cursorDrawn)
        ToggleCursor();
}

void MimeRichTextC::EndCursorChange()
{
    RichScreenP* p = priv;
    if (p->bracketDepth > 0)
        --p->bracketDepth;
    if (p->bracketDepth > 0)
        return;
    if (!p->cursorDrawn && p->hasFocus && p->realized)
        BlinkCursor();
    const TextPosC& c = p->cursor;
    // inputStyle follows the style of the run at the cursor, and the callbacks run only when it
    // differs. The index checks come first because Run() needs a run that exists.
    if (c.line && c.run >= 0 && c.run < c.line->runs.Count() && c.Run()->state != p->inputStyle) {
        p->inputStyle = c.Run()->state;
        CallCallbacks(p->cursorMoveCallbacks, this);
    }
    if (!p->hasFocus)
        return;
    if (p->cursor != p->previousCursor) {
        MoveSpot();
        p->previousCursor = p->cursor;
    }
}

XPoint MimeRichTextC::CursorSpot()
{
    RichScreenP* p = priv;
    ScreenPosC pos(p->softLines, p->cursor);
    XPoint spot = {0, 0};
    // Without a soft line the spot stays at 0, 0. The clamps keep the 16-bit XPoint fields from
    // wrapping: 40000 becomes 32767 and not -25536.
    if (pos.softLine) {
        // The input method wants window coordinates on the baseline.
        spot.x = static_cast<short>(std::max(-32768, std::min(32767, pos.x - p->scrollX)));
        int baseline = pos.softLine->y2 - pos.softLine->descent - p->scrollY;
        spot.y = static_cast<short>(std::max(-32768, std::min(32767, baseline)));
    }
    return spot;
}

void MimeRichTextC::MoveSpot()
{
    if (!priv->realized || !priv->editable)
        return;
    XPoint spot = CursorSpot();
    XmImVaSetValues(priv->area, XmNspotLocation, &spot, nullptr);
}

void MimeRichTextC::FocusHandler(Widget, XtPointer client, XEvent* event, Boolean*)
{
    MimeRichTextC* self = static_cast<MimeRichTextC*>(client);
    RichScreenP* p = self->priv;
    bool in = event->type == FocusIn || event->type == EnterNotify;
    bool out = event->type == FocusOut || event->type == LeaveNotify;
    if (!in && !out)
        return;
    self->RemoveBlinkTimer();
    if (in) {
        if (p->highlightForm)
            XtVaSetValues(p->highlightForm, XmNbackground, p->highlightColor, nullptr);
        if (p->realized && p->editable) {
            XPoint spot = self->CursorSpot();
            XmImVaSetFocusValues(p->area, XmNspotLocation, &spot, nullptr);
        }
        // Set before StartBlinking, because BlinkCursor arms a timer only with the focus.
        p->hasFocus = true;
        if (p->realized) {
            self->StartBlinking();
            XmProcessTraversal(p->area, XmTRAVERSE_CURRENT);
        }
        return;
    }
    if (p->highlightForm)
        XtVaSetValues(p->highlightForm, XmNbackground, p->formBackground, nullptr);
    if (p->cursorDrawn)
        self->ToggleCursor();
    if (p->realized && p->editable)
        XmImUnsetFocus(p->area);
    p->hasFocus = false;
}

void MimeRichTextC::ScrollToCursor()
{
    ScrollToPos(ScreenPosC(priv->softLines, priv->cursor));
}

namespace {

// The value that brings [from, from + size) into a view of slider pixels
// at value; the same value when it is in view.
int ValueToShow(int value, int slider, int max, int from, int size)
{
    if (from >= value && from + size <= value + slider - 1)
        return value;
    // Before the view the start is aligned, behind it the end: with value 100, slider 50, from 160
    // and size 10 the result is 121, and 170 <= 121 + 49 just passes the test above. The clamp
    // stops at the bar's last position.
    int v = from < value ? from : from + size - slider + 1;
    return std::max(0, std::min(v, max - slider));
}

}  // namespace

void MimeRichTextC::ScrollToPos(const ScreenPosC& pos)
{
    RichScreenP* p = priv;
    if (!p->realized) {
        p->changePending = true;
        return;
    }
    auto scroll = [](Widget bar, int value) {
        if (bar)
            XmScrollBarSetValues(bar, value, 0, 0, 0, True);
    };
    int hValue = p->scrollX, hSlider = p->textWidth, hMax = p->hsbMax;
    int vValue = p->scrollY, vSlider = p->textHeight, vMax = p->vsbMax;
    if (p->InScrolledWindow()) {
        if (p->hsb)
            XtVaGetValues(p->hsb, XmNvalue, &hValue, XmNsliderSize, &hSlider, XmNmaximum, &hMax,
                          nullptr);
        if (p->vsb)
            XtVaGetValues(p->vsb, XmNvalue, &vValue, XmNsliderSize, &vSlider, XmNmaximum, &vMax,
                          nullptr);
    }
    int avg = p->AverageCharWidth();
    int h = ValueToShow(hValue, hSlider, hMax, pos.x, avg);
    if (h != hValue && (p->hsbShown || p->InScrolledWindow()))
        scroll(p->hsb, h);
    int height = pos.softLine ? pos.softLine->height : p->LineHeight();
    int y = pos.softLine ? pos.softLine->y : 0;
    int v = ValueToShow(vValue, vSlider, vMax, y, height);
    if (v != vValue && (p->vsbShown || p->InScrolledWindow()))
        scroll(p->vsb, v);
}
