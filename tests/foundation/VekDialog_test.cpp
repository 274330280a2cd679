// gtest comes first: Xlib defines Bool, None and Status as macros.
#include <gtest/gtest.h>

#include "shell/VekDialogC.h"

TEST(VekDialogDeathTest, UnknownTypeEndsTheProgram)
{
    EXPECT_EXIT(VekDialogC("badWin", nullptr, nullptr, 0, 2), testing::ExitedWithCode(1),
                "^Bad type passed to VekDialogC::VekDialogC\n$");
}
