/*
 * Converts between text positions and places on the laid-out screen lines. One constructor goes
 * from a text position to a piece and its x, the other from an x on a soft line to the nearest
 * piece and character, and TextPos leads back to the text. PieceXAt and CharAtX do the measuring
 * within a piece. A position that finds no piece keeps no soft line, and TextPos then returns an
 * empty TextPosC.
 */
#include "richtext/ScreenPosC.h"

#include "richtext/SoftChainC.h"
#include "richtext/TextLineC.h"
#include "richtext/TextMeasure.h"
#include "richtext/RichFontC.h"

#include <algorithm>
#include <cstdlib>

int PieceXAt(SoftRunC* piece, int n)
{
    if (n <= 0)
        return piece->x;
    // Graphics, tabs and pieces without a font have no inner positions: anything past 0 is their
    // right edge.
    if (n >= piece->Count() || piece->graphic || piece->IsTab() || !piece->font)
        return piece->x + piece->width;
    CharSpanC text = piece->Text();
    size_t count = std::min(static_cast<size_t>(n), static_cast<size_t>(text.length));
    return piece->x + static_cast<int>(MeasureOf(*piece->font).Width(text.data, count));
}

ScreenPosC::ScreenPosC(SoftChainC& lines, const TextPosC& pos)
{
    if (!pos.line)
        return;
    // The first piece that holds the offset before its end; at a piece's
    // end, the last such piece (the next soft line's start wins a wrap).
    SoftRunC* atEnd = nullptr;
    for (SoftLineC* s : lines.Of(pos.line)) {
        for (SoftRunC* p = s->firstRun; p; p = p->next) {
            if (p->runIndex != pos.run || pos.offset < p->offset)
                continue;
            int end = p->offset + p->Count();
            if (pos.offset < end || (pos.offset == end && p->Count() == 0)) {
                piece = p;
                break;
            }
            // Only a fallback, since a later piece may start at this offset. With pieces 0 to 10
            // and 10 to 15, offset 10 belongs to the second.
            if (pos.offset == end)
                atEnd = p;
        }
        if (piece)
            break;
    }
    if (!piece)
        piece = atEnd;
    if (!piece)
        return;
    softLine = piece->softLine;
    offset = pos.offset;
    x = PieceXAt(piece, pos.offset - piece->offset);
}

ScreenPosC::ScreenPosC(SoftLineC* line, int atX)
{
    if (!line)
        return;
    piece = PieceAtX(line, atX);
    if (!piece)
        return;
    softLine = line;
    int n = CharAtX(piece, atX);
    offset = piece->offset + n;
    // Measured again from the character, so x lies on a character edge and may differ from atX.
    x = PieceXAt(piece, n);
}

TextPosC ScreenPosC::TextPos() const
{
    if (!softLine || !piece)
        return TextPosC();
    return TextPosC(softLine->owner, piece->runIndex, offset);
}

SoftRunC* PieceAtX(SoftLineC* line, int x)
{
    for (SoftRunC* p = line->firstRun; p; p = p->next) {
        // The first piece that ends beyond x; if x falls in a gap before it, the piece in front of
        // the gap is taken.
        if (p->x + p->width > x)
            return x < p->x && p->prev ? p->prev : p;
    }
    return x > line->x ? line->lastRun : line->firstRun;
}

int CharAtX(SoftRunC* piece, int x)
{
    if (x <= piece->x)
        return 0;
    if (x >= piece->x + piece->width)
        return piece->Count();
    // An undivided piece goes by its nearer edge, the middle counting as the right: at x 10 and
    // width 20, 19 gives 0 and 20 gives Count().
    if (piece->graphic || piece->IsTab() || !piece->font)
        return x - piece->x >= piece->x + piece->width - x ? piece->Count() : 0;
    const TextMeasureC& m = MeasureOf(*piece->font);
    CharSpanC text = piece->Text();
    size_t count = text.length;
    int right = piece->x;
    for (size_t n = 0; n < count;) {
        // Width moves n past the character it measures, so the result is the offset after the
        // character under x. With two characters 6 wide from x 0, x 3 gives 1 and x 6 gives 2.
        right += m.Width(text.data, count, n);
        if (x <= right - 1)
            return static_cast<int>(n);
    }
    return static_cast<int>(count);
}

// Returns the piece's left edge or the last pixel of a character, which CharAtX maps to the offset
// after that character. With the same two characters, 2 goes to 0 and 4 goes to 5.
int SnapToCharBoundary(SoftRunC* piece, int x)
{
    if (x < piece->x)
        return piece->x;
    if (x >= piece->x + piece->width)
        return piece->x + piece->width - 1;
    if (!piece->font || piece->graphic || piece->IsTab())
        return x;
    const TextMeasureC& m = MeasureOf(*piece->font);
    int best = piece->x;
    int right = piece->x;
    CharSpanC text = piece->Text();
    size_t count = text.length;
    for (size_t n = 0; n < count;) {
        right += m.Width(text.data, count, n);
        // The end of the last character is no candidate here; it is returned only for an x at or
        // past the piece's right edge.
        if (n >= count)
            break;
        int candidate = right - 1;
        // Candidates grow to the right, so once one is farther away than the best, the later ones
        // are too.
        if (std::abs(candidate - x) > std::abs(best - x))
            break;
        if (std::abs(candidate - x) < std::abs(best - x))
            best = candidate;
    }
    return best;
}

// Measures as if the soft lines were joined end to end, each visibleWidth wide. With width 500,
// from x 450 to x 30 on the next line is 80, and 580 with one line between.
int ScreenDistance(const ScreenPosC& a, const ScreenPosC& b, int visibleWidth)
{
    if (a.softLine == b.softLine)
        return std::abs(a.x - b.x);
    const ScreenPosC* upper = &a;
    const ScreenPosC* lower = &b;
    if (a.softLine && b.softLine && a.softLine->y > b.softLine->y) {
        upper = &b;
        lower = &a;
    }
    int distance = visibleWidth - upper->x + lower->x;
    // Every line between two displayed positions is laid out: the chain's
    // links (up to its ownerless head) are enough, and lay out nothing.
    for (SoftLineC* s = upper->softLine ? upper->softLine->next : nullptr;
         s && s->owner && s != lower->softLine; s = s->next)
        distance += visibleWidth;
    return distance;
}
