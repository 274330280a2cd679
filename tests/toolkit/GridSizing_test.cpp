// The grid box's arithmetic: preferred lengths and the sharing of a given
// length among rows or columns.
#include <gtest/gtest.h>

#include "toolkit/GridSizing.h"

#include <vector>

struct FitCaseC {
    const char* what;
    std::vector<GridLineC> lines;
    int total, margin, spacing;
    bool uniform;
    std::vector<int> sizes, positions;
};

TEST(GridSizing, FitLinesSharesTheRemainder)
{
    auto fixed = [](int pref) { return GridLineC{true, false, pref, 0, 0}; };
    auto grows = [](int pref, int size = 0) { return GridLineC{true, true, pref, size, 0}; };
    GridLineC hidden{false, true, 40, 7, 3};
    const FitCaseC cases[] = {
        {"fixed 80 and a growing 50 in 300",
         {fixed(80), grows(50)},
         300,
         10,
         5,
         false,
         {80, 195},
         {10, 95}},
        {"uniform halves of 101", {grows(10), grows(90)}, 121, 10, 0, true, {50, 50}, {10, 60}},
        // Neither column holds the whole sum: shares in proportion, truncated.
        {"proportional 30:70 of 200", {grows(30), grows(70)}, 200, 0, 0, false, {60, 140}, {0, 60}},
        {"proportional thirds",
         {grows(1), grows(1), grows(1)},
         100,
         0,
         0,
         false,
         {33, 33, 33},
         {0, 33, 66}},
        // The fixed columns take more than there is: nothing is shared and
        // the growing column keeps its size.
        {"fixed beyond the width",
         {fixed(200), grows(50, 12)},
         100,
         10,
         5,
         false,
         {200, 12},
         {10, 215}},
        {"hidden line takes no room",
         {fixed(20), hidden, grows(30)},
         100,
         0,
         10,
         false,
         {20, 7, 70},
         {0, 3, 30}},
        {"no preferred sizes, nothing to share",
         {grows(0, 4), grows(0, 6)},
         100,
         0,
         0,
         false,
         {4, 6},
         {0, 4}},
    };
    for (const FitCaseC& c : cases) {
        std::vector<GridLineC> lines = c.lines;
        FitLines(lines, c.total, c.margin, c.spacing, c.uniform);
        for (size_t i = 0; i < lines.size(); i++) {
            EXPECT_EQ(lines[i].size, c.sizes[i]) << c.what << ", line " << i;
            EXPECT_EQ(lines[i].position, c.positions[i]) << c.what << ", line " << i;
        }
    }
}

TEST(GridSizing, PreferredLengthCountsVisibleLinesAndSpacing)
{
    GridLineC a{true, true, 80, 0, 0}, b{true, true, 50, 0, 0}, off{false, true, 500, 0, 0};
    EXPECT_EQ(PreferredLength({a, b}, 10, 5, false), 2 * 10 + 80 + 5 + 50);
    EXPECT_EQ(PreferredLength({a, off, b}, 10, 5, false), 2 * 10 + 80 + 5 + 50);
    EXPECT_EQ(PreferredLength({a, b}, 10, 5, true), 2 * 10 + 2 * 80 + 5);
    // Nothing visible: the margins alone, not a wrapped negative spacing.
    EXPECT_EQ(PreferredLength({off}, 10, 5, false), 20);
    EXPECT_EQ(PreferredLength({}, 3, 8, true), 6);
}
