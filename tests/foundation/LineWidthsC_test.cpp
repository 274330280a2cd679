// The widest line follows every change, on both sides of the widths kept
// in place, and a width never counted is refused without harm.
#include "shell/LineWidthsC.h"

#include <gtest/gtest.h>

namespace {

TEST(LineWidthsC, WidestFollowsAddsAndRemovals)
{
    LineWidthsC widths;
    EXPECT_EQ(widths.Widest(), 0);
    const long added[] = {12, 8191, 8192, 16001, 12};
    for (long width : added)
        widths.Add(width);
    struct Step {
        long removed;
        bool counted;
        long widest;
    };
    const Step steps[] = {
        {16001, true, 8192}, {16001, false, 8192}, {8192, true, 8191}, {7, false, 8191},
        {8191, true, 12},    {12, true, 12},       {12, true, 0},      {12, false, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.removed);
        EXPECT_EQ(widths.Remove(step.removed), step.counted);
        EXPECT_EQ(widths.Widest(), step.widest);
    }
}

}  // namespace
