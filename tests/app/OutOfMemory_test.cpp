// Running out of memory ends the program with status 1 and says why, also
// when there is no display to show the message on.
#include <gtest/gtest.h>

#include "app/OutOfMemory.h"

#include <new>

namespace {

TEST(OutOfMemoryDeathTest, TheHandlerSaysSoAndExitsWithOne)
{
    InstallOutOfMemoryHandler();
    EXPECT_EQ(std::get_new_handler(), &OutOfMemory);
    EXPECT_EXIT(std::get_new_handler()(), ::testing::ExitedWithCode(1),
                "The application has run out of memory\nand cannot continue");
}

}  // namespace
