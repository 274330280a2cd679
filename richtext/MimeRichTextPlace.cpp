// The whole-document layout passes: measuring every line and laying out
// the first ones, laying out more when the soft-line chain asks, stacking
// the lines, the document's size and the scroll bars.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"
#include "richtext/RichGraphicC.h"

#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <algorithm>

namespace {

// X windows are at most this many pixels high.
const int maxWindowSize = 32767;

}  // namespace

// After the lines before it, laid out first when they are not; a line an
// edit split off and left unformatted among them is passed over.
void MimeRichTextC::LinkLineSoftLines(TextLineC* line)
{
    SoftRangeC lines = SoftChainC::Existing(line);
    if (!lines.first)
        return;
    SoftLineC* after = nullptr;
    for (TextLineC* l = line->prev; l && !after; l = l->prev)
        after = priv->softLines.Of(l).last;
    priv->softLines.LinkAfter(lines, after);
}

// Every line is measured, so the document's size and each line's place
// are exact; soft lines are made for the first lines only, through the
// shown part.  The chain lays out the others when they are reached.
void MimeRichTextC::FormatScreen()
{
    RichScreenP* p = priv;
    if (!p->realized || p->deferCount || !p->changePending)
        return;
    if (Tracing(2))
        Trace(2, "MimeRichTextC(%s)::FormatScreen", XtName(p->area));
    for (TextLineC* l = p->firstLine; l; l = l->next)
        l->DeleteSoftLines();
    p->softLines.Clear();
    p->widthBoundLines = false;
    int y = p->marginHeight + 2, shownBottom = p->scrollY + p->textHeight;
    MeasuredStyleC measured;
    for (TextLineC* l = p->firstLine; l; l = l->next) {
        if (y <= shownBottom) {
            FormatLine(l);
            p->softLines.LinkAfter(SoftChainC::Existing(l), p->softLines.LaidOut().last);
        } else {
            MeasureLine(l, measured);
        }
        y += l->height + p->lineSpacing;
    }
    p->docWidth = p->WidestLine();
    JustifyAll();
    PlaceLines(nullptr);
    ResetPieces();
    p->changePending = false;
    ++p->formatCount;
    if (Tracing(2))
        Trace(2, "Leaving FormatScreen");
}

// The laid-out lines are the document's first ones: those after them are
// laid out in order, each at the place its measure gave it.  Before the
// first exposure and while redraw is deferred the places are not known.
void MimeRichTextC::LayOutThrough(TextLineC* target)
{
    RichScreenP* p = priv;
    if (!p->realized || p->deferCount)
        return;
    SoftLineC* after = p->softLines.LaidOut().last;
    // By number: a line without soft lines among the laid-out ones (split
    // off and not yet reformatted) lies before the end and lays out nothing.
    TextLineC* l = after ? after->owner->next : p->firstLine;
    for (int last = target->Number(); l && l->Number() <= last; l = l->next) {
        l->top += p->unplacedShift;
        l->bottom += p->unplacedShift;
        FormatLine(l);
        SoftRangeC lines = SoftChainC::Existing(l);
        p->softLines.LinkAfter(lines, after);
        after = lines.last;
        PlaceLine(l);
        for (SoftLineC* s : lines)
            JustifySoftLine(s);
    }
}

// Its soft lines stacked from its top, with lineSpacing between them; a
// graphic sits on the bottom of its soft line.
void MimeRichTextC::PlaceLine(TextLineC* line)
{
    int y = line->top;
    for (SoftLineC* s : SoftChainC::Existing(line)) {
        s->PlaceAt(y);
        for (SoftRunC* piece = s->firstRun; piece; piece = piece->next) {
            if (RichGraphicC* g = piece->graphic) {
                g->bottom = s->y2;
                g->top = g->bottom - g->height + 1;
            }
        }
        y += s->height + priv->lineSpacing;
    }
}

// After an edit among the laid-out lines only those are placed; the
// others all move by one shift.  FormatScreen (from null) places every line.
void MimeRichTextC::PlaceLines(TextLineC* from)
{
    RichScreenP* p = priv;
    const LineIndexC& lines = p->Lines();
    SoftLineC* laidOut = p->softLines.LaidOut().last;
    int end = lines.Count();
    if (from && laidOut && from->Number() <= laidOut->owner->Number())
        end = laidOut->owner->Number() + 1;
    else if (from && laidOut)
        from = laidOut->owner->next;
    else
        from = p->firstLine;
    int y = from && from->prev ? from->prev->bottom + 1 + p->lineSpacing : p->marginHeight + 2;
    lines.ForEach(from ? from->Number() : end, end, [this, p, &y](TextLineC* l) {
        l->top = y;
        l->bottom = y + l->height - 1;
        PlaceLine(l);
        y += p->lineSpacing + l->height;
    });
    TextLineC* unplaced = lines.At(end);
    p->unplacedShift = unplaced ? y - unplaced->top : 0;
    int oldHeight = p->docHeight;
    p->docHeight = p->lastLine ? p->marginHeight + p->lastLine->top + p->ShiftOf(p->lastLine) +
                                     p->lastLine->height
                               : p->marginHeight;
    if (p->realized && p->docHeight < oldHeight)
        ClearBelow(oldHeight);
    if (p->InScrolledWindow()) {
        int height = std::max(p->docHeight, p->clipHeight - p->marginHeight2 - 1);
        if (height != p->textHeight) {
            p->docHeight = p->textHeight = height;
            int areaHeight = std::min(maxWindowSize, height + p->marginHeight2);
            if (Tracing(2))
                Trace(2, "setting height to %d", areaHeight);
            XtVaSetValues(p->area, XmNheight, static_cast<Dimension>(areaHeight), nullptr);
        }
    } else if (!p->placingBars) {
        p->placingBars = true;
        UpdateVerticalBar();
        UpdateHorizontalBar();
        p->placingBars = false;
    }
    GrowPixmap();
}

void MimeRichTextC::ClearBelow(int)
{
    RichScreenP* p = priv;
    int row = p->docHeight - p->scrollY;
    if (row < 0 || row >= p->textHeight || !p->gc)
        return;
    XSetForeground(p->GetDisplay(), p->gc, p->background);
    if (p->pixmap)
        FillRect(p->pixmap, 0, row, p->textWidth, p->textHeight - row);
    FillRect(p->window, 0, row, p->textWidth, p->textHeight - row);
    XSetForeground(p->GetDisplay(), p->gc, p->foreground);
}

void MimeRichTextC::SetBarValues(Widget bar, int max, int slider, int value, int page,
                                 int increment)
{
    max = std::max(1, max);
    slider = std::max(1, std::min(slider, max));
    value = std::max(0, std::min(value, max - slider));
    XtVaSetValues(bar, XmNminimum, 0, XmNmaximum, max, XmNsliderSize, slider, XmNvalue, value,
                  XmNpageIncrement, std::max(1, page), XmNincrement, std::max(1, increment),
                  nullptr);
}

bool MimeRichTextC::WrapsTheSame()
{
    RichScreenP* p = priv;
    if (p->resizeWidth)
        return true;
    for (TextLineC* l = p->firstLine; l; l = l->next) {
        if (l->wrapped || l->width > p->textWidth)
            return false;
    }
    return true;
}

void MimeRichTextC::UpdateVerticalBar()
{
    RichScreenP* p = priv;
    bool shown = p->vsbAlwaysOn ||
                 !(p->viewHeight >= p->docHeight || p->textWidth < 2 * p->AverageCharWidth());
    if (shown != p->vsbShown) {
        p->vsbShown = shown;
        XtVaSetValues(p->highlightForm, XmNrightOffset, shown ? p->vsbRoom : p->formRightOffset,
                      nullptr);
        p->textWidth = p->viewWidth - (shown ? p->vsbRoom - p->formRightOffset : 0);
        XtVaSetValues(p->vsb, XmNmappedWhenManaged, shown, nullptr);
        // The text must wrap to its new width, unless every line is one
        // soft line that fits it: those would break the same way again.
        if (WrapsTheSame()) {
            JustifyWidthBound();
        } else {
            p->changePending = true;
            FormatScreen();
        }
        p->fullRedrawPending = true;
    }
    SetVerticalBarValues();
}

void MimeRichTextC::SetVerticalBarValues()
{
    RichScreenP* p = priv;
    int max = std::max(p->docHeight, p->textHeight);
    p->vsbMax = max;
    p->scrollY = std::max(0, std::min(p->scrollY, max - p->textHeight));
    int page = p->textHeight - p->LineStep();
    SetBarValues(p->vsb, max, p->textHeight, p->scrollY, page < 1 ? p->textHeight : page,
                 p->LineStep());
}

void MimeRichTextC::UpdateHorizontalBar()
{
    RichScreenP* p = priv;
    int heightWithout = p->textHeight - (p->hsbShown ? 0 : p->hsbRoom - p->formBottomOffset);
    bool shown = p->hsbAlwaysOn || !(p->textWidth >= p->docWidth || heightWithout < p->LineStep());
    if (shown != p->hsbShown) {
        p->hsbShown = shown;
        XtVaSetValues(p->highlightForm, XmNbottomOffset, shown ? p->hsbRoom : p->formBottomOffset,
                      nullptr);
        p->textHeight = p->viewHeight - (shown ? p->hsbRoom - p->formBottomOffset : 0);
        XtVaSetValues(p->hsb, XmNmappedWhenManaged, shown, nullptr);
        p->fullRedrawPending = true;
        // The vertical bar's slider is the text's height, which just changed.
        SetVerticalBarValues();
    }
    int max = std::max(p->docWidth, p->textWidth);
    p->hsbMax = max;
    p->scrollX = std::max(0, std::min(p->scrollX, max - p->textWidth));
    int avg = p->AverageCharWidth();
    int page = p->textWidth - avg;
    SetBarValues(p->hsb, max, p->textWidth, p->scrollX, page < 1 ? p->textWidth : page, avg);
}

void MimeRichTextC::GrowPixmap()
{
    RichScreenP* p = priv;
    if (!p->realized || p->InScrolledWindow())
        return;
    if (p->textWidth <= p->pixmapWidth && p->textHeight <= p->pixmapHeight && p->pixmap)
        return;
    Display* d = p->GetDisplay();
    int width = std::max(std::max(1, p->textWidth), p->pixmapWidth);
    int height = std::max(std::max(1, p->textHeight), p->pixmapHeight);
    Pixmap fresh = XCreatePixmap(d, p->window, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height),
                                 static_cast<unsigned>(DefaultDepthOfScreen(XtScreen(p->area))));
    if (p->gc) {
        XSetForeground(d, p->gc, p->background);
        XFillRectangle(d, fresh, p->gc, 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
        XSetForeground(d, p->gc, p->foreground);
    }
    if (p->pixmap)
        XFreePixmap(d, p->pixmap);
    p->pixmap = fresh;
    p->pixmapWidth = width;
    p->pixmapHeight = height;
}

void MimeRichTextC::ReformatLines(TextLineC* first, TextLineC* last, bool force)
{
    RichScreenP* p = priv;
    if (!p->realized || p->deferCount || !first) {
        p->changePending = true;
        return;
    }
    bool heightChanged = false;
    int oldScrollY = p->scrollY;
    for (TextLineC* l = first;; l = l->next) {
        int oldHeight = l->height;
        // Laid out behind the lines before it, where they end.
        if (l->prev)
            p->softLines.Of(l->prev);
        int shift = p->ShiftOf(l);
        l->top += shift;
        l->bottom += shift;
        FormatLine(l);
        LinkLineSoftLines(l);
        heightChanged = heightChanged || l->height != oldHeight;
        if (l == last || !l->next)
            break;
    }
    int oldWidth = p->docWidth;
    p->docWidth = p->WidestLine();
    for (TextLineC* l = first;; l = l->next) {
        for (SoftLineC* s : SoftChainC::Existing(l))
            JustifySoftLine(s);
        if (l == last || !l->next)
            break;
    }
    if (p->docWidth != oldWidth)
        JustifyWidthBound();
    p->fullRedrawPending = false;
    if (heightChanged || force)
        PlaceLines(first);
    else if (!p->InScrolledWindow())
        UpdateHorizontalBar();
    if (p->scrollY != oldScrollY || p->fullRedrawPending) {
        p->fullRedrawPending = false;
        DrawScreen();
    } else {
        int top = std::max(0, first->top - p->scrollY);
        int bottom = heightChanged || force ? p->textHeight - 1 : last->bottom - p->scrollY;
        bottom = std::min(bottom, p->textHeight - 1);
        if (bottom >= top)
            DrawScreen(0, top, p->textWidth, bottom - top + 1);
    }
    p->TextChanged();
}
