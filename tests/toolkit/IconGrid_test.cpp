// The icon views' grid arithmetic without a display: columns, rows and the
// content height, the key moves over an incomplete last row, the hit
// test's choice between cells, and labels cut into lines.
#include <gtest/gtest.h>

#include "toolkit/IconGrid.h"

#include <cstring>
#include <string>
#include <vector>

using IconGrid::Key;

TEST(IconGrid, ColumnsRowsAndContentHeight)
{
    EXPECT_EQ(IconGrid::Columns(300, 64, 10), 4);
    EXPECT_EQ(IconGrid::Columns(40, 64, 10), 1);  // narrower than one cell
    EXPECT_EQ(IconGrid::Columns(300, 0, 0), 1);
    EXPECT_EQ(IconGrid::Rows(9, 4), 3);
    EXPECT_EQ(IconGrid::Rows(8, 4), 2);
    EXPECT_EQ(IconGrid::Rows(0, 4), 0);
    EXPECT_EQ(IconGrid::ContentHeight(3, 50, 5), 160);
    EXPECT_EQ(IconGrid::ContentHeight(0, 50, 5), 0);
}

// 4 columns, 10 items: rows 0 and 1 full, row 2 holds indexes 8 and 9.
TEST(IconGrid, KeysOverAnIncompleteLastRow)
{
    const int n = 4, rows = 3, count = 10;
    struct Case {
        Key key;
        bool control;
        int r, c, expected;
    };
    const Case cases[] = {
        {Key::Left, false, 1, 2, 5},   {Key::Left, false, 1, 0, -1},
        {Key::Left, true, 1, 2, 4},    {Key::Right, false, 1, 2, 7},
        {Key::Right, false, 1, 3, -1}, {Key::Right, false, 2, 1, -1},  // index 10
        {Key::Right, true, 1, 0, 7},   {Key::Right, true, 2, 0, 9},    // last item
        {Key::Up, false, 2, 1, 5},     {Key::Up, false, 0, 1, -1},
        {Key::Up, true, 2, 1, 1},      {Key::Down, false, 0, 3, 7},
        {Key::Down, false, 1, 3, -1},  {Key::Down, false, 1, 1, 9},
        {Key::Down, false, 2, 0, -1},  {Key::Down, true, 0, 1, 9},
        {Key::Down, true, 0, 3, 7},  // no item in that column below
        {Key::Home, false, 2, 1, 0},   {Key::End, true, 0, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.key) << " control " << c.control
                                        << " at " << c.r << "," << c.c);
        EXPECT_EQ(IconGrid::KeyTarget(c.key, c.control, c.r, c.c, n, rows, count), c.expected);
    }
    EXPECT_EQ(IconGrid::KeyTarget(Key::End, false, 0, 0, n, 0, 0), -1);
}

// Cells 40 x 30 with 10 pixels between them.
TEST(IconGrid, AHitPicksTheCellHoldingThePointElseTheNearestCentre)
{
    const std::vector<RectC> two = {RectC(0, 0, 40, 30), RectC(50, 0, 40, 30)};
    EXPECT_EQ(IconGrid::Pick(0, 0, two), 0);  // the first pixel belongs to the cell
    EXPECT_EQ(IconGrid::Pick(50, 29, two), 1);
    EXPECT_EQ(IconGrid::Pick(43, 15, two), 0);  // in the gap, nearer the left centre
    EXPECT_EQ(IconGrid::Pick(47, 15, two), 1);
    EXPECT_EQ(IconGrid::Pick(45, 15, two), 1);  // a tie goes to the later cell
    EXPECT_EQ(IconGrid::Pick(45, 15, {}), -1);
    EXPECT_EQ(IconGrid::Pick(500, 500, {RectC(0, 0, 4, 4)}), 0);  // the only one met
    EXPECT_TRUE(IconGrid::Meet(RectC(0, 0, 1, 1), RectC(0, 0, 40, 30)));
    EXPECT_FALSE(IconGrid::Meet(RectC(40, 0, 1, 1), RectC(0, 0, 40, 30)));
}

TEST(IconGrid, LabelsAreCutAtNewlines)
{
    struct Case {
        const char* label;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"in\nbox", {"in", "box"}},
        {"a\n\nb", {"a", "", "b"}},
        {"trailing\n", {"trailing"}},
        {"", {}},
        {"\n", {""}},
        {"one", {"one"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconGrid::SplitLabel(c.label, static_cast<unsigned>(std::strlen(c.label))),
                  c.lines)
            << c.label;
}
