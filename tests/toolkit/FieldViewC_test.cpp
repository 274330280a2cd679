// The field view's rules that need no display: the title click's sort-key
// cycle and the hit test's choice between two rows.
#include <gtest/gtest.h>

#include "toolkit/FieldViewC.h"

#include <vector>

namespace {

IntListC ListOf(const std::vector<int>& keys)
{
    IntListC list;
    for (int k : keys)
        list.Append(k);
    return list;
}

std::vector<int> VectorOf(const IntListC& list)
{
    std::vector<int> keys;
    for (unsigned i = 0; i < list.Size(); ++i)
        keys.push_back(*list[i]);
    return keys;
}

}  // namespace

TEST(FieldViewSortKeys, TitleClicksCycle)
{
    struct Case {
        std::vector<int> before;
        int column;
        bool extend;
        std::vector<int> after;
    } cases[] = {
        {{}, 0, false, {1}},        {{1}, 0, false, {-1}},
        {{-1}, 0, false, {}},       {{3, 1}, 0, false, {-1}},  // a plain click drops the other keys
        {{3, -1}, 0, false, {}},    {{3}, 0, false, {1}},
        {{1}, 2, true, {1, 3}},  // extending appends ascending
        {{1, 3}, 2, true, {1, -3}}, {{1, -3}, 2, true, {1}},
        {{}, 4, true, {5}},
    };
    for (const Case& c : cases) {
        IntListC keys = ListOf(c.before);
        FieldViewC::CycleSortKey(keys, c.column, c.extend);
        EXPECT_EQ(VectorOf(keys), c.after) << c.column << (c.extend ? " extend" : "");
    }
}

TEST(FieldViewHitTest, ChoosesBetweenTwoRows)
{
    RectC upper(0, 0, 100, 10);   // y 0 to 9
    RectC lower(0, 14, 100, 10);  // y 14 to 23: a spacing of 4 between
    struct Case {
        int y;
        bool lower;
    } cases[] = {
        {5, false},  {9, false},   // inside the upper row
        {10, false}, {11, false},  // nearer the upper row
        {12, true},                // a tie goes to the lower row
        {13, true},  {14, true},  {20, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldViewC::PicksLowerRow(c.y, upper, lower), c.lower) << c.y;
}
