// Layout: text lines broken into soft lines of placed pieces (tabs, word
// fitting, graphics, indents, excerpt prefixes), justified, and stacked.
//
// Words are measured one at a time from a per-font width table and the
// fitting stops at the available width, so a paragraph costs a bounded
// number of character measurements per character however long it is.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"
#include "richtext/RichGraphicC.h"
#include "richtext/TextMeasure.h"

#include <algorithm>
#include <cstring>

namespace {

// The white-space set is fixed here and does not follow the locale, so words break at the same
// characters everywhere. A tab belongs to it, but FormatTextRun cuts the text at tabs before any
// words are fitted.
bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// No wrapping: the widest line X can show.
const int unlimitedWidth = 32768;

}  // namespace

// What is carried from run to run while one text line is broken up. Within a soft line penX and
// avail move by equal and opposite amounts, so their sum stays put. The three levels are those of
// the run that began the current soft line, and TabWidth measures from them.
struct MimeRichTextC::LayoutC {
    TextLineC* line = nullptr;
    SoftLineC* first = nullptr;
    SoftLineC* soft = nullptr;  // the last one, being filled
    int penX = 0;
    int avail = 0;
    int excerpt = 0;
    int left = 0;
    int right = 0;
};

// With textWidth 600, indentWidth 20, one indent on each side, one excerpt level of prefixWidth 12
// and marginWidth2 10 this gives 600 - 40 - 12 - 10 = 538. Deep nesting can bring it to zero or
// below, so callers must cope with a width in which nothing fits.
int MimeRichTextC::AvailableWidth(int excerpt, int left, int right)
{
    RichScreenP* p = priv;
    return p->resizeWidth ? unlimitedWidth
                          : p->textWidth - p->indentWidth * (left + right) -
                                excerpt * p->prefixWidth - p->marginWidth2;
}

// Adds a soft line to the end of the chain and resets pen and space for it. The levels come from
// the run at which the soft line begins, so a later run with other indents on the same soft line
// does not move its edges.
void MimeRichTextC::NewSoftLine(LayoutC& lay, TextRunC* run)
{
    RichScreenP* p = priv;
    if (run) {
        lay.excerpt = run->state->excerptLevel;
        lay.left = run->state->leftIndent;
        lay.right = run->state->rightIndent;
    }
    lay.avail = AvailableWidth(lay.excerpt, lay.left, lay.right);
    lay.penX = p->marginWidth + lay.excerpt * p->prefixWidth + p->indentWidth * lay.left;
    SoftLineC* s = new SoftLineC;
    RichScreenP::softLinesBuilt.Add(1);
    s->owner = lay.line;
    if (lay.soft) {
        lay.soft->next = s;
        s->prev = lay.soft;
    } else {
        lay.first = s;
    }
    lay.soft = s;
}

namespace {

// A piece copies no characters: it refers to its run by index, offset and count, and only the
// length of the span is used. A piece forced onto a soft line too narrow for it leaves avail
// negative, so nothing with a width fits after it.
SoftRunC* Place(SoftLineC* soft, int& penX, int& avail, int index, int offset,
                const CharSpanC& text, int width)
{
    SoftRunC* piece = new SoftRunC;
    piece->x = penX;
    piece->width = width;
    piece->runIndex = index;
    piece->offset = offset;
    piece->count = static_cast<int>(text.length);
    soft->Append(piece);
    penX += width;
    avail -= width;
    return piece;
}

// How much of s[0..n) fits below avail, by whole words (white space, then
// a word, at a time).  whole: all of it fits within avail.
struct FitC {
    int length = 0;
    long width = 0;
    bool whole = false;
    long wholeWidth = 0;
};

// Each turn takes white space and the word after it as one segment. With characters 10 wide and
// avail 65, "ab cd ef" gives "ab" at 20 and " cd" at 50; " ef" passes the limit at 70, so the
// result is length 5 and width 50. The break falls before the space, which the caller skips.
FitC FitWords(const TextMeasureC& m, const char* s, int n, int avail, long long& measured)
{
    FitC fit;
    long total = 0;
    size_t end = static_cast<size_t>(n);
    int i = 0;
    while (i < n) {
        size_t j = static_cast<size_t>(i);
        long seg = 0;
        while (j < end && IsWhite(s[j]))
            seg += m.Width(s, end, j);
        // Measuring stops at the first character that passes the limit, so a very long word costs
        // no more than the space left to it.
        while (j < end && !IsWhite(s[j]) && total + seg <= avail)
            seg += m.Width(s, end, j);
        measured += static_cast<int>(j) - i;
        if (total + seg > avail)
            return fit;
        total += seg;
        i = static_cast<int>(j);
        // The whole text may fill the width exactly, while a break inside it must leave the words
        // before it strictly below avail. With "ab cd" at 50 and avail 50, whole is set but length
        // stays 2, so callers have to look at whole first.
        if (i == n) {
            fit.whole = true;
            fit.wholeWidth = total;
        }
        if (total < avail) {
            fit.length = i;
            fit.width = total;
        } else {
            return fit;
        }
    }
    return fit;
}

}  // namespace

// Tab stops lie every tabStop widest characters from the indent origin
// (the margin not counted); the next one strictly right of the pen.
int MimeRichTextC::TabWidth(LayoutC& lay, RichFontC* font)
{
    RichScreenP* p = priv;
    // The lower bound of 1 keeps the division below from failing when both the font's width and
    // tabStop are zero.
    int interval = std::max(1, font->MaxWidth() ? font->MaxWidth() * p->tabStop : p->tabStop);
    int origin = lay.excerpt * p->prefixWidth + p->indentWidth * lay.left;
    // With an interval of 80 and the origin at 20, a pen at 25 goes to 100, and a pen already at
    // 100 goes on to 180, so a tab is never zero wide. A pen left of the origin counts as being on
    // it.
    int stop = origin + interval * (std::max(0, lay.penX - origin) / interval + 1);
    return stop - lay.penX;
}

// Cuts the run into tabs, each a piece of its own, and the stretches between them, which FitWords
// breaks into words. Every pass of the loop either moves pos forward or goes to a fresh soft line,
// where something is placed even if it is too wide; that is what makes the loop end.
void MimeRichTextC::FormatTextRun(LayoutC& lay, TextRunC* run, int index)
{
    RichScreenP* p = priv;
    RichFontC* font = p->FontFor(run->state);
    const TextMeasureC& m = MeasureOf(*font);
    bool underline = run->state->underline > 0;
    CharSpanC text = run->text.Chars();
    int len = static_cast<int>(text.length);
    auto place = [&](int from, int count, long width) {
        SoftRunC* piece = Place(lay.soft, lay.penX, lay.avail, index, from,
                                CharSpanC(text.data + from, count), static_cast<int>(width));
        piece->font = font;
        piece->underline = underline;
    };
    // An empty run still gets a zero-width piece, because MeasureSoftLine takes the height from
    // the fonts of the pieces.
    if (len == 0) {
        place(0, 0, 0);
        return;
    }
    int pos = 0;
    while (pos < len) {
        bool fitted = true;
        if (text.data[pos] == '\t') {
            int width = TabWidth(lay, font);
            fitted = width <= lay.avail;
            // A tab without room begins the next soft line, where its width is worked out again
            // from the new pen. On an empty soft line it is placed regardless, since breaking
            // again would gain nothing and never end.
            if (!fitted && !lay.soft->IsEmpty()) {
                NewSoftLine(lay, run);
                continue;
            }
            place(pos++, 1, width);
        } else {
            const char* tab = static_cast<const char*>(
                std::memchr(text.data + pos, '\t', len - pos));
            int chunk = (tab ? static_cast<int>(tab - text.data) : len) - pos;
            FitC fit = FitWords(m, text.data + pos, chunk, lay.avail, p->charsMeasured);
            if (fit.whole) {
                place(pos, chunk, fit.wholeWidth);
                pos += chunk;
                continue;
            }
            fitted = false;
            // If not even the first word fits and the soft line already holds something, nothing
            // is placed here and the same stretch is tried again on the new soft line.
            if (fit.length > 0) {
                place(pos, fit.length, fit.width);
                pos += fit.length;
            } else if (lay.soft->IsEmpty()) {
                // Nothing fits on an empty soft line: the chunk overflows it.
                p->charsMeasured += chunk;
                place(pos, chunk, m.Width(text.data + pos, static_cast<size_t>(chunk)));
                pos += chunk;
            }
        }
        // Spaces at the break belong to no piece, so offsets can jump: with "ab   cd" broken after
        // "ab", the next piece starts at offset 5, not 2. If the spaces reach the end of the run,
        // the new soft line is left empty for the next run, or for FormatRuns to drop.
        if (!fitted) {
            NewSoftLine(lay, run);
            while (pos < len && text.data[pos] == ' ')
                ++pos;
        }
    }
    if (Tracing(3))
        Trace(3, "Formatting text ^%.*s^", len, text.data);
}

// A graphic is never split: it moves to a new soft line when it does not fit, and overflows one
// that is already empty. A run without a graphic still gets a piece, zero wide.
void MimeRichTextC::FormatGraphicRun(LayoutC& lay, TextRunC* run, int index)
{
    RichGraphicC* g = run->graphic;
    int width = g ? g->Width() : 0;
    int height = g ? g->Height() : 0;
    if (width > lay.avail && !lay.soft->IsEmpty())
        NewSoftLine(lay, run);
    SoftRunC* piece = Place(lay.soft, lay.penX, lay.avail, index, 0, CharSpanC(), width);
    piece->graphic = g;
    if (g) {
        // The horizontal bounds hold only until JustifySoftLine shifts the soft line. Edges are
        // inclusive: left 10 and width 40 give right 49.
        g->left = piece->x;
        g->top = lay.line->top;
        g->width = width;
        g->height = height;
        g->right = g->left + width - 1;
        g->bottom = g->top + height - 1;
        if (Tracing(3))
            Trace(3, "Formatting graphic ^%p^\n   bounds are %d %d %d %d", static_cast<void*>(g),
                  g->left, g->top, width, height);
    }
}

void MimeRichTextC::FormatRuns(LayoutC& lay)
{
    TextLineC* line = lay.line;
    for (int i = 0; i < line->runs.Count(); ++i) {
        TextRunC* run = line->Run(i);
        if (run->IsText())
            FormatTextRun(lay, run, i);
        else
            FormatGraphicRun(lay, run, i);
    }
    SoftLineC* last = lay.soft;
    // A break at the very end of the text leaves an empty soft line behind, which would add a
    // blank row. The first one is kept in any case, so a text line has at least one soft line.
    if (last != lay.first && last->IsEmpty()) {
        lay.soft = last->prev;
        lay.soft->next = nullptr;
        delete last;
    }
    line->SetSoftLines(lay.first, lay.soft);
}

// Rebuilds the soft lines from nothing, then measures and stacks them. The line must have at least
// one run, and its left and top must already be set, as right, bottom and the soft lines'
// positions are counted from them.
void MimeRichTextC::FormatLine(TextLineC* line)
{
    RichScreenP* p = priv;
    if (Tracing(3))
        Trace(3, "Formatting line %d", line->Number());
    line->DeleteSoftLines();
    LayoutC lay;
    lay.line = line;
    NewSoftLine(lay, line->Run(0));
    FormatRuns(lay);
    SoftRangeC lines{lay.first, lay.soft};
    SoftRunC* previous = nullptr;
    int height = 0;
    int width = 0;
    for (SoftLineC* s : lines) {
        // MeasureSoftLine reads the first piece without a check, so a soft line without one gets a
        // zero-width piece here. It carries on where the previous soft line ended: after a piece
        // at offset 5 with count 3 it stands at offset 8, in the same font.
        if (s->IsEmpty()) {
            TextRunC* first = line->Run(0);
            int penX = p->marginWidth + first->state->excerptLevel * p->prefixWidth +
                       p->indentWidth * first->state->leftIndent;
            int avail = 0;
            int index = previous ? previous->runIndex : 0;
            int offset = previous ? previous->offset + previous->Count() : 0;
            SoftRunC* piece = Place(s, penX, avail, index, offset, CharSpanC(), 0);
            piece->font = previous ? previous->font : p->FontFor(first->state);
            piece->underline = previous ? previous->underline : first->state->underline > 0;
        }
        MeasureSoftLine(s);
        // Spacing goes between soft lines only: heights 14, 14 and 20 with a spacing of 2 make 52.
        height += (s == lines.first ? 0 : p->lineSpacing) + s->height;
        width = std::max(width, s->neededWidth);
        previous = s->lastRun;
    }
    line->height = std::max(1, height);
    p->SetLineWidth(line, width);
    line->wrapped = lines.first != lines.last;
    line->right = line->left + width - 1;
    line->bottom = line->top + line->height - 1;
    // Placing needs a second pass, since each top depends on the measured heights of the soft
    // lines above it.
    int y = line->top;
    for (SoftLineC* s : lines) {
        s->PlaceAt(y);
        y += s->height + p->lineSpacing;
    }
    if (Tracing(3))
        Trace(3, "Text Line bounds are: %d %d %d %d", line->left, line->top, line->width,
              line->height);
}

// Adds up the widths of the pieces and takes the tallest one's height. A graphic counts with its
// full height and adds no descent.
void MimeRichTextC::MeasureSoftLine(SoftLineC* s)
{
    int width = 0, height = 0, descent = 0;
    for (SoftRunC* piece = s->firstRun; piece; piece = piece->next) {
        width += piece->width;
        if (piece->graphic) {
            height = std::max(height, piece->graphic->Height());
        } else if (piece->font) {
            height = std::max(height, piece->font->Ascent() + piece->font->Descent());
            descent = std::max(descent, piece->font->Descent());
        }
    }
    // The first piece's run speaks for the whole soft line: its style decides the excerpt minimum
    // and the indents counted in neededWidth.
    const TextStateC& state = s->owner->Run(s->firstRun->runIndex)->state;
    SettleHeight(state, height, descent);
    s->width = width;
    s->height = height;
    s->descent = descent;
    s->x2 = s->x + width - 1;
    s->neededWidth = NeededWidth(state, width);
}

// An excerpt line is at least as tall as the main font, and a line with
// nothing of height takes its height.
void MimeRichTextC::SettleHeight(const TextStateC& state, int& height, int& descent)
{
    // The height of at least 1 keeps a line from vanishing even if the main font reports no size.
    const RichFontC& main = priv->MainFont();
    int mainHeight = std::max(1, main.Ascent() + main.Descent());
    if (state.excerptLevel > 0)
        height = std::max(height, mainHeight);
    if (height == 0) {
        height = mainHeight;
        descent = main.Descent();
    }
}

// Adds back what AvailableWidth takes off, so a soft line filled to the limit needs exactly
// textWidth.
int MimeRichTextC::NeededWidth(const TextStateC& state, int width)
{
    RichScreenP* p = priv;
    return width + p->indentWidth * (state.leftIndent + state.rightIndent) +
           state.excerptLevel * p->prefixWidth + p->marginWidth2;
}

// Most lines of a plain text: one soft line holding the whole run.  Text
// narrower than the available width is placed whole by FormatTextRun, so
// its height and width follow from the font; anything else (tabs, several
// runs, graphics, wrapping, a width at the limit) is laid out for real.
bool MimeRichTextC::MeasureSimpleLine(TextLineC* line, MeasuredStyleC& measured)
{
    RichScreenP* p = priv;
    if (line->runs.Count() != 1 || !line->Run(0)->IsText())
        return false;
    // The line is not written to until the last check has passed, so a false return leaves it
    // untouched for FormatLine.
    TextRunC* run = line->Run(0);
    const TextStateC& state = run->state;
    CharSpanC text = run->text.Chars();
    if (text.length && std::memchr(text.data, '\t', text.length))
        return false;
    // Lines in a row share their style: its font is looked up once.
    if (&state != measured.state) {
        // Styles are compared by address, so measured may be reused only while the style it points
        // to is alive and unchanged.
        measured.state = &state;
        measured.font = p->FontFor(state);
        measured.table = &MeasureOf(*measured.font);
    }
    RichFontC* font = measured.font;
    int avail = AvailableWidth(state.excerptLevel, state.leftIndent, state.rightIndent);
    size_t i = 0;
    long width = measured.table->WidthBelow(text.data, text.length, avail, i);
    p->charsMeasured += static_cast<long long>(i);
    // At or over the limit the measuring may have stopped early, so the width is no use as a
    // result. Empty text is accepted even when no space is available, as it cannot wrap.
    if (text.length && width >= avail)
        return false;
    int height = font->Ascent() + font->Descent();
    int descent = font->Descent();
    SettleHeight(state, height, descent);
    line->height = std::max(1, height);
    // The width must be set before the right edge, which is computed from line->width.
    p->SetLineWidth(line, NeededWidth(state, static_cast<int>(width)));
    line->wrapped = false;
    line->right = line->left + line->width - 1;
    line->bottom = line->top + line->height - 1;
    return true;
}

// Keeps only the size of the line. Soft lines built on the way are deleted again, so the line has
// to be formatted anew before anything needs its pieces.
void MimeRichTextC::MeasureLine(TextLineC* line, MeasuredStyleC& measured)
{
    if (MeasureSimpleLine(line, measured))
        return;
    FormatLine(line);
    line->DeleteSoftLines();
}

void MimeRichTextC::JustifySoftLine(SoftLineC* s)
{
    RichScreenP* p = priv;
    if (!s->firstRun)
        return;
    const TextStateC& state = s->owner->Run(s->firstRun->runIndex)->state;
    int left = p->marginWidth + state.excerptLevel * p->prefixWidth +
               state.leftIndent * p->indentWidth;
    int right = (p->resizeWidth ? std::max(p->docWidth, p->textWidth) : p->textWidth) -
                p->marginWidth - state.rightIndent * p->indentWidth;
    int x = left;
    char j = TextStateC::Last(state.justification);
    // Notes that some line's position depends on the width; JustifyWidthBound does nothing until
    // this is set.
    if (j == 'd' || j == 'b')
        p->widthBoundLines = true;
    if (j == 'd')
        x = left + (right - left + 1 - s->width) / 2;
    else if (j == 'b')
        x = right - s->width;
    // A soft line wider than its space would get a negative shift. It starts at the left edge
    // instead and runs over on the right.
    x = std::max(x, left);
    s->SetLeft(x);
    // The pieces were placed from the unjustified pen, so they are laid end to end again from the
    // new left edge, and graphics take their bounds along.
    for (SoftRunC* piece = s->firstRun; piece; piece = piece->next) {
        piece->x = x;
        if (piece->graphic) {
            piece->graphic->left = x;
            piece->graphic->right = x + piece->width - 1;
        }
        x += piece->width;
    }
}

// The lines not laid out yet are justified when they are.
void MimeRichTextC::JustifyAll()
{
    for (SoftLineC* s : priv->softLines.LaidOut())
        JustifySoftLine(s);
}

// A left edge depends on no width, so a text of flush-left lines is
// justified as it stands.
void MimeRichTextC::JustifyWidthBound()
{
    if (priv->widthBoundLines)
        JustifyAll();
}
