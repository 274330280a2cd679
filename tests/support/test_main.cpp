// The main of every headless test program.
#include "tests/support/SurroundingsKeeper.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    KeepSurroundings();
    return RUN_ALL_TESTS();
}
