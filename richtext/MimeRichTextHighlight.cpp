// The selection's highlight: its pixels inverted with XOR, so inverting a
// range twice restores it and a change inverts only the difference.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"

#include <algorithm>

// Keeps the inverted pixels in step with selectionBegin, selectionEnd and hasSelection.
// SetSelection and ShowMatch work out what changed, ToggleRange copies the result to the window,
// and InvertRange fills one rectangle for each visible soft line. Since a fill only flips pixels,
// each change of the fields needs exactly one matching toggle.
void MimeRichTextC::InvertRange(TextPosC a, TextPosC b, int bandTop, int bandBottom)
{
    RichScreenP* p = priv;
    if (a.IsNowhere() || b.IsNowhere() || a == b || !p->gc)
        return;
    if (b < a)
        std::swap(a, b);
    ScreenPosC sa(p->softLines, a), sb(p->softLines, b);
    if (!sa.softLine || !sb.softLine)
        return;
    bandTop = std::max(bandTop, p->scrollY);
    bandBottom = std::min(bandBottom, p->scrollY + p->textHeight - 1);
    Display* d = p->GetDisplay();
    XSetFunction(d, p->gc, GXxor);
    XSetForeground(d, p->gc, p->highlightPixel);
    int rightEdge = p->scrollX + p->textWidth;
    SoftLineC* s = sa.softLine;
    // A selection starting far above the band skips straight to the first visible line.
    if (s->y2 < bandTop && sb.softLine->y2 >= bandTop) {
        SoftLineC* visible = FirstVisible(bandTop);
        if (visible && visible->y > s->y)
            s = visible;
    }
    for (; s; s = s == sb.softLine ? nullptr : p->softLines.Next(s)) {
        if (s->y - p->lineSpacing > bandBottom)
            break;
        // The fill starts one pixel past the first x and ends on the last, so x 10 to 30 covers 11
        // to 30 and adjoining ranges never flip a shared column.
        int from = s == sa.softLine ? sa.x + 1 : s->x;
        int to = s == sb.softLine ? sb.x + 1 : rightEdge;
        int top = std::max(0, s->y - p->lineSpacing);
        int height = s->height + p->lineSpacing;
        if (to - from <= 0 || s->y2 < bandTop)
            continue;
        if (Tracing(2))
            Trace(2, "Drawing selection: %d %d %d %d", from, top, to - from, height);
        FillRect(GetDrawable(), from - p->scrollX, top - p->scrollY, to - from, height);
    }
    // Other drawing uses this GC, so copy mode and the text colour must return.
    XSetFunction(d, p->gc, GXcopy);
    XSetForeground(d, p->gc, p->foreground);
    p->gcForeground = p->foreground;
}

void MimeRichTextC::ToggleRange(TextPosC a, TextPosC b)
{
    RichScreenP* p = priv;
    if (a.IsNowhere() || b.IsNowhere() || a == b)
        return;
    if (!p->realized) {
        p->changePending = true;
        return;
    }
    BeginCursorChange();
    InvertRange(a, b, p->scrollY, p->scrollY + p->textHeight - 1);
    CopyToWindow(0, 0, p->textWidth, p->textHeight);
    EndCursorChange();
}

void MimeRichTextC::ToggleSelection()
{
    ToggleRange(priv->selectionBegin, priv->selectionEnd);
}

void MimeRichTextC::SetSelection(const TextPosC& first, const TextPosC& last)
{
    RichScreenP* p = priv;
    if (first == p->selectionBegin && last == p->selectionEnd)
        return;
    if (first == last) {
        // The old range must be inverted back before its ends are overwritten.
        if (p->hasSelection)
            ToggleSelection();
        p->hasSelection = false;
        p->selectionBegin = first;
        p->selectionEnd = last;
        return;
    }
    if (!p->hasSelection) {
        p->selectionBegin = first;
        p->selectionEnd = last;
        ToggleSelection();
        p->hasSelection = true;
        return;
    }
    // Only the differences are flipped: going from 5..10 to 3..12 inverts 3..5 and 10..12.
    if (first != p->selectionBegin)
        ToggleRange(p->selectionBegin, first);
    if (last != p->selectionEnd)
        ToggleRange(p->selectionEnd, last);
    p->selectionBegin = first;
    p->selectionEnd = last;
}

void MimeRichTextC::ShowMatch(const TextPosC& begin, const TextPosC& end, bool cursorAtBegin)
{
    RichScreenP* p = priv;
    BeginCursorChange();
    if (p->hasSelection)
        ToggleSelection();
    p->selectionBegin = begin;
    p->selectionEnd = end;
    p->hasSelection = true;
    p->cursor = cursorAtBegin ? begin : end;
    p->desiredX = ScreenPosC(p->softLines, begin).x;
    // Scrolling comes before the toggle because the inversion is limited to the part on screen.
    ScrollToCursor();
    ToggleSelection();
    EndCursorChange();
}
