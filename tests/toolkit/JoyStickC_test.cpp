// The joystick's arithmetic and the view box's step from it.
#include <gtest/gtest.h>

#include "toolkit/JoyStickC.h"
#include "toolkit/VBoxWindowC.h"

TEST(JoyStickC, DisplacementIsPercentOfTheHalfSizeTruncatedTowardZero)
{
    struct {
        int tip, size, percent;
    } cases[] = {
        {6, 15, -14},                          // the drawn rest stub, one pixel above the centre 7
        {14, 15, 100},                         // the edge
        {13, 15, 85},                          // clamped at size - 2
        {0, 15, -100}, {7, 15, 0}, {5, 1, 0},  // under 2 pixels: no divisor, no displacement
        {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.percent, JoyStickC::Displacement(c.tip, c.size)) << c.tip << " in " << c.size;
}

TEST(JoyStickC, TheBoxStepsByOnePixelAtLowSpeedsAndProportionallyAbove)
{
    struct {
        int inc, displacement, step;
    } cases[] = {
        {5, 100, 5}, {5, -30, -1}, {5, 30, 2}, {5, 0, 0},  {10, -100, -9},
        {1, 37, 1},  {1, -2, -1},  {1, 0, 0},  {0, 50, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.step, VBoxWindowC::JoyStickStep(c.inc, c.displacement))
            << "speed " << c.inc << ", displacement " << c.displacement;
}
