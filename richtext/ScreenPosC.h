// A document position as the screen shows it: the soft line and piece
// that hold it, the offset in the run, and its x in document pixels.  A
// position that is not displayed (in spaces that vanished at a wrap, or
// while the widget lays nothing out) has no soft line and x 0.
#ifndef QRV_RICHTEXT_SCREENPOSC_H
#define QRV_RICHTEXT_SCREENPOSC_H

#include "richtext/TextPosC.h"

class SoftChainC;
class SoftLineC;
class SoftRunC;

class ScreenPosC {
public:
    SoftLineC* softLine = nullptr;
    SoftRunC* piece = nullptr;
    int offset = 0;
    int x = 0;

    ScreenPosC() = default;
    // Where the text position is displayed among the soft lines of lines
    // (its line laid out first).
    ScreenPosC(SoftChainC& lines, const TextPosC& pos);
    // The position under x on the soft line.
    ScreenPosC(SoftLineC* line, int x);

    bool IsNowhere() const { return softLine == nullptr; }
    TextPosC TextPos() const;
};

// Geometry of laid-out soft lines and pieces (document pixels).
// The piece under x; null only for a soft line without pieces.
SoftRunC* PieceAtX(SoftLineC* line, int x);
// Characters of the piece left of x: 0 to its count.
int CharAtX(SoftRunC* piece, int x);
// x moved to the nearest character boundary pixel of the piece.
int SnapToCharBoundary(SoftRunC* piece, int x);
// x of the boundary after n characters of the piece.
int PieceXAt(SoftRunC* piece, int n);
// Pixels along the reading order between two displayed positions.
int ScreenDistance(const ScreenPosC& a, const ScreenPosC& b, int visibleWidth);

#endif
