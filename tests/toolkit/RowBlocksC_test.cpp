#include <gtest/gtest.h>

#include "toolkit/RowBlocksC.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The layout against the plain model of it: rows in order, each top the
// sum of the heights and spacings above it.
void ExpectPlaces(const RowBlocksC& layout, const std::vector<RowDataC*>& order,
                  const std::vector<int>& heights, int spacing)
{
    ASSERT_EQ(layout.Size(), order.size());
    int y = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(layout.Holds(order[i])) << i;
        ASSERT_EQ(layout.Top(order[i]), y) << i;
        ASSERT_EQ(order[i]->place.height, heights[i]) << i;
        y += heights[i] + spacing;
    }
    EXPECT_EQ(layout.Height(), order.empty() ? 0 : y - spacing);
    EXPECT_EQ(layout.First(), order.empty() ? nullptr : order.front());
    EXPECT_EQ(layout.Last(), order.empty() ? nullptr : order.back());
    std::vector<RowDataC*> visited;
    layout.VisitFrom(0, 0, [&visited](RowDataC* row) {
        visited.push_back(row);
        return true;
    });
    EXPECT_EQ(visited, order);
}

// The first row whose bottom, extended by below, reaches y, by the model.
size_t ModelFirstReaching(const std::vector<int>& heights, int spacing, int y, int below)
{
    int top = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (top + heights[i] - 1 + below >= y)
            return i;
        top += heights[i] + spacing;
    }
    return heights.size();
}

}  // namespace

// Rows of mixed heights going in at scattered places, enough of them into
// one stretch that its block splits again and again: every top, the
// height and the order stay those of the model, and a visit starts at
// the row the model names.
TEST(RowBlocksC, InsertionsAnywhereKeepEveryTopAndTheOrder)
{
    const int spacing = 2;
    std::vector<std::unique_ptr<RowDataC>> records;
    auto make = [&records]() {
        records.emplace_back(new RowDataC(nullptr, nullptr, 0));
        return records.back().get();
    };
    RowBlocksC layout;
    layout.Clear(spacing);
    std::vector<RowDataC*> order;
    std::vector<int> heights;
    ExpectPlaces(layout, order, heights, spacing);
    for (int i = 0; i < 600; ++i) {
        order.push_back(make());
        heights.push_back(13 + i % 3);
        layout.Append(order.back(), heights.back());
    }
    ExpectPlaces(layout, order, heights, spacing);

    uint32_t seed = 7;
    for (int i = 0; i < 1500; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Most go into the first hundred rows, the rest anywhere or last.
        size_t at = i % 4 ? (seed >> 8) % 100 : (seed >> 8) % (order.size() + 1);
        RowDataC* next = at < order.size() ? order[at] : nullptr;
        RowDataC* row = make();
        int height = 10 + static_cast<int>((seed >> 4) % 9);
        ASSERT_TRUE(layout.Insert(row, height, next));
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), row);
        heights.insert(heights.begin() + static_cast<std::ptrdiff_t>(at), height);
    }
    ExpectPlaces(layout, order, heights, spacing);

    for (int y : {0, 1, 12, 13, 14, 15, 500, 12345, layout.Height() - 1, layout.Height() + 5}) {
        for (int below : {0, spacing}) {
            size_t expected = ModelFirstReaching(heights, spacing, y, below);
            RowDataC* first = nullptr;
            layout.VisitFrom(y, below, [&first](RowDataC* row) {
                first = row;
                return false;
            });
            EXPECT_EQ(first, expected < order.size() ? order[expected] : nullptr)
                << "y " << y << " below " << below;
        }
    }
}

// A row that is not in the layout (never placed, or placed by the layout
// before the last Clear) is no place to insert at.
TEST(RowBlocksC, OnlyRowsOfThisLayoutCount)
{
    RowDataC kept(nullptr, nullptr, 0), dropped(nullptr, nullptr, 1), stranger(nullptr, nullptr, 2);
    RowDataC row(nullptr, nullptr, 3);
    RowBlocksC layout;
    layout.Clear(0);
    layout.Append(&dropped, 10);
    layout.Clear(0);
    layout.Append(&kept, 10);
    EXPECT_FALSE(layout.Holds(&dropped));
    EXPECT_FALSE(layout.Holds(&stranger));
    EXPECT_FALSE(layout.Insert(&row, 10, &dropped));
    EXPECT_FALSE(layout.Insert(&row, 10, &stranger));
    EXPECT_EQ(layout.Size(), 1u);
    EXPECT_TRUE(layout.Insert(&row, 10, &kept));
    EXPECT_EQ(layout.First(), &row);
    EXPECT_EQ(layout.Top(&kept), 10);
}
