// The arithmetic of the grid box: the preferred length of a run of rows or
// columns, and how a given length is shared among them.  Pure functions on
// plain records, so the figures can be checked without a display.
#ifndef QRV_TOOLKIT_GRIDSIZING_H
#define QRV_TOOLKIT_GRIDSIZING_H

#include <vector>

// One row or column as the sizing sees it.  size and position are inputs
// (the current values, kept where the sharing leaves them) and outputs.
struct GridLineC {
    bool visible = true;
    bool resizable = true;
    int maxPref = 0;  // the largest preferred size of its children
    int size = 0;
    int position = 0;
};

// Twice the margin plus the visible lines and the spacing between them;
// with uniform every visible line counts as long as the longest.  The
// result is a 16-bit length (it wraps like one); with no visible line it is
// twice the margin.
unsigned short PreferredLength(const std::vector<GridLineC>& lines, int margin, int spacing,
                               bool uniform);

// Fits the lines into total: fixed lines get their preferred size, the
// rest of the length (never below 0) is shared among the visible resizable
// lines, equally with uniform, else in proportion to their preferred
// sizes, truncated; with nothing to share they keep their sizes.  Visible
// lines are then placed from the margin on, spacing apart; hidden lines
// keep their size and position and take no room.
void FitLines(std::vector<GridLineC>& lines, int total, int margin, int spacing, bool uniform);

#endif
