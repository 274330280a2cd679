#include <gtest/gtest.h>

#include "toolkit/RowBlocksC.h"

#include <cstdint>
#include <vector>

namespace {

// A gap in the model: a position that takes no room.
const int gap = -1;

// The layout against the plain model of it: positions in order, each top
// the sum of the heights and spacings of the rows above it.
void ExpectPlaces(const RowBlocksC& layout, const std::vector<int>& heights, int spacing)
{
    ASSERT_EQ(layout.Size(), heights.size());
    int y = 0;
    bool anyRow = false;
    for (size_t i = 0; i < heights.size(); ++i) {
        RowPlaceC place = layout.PlaceAt(i);
        ASSERT_EQ(place.index, i);
        ASSERT_EQ(place.Gap(), heights[i] == gap) << i;
        ASSERT_EQ(place.top, y) << i;
        if (heights[i] != gap) {
            ASSERT_EQ(place.height, heights[i]) << i;
            y += heights[i] + spacing;
            anyRow = true;
        }
    }
    EXPECT_EQ(layout.Height(), anyRow ? y - spacing : 0);
    std::vector<size_t> visited;
    layout.VisitFrom(-1, 0, [&visited, &layout](const RowPlaceC& place) {
        EXPECT_EQ(place.top, layout.PlaceAt(place.index).top);
        visited.push_back(place.index);
        return true;
    });
    ASSERT_EQ(visited.size(), heights.size());
    for (size_t i = 0; i < visited.size(); ++i)
        ASSERT_EQ(visited[i], i);
}

// The first row whose bottom, extended by below, reaches y, by the model.
size_t ModelFirstReaching(const std::vector<int>& heights, int spacing, int y, int below)
{
    int top = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (heights[i] == gap)
            continue;
        if (top + heights[i] - 1 + below >= y)
            return i;
        top += heights[i] + spacing;
    }
    return heights.size();
}

}  // namespace

// Rows of mixed heights and gaps going in at scattered places, enough of
// them into one stretch that its block splits again and again: every top,
// the height and the order stay those of the model, and a visit starts at
// the row the model names (or at gaps right above it).
TEST(RowBlocksC, InsertionsAnywhereKeepEveryTopAndTheOrder)
{
    const int spacing = 2;
    RowBlocksC layout;
    layout.Clear(spacing);
    std::vector<int> heights;
    ExpectPlaces(layout, heights, spacing);
    for (int i = 0; i < 600; ++i) {
        heights.push_back(i % 7 == 3 ? gap : 13 + i % 3);
        if (heights.back() == gap)
            layout.AppendGap();
        else
            layout.Append(heights.back());
    }
    ExpectPlaces(layout, heights, spacing);

    uint32_t seed = 7;
    for (int i = 0; i < 1500; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Most go into the first hundred rows, the rest anywhere or last.
        size_t at = i % 4 ? (seed >> 8) % 100 : (seed >> 8) % (heights.size() + 1);
        int height = 10 + static_cast<int>((seed >> 4) % 9);
        ASSERT_TRUE(layout.Insert(at, height));
        heights.insert(heights.begin() + static_cast<std::ptrdiff_t>(at), height);
    }
    ExpectPlaces(layout, heights, spacing);

    for (int y : {0, 1, 12, 13, 14, 15, 500, 12345, layout.Height() - 1, layout.Height() + 5}) {
        for (int below : {0, spacing}) {
            size_t expected = ModelFirstReaching(heights, spacing, y, below);
            size_t first = heights.size();
            layout.VisitFrom(y, below, [&first](const RowPlaceC& place) {
                if (place.Gap())
                    return true;
                first = place.index;
                return false;
            });
            EXPECT_EQ(first, expected) << "y " << y << " below " << below;
        }
    }
}

// A position that is not in the layout (beyond its end, or one of the
// layout before the last Clear) is no place to insert at.
TEST(RowBlocksC, OnlyRowsOfThisLayoutCount)
{
    RowBlocksC layout;
    layout.Clear(0);
    layout.Append(10);
    layout.Append(10);
    layout.Clear(0);
    layout.Append(10);
    EXPECT_EQ(layout.Size(), 1u);
    EXPECT_FALSE(layout.Insert(2, 10));
    EXPECT_EQ(layout.Size(), 1u);
    EXPECT_TRUE(layout.Insert(0, 20));
    EXPECT_EQ(layout.PlaceAt(1).top, 20);
    EXPECT_TRUE(layout.Insert(2, 5));
    EXPECT_EQ(layout.PlaceAt(2).top, 30);
    EXPECT_EQ(layout.Height(), 35);
}

// Gaps take no room: a layout of gaps alone is no height, and a gap
// between two rows leaves them one spacing apart.
TEST(RowBlocksC, GapsTakeNoRoom)
{
    RowBlocksC layout;
    layout.Clear(3);
    layout.AppendGap();
    EXPECT_EQ(layout.Height(), 0);
    layout.Append(10);
    layout.AppendGap();
    layout.Append(10);
    layout.AppendGap();
    EXPECT_EQ(layout.PlaceAt(1).top, 0);
    EXPECT_EQ(layout.PlaceAt(3).top, 13);
    EXPECT_EQ(layout.Height(), 23);
}
