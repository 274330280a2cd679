// The arithmetic of the icon views' grid, apart from any display: columns
// that fit the drawing area, rows, the content height, the cell a key
// moves the focus to, the hit test's choice among cells, and labels cut
// into lines.
#ifndef QRV_TOOLKIT_ICONGRID_H
#define QRV_TOOLKIT_ICONGRID_H

#include "toolkit/RectC.h"

#include <string>
#include <vector>

namespace IconGrid {

// width / (cell + spacing), at least 1.
int Columns(int width, int cellWidth, int spacing);
// count / columns rounded up.
int Rows(int count, int columns);
// rows cells and the spacing between them; 0 without rows.
int ContentHeight(int rows, int cellHeight, int spacing);

enum class Key { Left, Right, Up, Down, Home, End };

// The displayed index a key moves the focus to from row r, column c of a
// grid of n columns and rows rows holding count items, or -1 for none.
int KeyTarget(Key key, bool control, int r, int c, int n, int rows, int count);

// Of cells met by the probe around (x, y), in displayed order: the first
// containing the point, else the one whose centre is nearest (distance
// truncated, a later cell winning ties); -1 for none.
int Pick(int x, int y, const std::vector<RectC>& cells);

// True when the rectangles share a pixel (corners inclusive).
inline bool Meet(const RectC& a, const RectC& b)
{
    return !(a.x2 < b.x1 || b.x2 < a.x1 || a.y2 < b.y1 || b.y2 < a.y1);
}

// A label cut at every newline: a final newline adds no empty line and an
// empty label has no lines.
std::vector<std::string> SplitLabel(const char* text, unsigned length);

}  // namespace IconGrid

#endif
