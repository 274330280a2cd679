// The three balls of the help-resource editor, one picture in three pairs
// of colours, draw as they did when each held its own lines.
#include <gtest/gtest.h>

#include "tests/support/SamePicture.h"
#include "toolkit/HelpResBalls.h"

#include <string>

TEST(HelpResBalls, EachColourDrawsAsBefore)
{
    const std::string dir = QRV_SOURCE_DIR "/tests/toolkit/help-balls/";
    EXPECT_TRUE(DrawsLikeFile(HelpResBall(HelpResBallColor::Red), dir + "red.xpm"));
    EXPECT_TRUE(DrawsLikeFile(HelpResBall(HelpResBallColor::Green), dir + "green.xpm"));
    EXPECT_TRUE(DrawsLikeFile(HelpResBall(HelpResBallColor::Yellow), dir + "yellow.xpm"));
}
