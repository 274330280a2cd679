/*
 * Splits the shown rows over one to three lines, looks up the vertical edges for that many lines
 * and the horizontal edges for the cells of each, and pairs them into one place per row. Both
 * counts are clamped first, and the tables rely on that.
 */
#include "compose/HeaderPlacement.h"

#include <algorithm>

namespace {

struct EdgeC {
    int from, to;
};

// The column or row edges of n equal cells, as the layout fixes them.
std::vector<EdgeC> Edges(int n)
{
    switch (n) {
    case 1:
        return {{0, 100}};
    case 2:
        return {{0, 49}, {51, 100}};
    case 3:
        return {{0, 33}, {34, 66}, {67, 100}};
    case 4:
        return {{0, 24}, {26, 49}, {51, 74}, {76, 100}};
    default:
        return {{0, 20}, {21, 40}, {41, 60}, {61, 80}, {81, 100}};
    }
}

// How many forms stand in each line.
std::vector<int> LineSizes(int n, int m)
{
    if (n <= 2)
        return {n};
    // Rows stand in pairs with an odd last one alone: 5 gives 2, 2, 1.
    if (m <= 2) {
        std::vector<int> lines(n / 2, 2);
        if (n % 2)
            lines.push_back(1);
        return lines;
    }
    if (n <= m)
        return {n};
    switch (n) {
    case 4:
        return {2, 2};
    case 5:
        return {3, 2};
    // Only 6 gets here: 3 has returned above, since m is now at least 3.
    default:
        return {3, 3};
    }
}

}  // namespace

std::vector<FormPlaceC> HeaderFormPlaces(int shownRows, int perLine)
{
    int n = std::clamp(shownRows, 2, 6);
    int m = std::clamp(perLine, 1, 5);
    std::vector<int> lines = LineSizes(n, m);
    std::vector<EdgeC> rows = Edges(static_cast<int>(lines.size()));
    std::vector<FormPlaceC> places;
    for (size_t r = 0; r < lines.size(); ++r)
        for (EdgeC column : Edges(lines[r]))
            places.push_back({column.from, column.to, rows[r].from, rows[r].to});
    return places;
}
