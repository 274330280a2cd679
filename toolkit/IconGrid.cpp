/*
 * Turns counts, sizes and points into places in a grid filled row by row, keeping no state between
 * calls. The displayed index of a cell is r * n + c, and the key functions work from that formula.
 * KeyTarget passes the arrow keys to Sideways or Vertical and answers Home and End itself, with -1
 * meaning that the focus has nowhere to go.
 */
#include "toolkit/IconGrid.h"

#include <cmath>

namespace IconGrid {

int Columns(int width, int cellWidth, int spacing)
{
    // With both at zero the division below would have a zero divisor.
    if (cellWidth < 1 && spacing < 1)
        return 1;
    int columns = width / (cellWidth + spacing);
    return columns < 1 ? 1 : columns;
}

int Rows(int count, int columns)
{
    return columns < 1 ? 0 : (count + columns - 1) / columns;
}

int ContentHeight(int rows, int cellHeight, int spacing)
{
    return rows < 1 ? 0 : rows * cellHeight + (rows - 1) * spacing;
}

static int Within(int index, int count)
{
    return index >= 0 && index < count ? index : -1;
}

// A plain step stops at the row's ends and never wraps. With control, a short last row cuts the
// target back to the last item: in row 2 of 10 items in 4 columns, 11 becomes 9.
static int Sideways(bool right, bool control, int r, int c, int n, int count)
{
    if (!right) {
        if (control)
            return r * n;
        return c == 0 ? -1 : r * n + c - 1;
    }
    if (control) {
        int last = (r + 1) * n - 1;
        return last < count ? last : count - 1;
    }
    return c == n - 1 ? -1 : Within(r * n + c + 1, count);
}

static int Vertical(bool down, bool control, int r, int c, int n, int rows, int count)
{
    if (!down) {
        if (control)
            return c;
        return r == 0 ? -1 : (r - 1) * n + c;
    }
    // A short last row may lack this column, and then the row above answers: 10 items in 4
    // columns, column 3, give 11, then 7.
    if (control) {
        int bottom = (rows - 1) * n + c;
        return bottom < count ? bottom : Within(bottom - n, count);
    }
    return r == rows - 1 ? -1 : Within((r + 1) * n + c, count);
}

int KeyTarget(Key key, bool control, int r, int c, int n, int rows, int count)
{
    if (count < 1)
        return -1;
    switch (key) {
    case Key::Left:
    case Key::Right:
        return Sideways(key == Key::Right, control, r, c, n, count);
    case Key::Up:
    case Key::Down:
        return Vertical(key == Key::Down, control, r, c, n, rows, count);
    case Key::Home:
        return 0;
    case Key::End:
        return count - 1;
    }
    return -1;
}

int Pick(int x, int y, const std::vector<RectC>& cells)
{
    if (cells.empty())
        return -1;
    // A lone cell is taken even when the point lies outside it.
    if (cells.size() == 1)
        return 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const RectC& r = cells[i];
        if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2)
            return static_cast<int>(i);
    }
    int best = -1, bestDistance = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const RectC& r = cells[i];
        double dx = x - (r.x1 + r.wd / 2), dy = y - (r.y1 + r.ht / 2);
        int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        if (best < 0 || distance <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<std::string> SplitLabel(const char* text, unsigned length)
{
    std::vector<std::string> lines;
    unsigned start = 0;
    for (unsigned i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            lines.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    if (start < length)
        lines.emplace_back(text + start, length - start);
    return lines;
}

}  // namespace IconGrid
