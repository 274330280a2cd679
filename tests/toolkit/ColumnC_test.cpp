// A column's effective width: the natural width within the limits, the
// minimum winning over the maximum.
#include <gtest/gtest.h>

#include "toolkit/ColumnC.h"

TEST(ColumnC, EffectiveWidthKeepsToTheLimits)
{
    struct Case {
        int natural, minimum, maximum, effective;
    } cases[] = {
        {300, 0, 120, 120}, {40, 80, 0, 80},  {50, 0, 0, 50},
        {50, 30, 70, 50},   {50, 90, 70, 90},  // a minimum above the maximum wins
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ColumnC column("tag");
        column.naturalWidth = c.natural;
        column.minWidth = c.minimum;
        column.maxWidth = c.maximum;
        EXPECT_EQ(column.EffectiveWidth(), c.effective)
            << c.natural << " " << c.minimum << " " << c.maximum;
    }
}
