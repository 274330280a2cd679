// Drawing the soft lines through the off-screen pixmap: the exposed or
// changed band is cleared and redrawn under a clip rectangle, then copied
// to the window in one piece.  Only the soft lines that overlap the band
// are visited; the first is found by binary search on the text lines' y.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"
#include "richtext/RichGraphicC.h"
#include "richtext/TextMeasure.h"
#include "shell/GlyphFontC.h"

#include <algorithm>

namespace {

// A piece wider than this is drawn only where it is visible: X coordinates
// are 16-bit, and drawing megabytes at every redraw would stall.
const int longPiece = 4096;
const int maxWindowSize = 32767;

}  // namespace

void MimeRichTextC::FillRect(Drawable d, int x, int y, int w, int h)
{
    if (w > 0 && h > 0)
        XFillRectangle(priv->GetDisplay(), d, priv->gc, x, y, static_cast<unsigned>(w),
                       static_cast<unsigned>(h));
}

SoftLineC* MimeRichTextC::FirstVisible(int y)
{
    RichScreenP* p = priv;
    int first = p->Lines().PartitionPoint(
        [p, y](const TextLineC* l) { return l->bottom + p->ShiftOf(l) < y; });
    for (TextLineC* l = p->Lines().At(first); l; l = l->next) {
        for (SoftLineC* s : priv->softLines.Of(l)) {
            if (s->y2 >= y)
                return s;
        }
    }
    return nullptr;
}

void MimeRichTextC::DrawScreen()
{
    DrawScreen(0, 0, priv->textWidth, priv->textHeight);
}

void MimeRichTextC::DrawScreen(int x, int y, int width, int height)
{
    RichScreenP* p = priv;
    if (!p->realized || p->deferCount)
        return;
    if (Tracing(2))
        Trace(2, "MimeRichTextC(%s)::DrawScreen with area: %d %d %d %d", XtName(p->area), x, y,
              width, height);
    // A window is at most 32,767 pixels each way; so is what is drawn.
    int x2 = std::min({x + width, p->textWidth, maxWindowSize});
    int y2 = std::min({y + height, p->textHeight, maxWindowSize});
    x = std::max(0, x);
    y = std::max(0, y);
    if (x2 <= x || y2 <= y)
        return;
    ++p->drawCount;
    BeginCursorChange();
    if (p->InScrolledWindow())
        SyncScrolledArea();
    Display* d = p->GetDisplay();
    XRectangle clip = {static_cast<short>(x), static_cast<short>(y),
                       static_cast<unsigned short>(x2 - x), static_cast<unsigned short>(y2 - y)};
    XSetClipRectangles(d, p->gc, 0, 0, &clip, 1, Unsorted);
    XSetForeground(d, p->gc, p->background);
    FillRect(GetDrawable(), x, y, x2 - x, y2 - y);
    XSetForeground(d, p->gc, p->foreground);
    p->gcForeground = p->foreground;
    p->gcFont = 0;
    if (!XtIsSensitive(p->area))
        XSetFillStyle(d, p->gc, FillStippled);
    int top = y + p->scrollY, bottom = y2 - 1 + p->scrollY;
    for (SoftLineC* s = FirstVisible(top); s && s->y <= bottom; s = p->softLines.Next(s)) {
        if (Tracing(3))
            Trace(3, "Checking soft line: %d %d %d %d", s->x, s->y, s->width, s->height);
        DrawSoftLine(s, false);
    }
    int visibleTop = p->scrollY, visibleBottom = p->scrollY + p->textHeight - 1;
    for (unsigned i = 0; i < p->graphics.Size(); ++i) {
        RichGraphicC* g = p->graphics[i];
        if (g->mapped && (g->bottom < visibleTop || g->top > visibleBottom))
            g->Hide();
    }
    XSetFillStyle(d, p->gc, FillSolid);
    if (p->hasSelection)
        InvertRange(p->selectionBegin, p->selectionEnd, top, bottom);
    CopyToWindow(x, y, x2 - x, y2 - y);
    XSetClipMask(d, p->gc, None);
    EndCursorChange();
}

void MimeRichTextC::CopyToWindow(int x, int y, int width, int height)
{
    RichScreenP* p = priv;
    if (p->pixmap && width > 0 && height > 0)
        XCopyArea(p->GetDisplay(), p->pixmap, p->window, p->gc, x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), x, y);
}

Pixel MimeRichTextC::PieceColor(const TextStateC& state)
{
    if (state.link)
        return priv->linkColor;
    if (state.HasFont('q'))
        return priv->urlColor;
    const Pixel* top = state.colors.Last();
    if (top && *top != 0)
        return *top;
    return priv->foreground;
}

void MimeRichTextC::DrawPrefixes(SoftLineC* s, int baseline)
{
    RichScreenP* p = priv;
    int level = s->owner->Run(0)->state->excerptLevel;
    if (level <= 0 || !p->excerptPrefix.length)
        return;
    Display* d = p->GetDisplay();
    if (p->font.fid && p->gcFont != p->font.fid) {
        XSetFont(d, p->gc, p->font.fid);
        p->gcFont = p->font.fid;
    }
    if (p->gcForeground != p->foreground) {
        XSetForeground(d, p->gc, p->foreground);
        p->gcForeground = p->foreground;
    }
    for (int i = 0; i < level; ++i) {
        int x = p->marginWidth + i * p->prefixWidth - p->scrollX;
        DrawText(p->font, x, baseline - p->scrollY, p->excerptPrefix);
    }
}

void MimeRichTextC::DrawSoftLine(SoftLineC* s, bool clear)
{
    RichScreenP* p = priv;
    if (!p->realized || p->deferCount)
        return;
    if (Tracing(3))
        Trace(3, "Drawing line with bounds: %d %d %d %d", s->x, s->y, s->width, s->height);
    ++p->softLinesDrawn;
    if (clear) {
        XSetForeground(p->GetDisplay(), p->gc, p->background);
        FillRect(GetDrawable(), 0, s->y - p->scrollY, p->textWidth, s->height);
        XSetForeground(p->GetDisplay(), p->gc, p->gcForeground);
    }
    int baseline = s->y2 - s->descent;
    DrawPrefixes(s, baseline);
    for (SoftRunC* piece = s->firstRun; piece; piece = piece->next) {
        Font font = p->gcFont;
        Pixel color = p->gcForeground;
        DrawPiece(piece, baseline, font, color);
        p->gcFont = font;
        p->gcForeground = color;
    }
}

void MimeRichTextC::DrawPiece(SoftRunC* piece, int baseline, Font& curFont, Pixel& curColor)
{
    RichScreenP* p = priv;
    Display* d = p->GetDisplay();
    SoftLineC* s = piece->softLine;
    if (RichGraphicC* g = piece->graphic) {
        g->Show();
        g->left -= p->scrollX;
        g->right -= p->scrollX;
        g->top -= p->scrollY;
        g->bottom -= p->scrollY;
        g->Draw();
        g->left += p->scrollX;
        g->right += p->scrollX;
        g->top += p->scrollY;
        g->bottom += p->scrollY;
        return;
    }
    // A soft line left from before an edit may name a run that is gone
    // until its line is laid out again.
    TextLineC* line = s->owner;
    static const TextStateC plain;
    const TextStateC& state = piece->runIndex < line->runs.Count()
                                  ? line->Run(piece->runIndex)->state
                                  : plain;
    Pixel color = PieceColor(state);
    if (color != curColor) {
        XSetForeground(d, p->gc, color);
        curColor = color;
    }
    if (piece->underline && piece->font) {
        // The font's position counts down from the baseline; without one
        // the line goes just below it.  It stays inside the soft line.
        int position = piece->font->underlinePosition >= 0 ? piece->font->underlinePosition : 1;
        int x1 = std::max(piece->x - p->scrollX, -1);
        int x2 = std::min(piece->x + piece->width - p->scrollX, p->textWidth + 1);
        for (int i = 0; i < std::max(1, piece->font->underlineThickness); ++i) {
            int y = std::min(std::max(baseline + position + i, s->y), s->y2) - p->scrollY;
            XDrawLine(d, GetDrawable(), p->gc, x1, y, x2, y);
        }
    }
    CharSpanC text = piece->Text();
    if (!text.length || text.data[0] == '\t' || !piece->font)
        return;
    if (piece->font->fid && piece->font->fid != curFont) {
        XSetFont(d, p->gc, piece->font->fid);
        curFont = piece->font->fid;
    }
    DrawPieceText(piece, baseline);
}

void MimeRichTextC::DrawPieceText(SoftRunC* piece, int baseline)
{
    RichScreenP* p = priv;
    CharSpanC chars = piece->Text();
    const char* text = chars.data;
    size_t count = chars.length;
    int x = piece->x - p->scrollX;
    const TextMeasureC& m = MeasureOf(*piece->font);
    if (piece->width > longPiece) {
        if (piece->steps.empty()) {
            long offset = 0;
            size_t next = 0;
            for (size_t i = 0; i < count;) {
                if (i >= next) {
                    piece->steps.push_back({static_cast<int>(i), offset});
                    next = i + SoftRunC::stepChars;
                }
                offset += m.Width(text, count, i);
            }
        }
        // The last checkpoint left of the visible area, then character by
        // character to the first visible one.
        auto it = std::upper_bound(
            piece->steps.begin(), piece->steps.end(), static_cast<long>(-x),
            [](long value, const SoftRunC::StepC& step) { return value < step.x; });
        const SoftRunC::StepC& step = it == piece->steps.begin() ? *it : *(it - 1);
        size_t first = static_cast<size_t>(step.at);
        x += static_cast<int>(step.x);
        for (size_t at = first; at < count;) {
            int w = m.Width(text, count, at);
            if (x + w >= 0)
                break;
            x += w;
            first = at;
        }
        size_t last = first;
        for (int right = x; last < count && right < p->textWidth;)
            right += m.Width(text, count, last);
        text += first;
        count = last - first;
    }
    if (Tracing(3))
        Trace(3, "Drawing text ^%.*s^ at: %d %d", static_cast<int>(count), text, x, baseline);
    if (count > 0)
        DrawText(*piece->font, x, baseline - p->scrollY,
                 CharSpanC(text, static_cast<unsigned>(count)));
}

// UTF-8 text in the widget's gc, which holds the font where it is a core one.
void MimeRichTextC::DrawText(const RichFontC& font, int x, int y, const CharSpanC& text)
{
    if (GlyphFontC* glyphs = MeasureOf(font).Glyphs())
        glyphs->Draw(GetDrawable(), priv->gc, x, y, text);
    else if (font.font)
        DrawCoreText(priv->GetDisplay(), GetDrawable(), priv->gc, font.font, x, y, text.data,
                     static_cast<int>(text.length));
}

void MimeRichTextC::DrawSoftLines(SoftLineC* first, SoftLineC* last)
{
    RichScreenP* p = priv;
    if (!p->realized || p->deferCount || !first || !last)
        return;
    // The cursor and the highlight are XOR drawings: redrawing under them
    // would leave their flags set over text that no longer shows them.
    BeginCursorChange();
    Display* d = p->GetDisplay();
    // The band starts with the spacing above the first line, where the
    // highlight's rectangles start too.
    int top = std::max(0, first->y - p->lineSpacing - p->scrollY);
    int bottom = std::min(p->textHeight - 1, last->y2 - p->scrollY);
    XSetForeground(d, p->gc, p->background);
    FillRect(GetDrawable(), 0, top, p->textWidth, bottom - top + 1);
    XSetForeground(d, p->gc, p->foreground);
    p->gcForeground = p->foreground;
    int visibleTop = p->scrollY, visibleBottom = p->scrollY + p->textHeight - 1;
    for (SoftLineC* s = first; s; s = s == last ? nullptr : p->softLines.Next(s)) {
        if (s->y2 >= visibleTop && s->y <= visibleBottom) {
            DrawSoftLine(s, false);
        } else {
            for (SoftRunC* piece = s->firstRun; piece; piece = piece->next) {
                if (piece->graphic && piece->graphic->mapped)
                    piece->graphic->Hide();
            }
        }
    }
    if (p->hasSelection)
        InvertRange(p->selectionBegin, p->selectionEnd, first->y - p->lineSpacing, last->y2);
    CopyToWindow(0, top, p->textWidth, bottom - top + 1);
    EndCursorChange();
}
