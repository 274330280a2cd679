// The 13 by 13 balls of the help-resource editor's rows: yellow for a
// widget with edits, red for one lacking quick or context help, green
// otherwise.  Only their two main colours differ.
#include "toolkit/HelpResBalls.h"

namespace {

const char* const redBall[] = {
    "13 13 5 1",
    "  c None",
    "# c black",
    ". c white",
    "a c #ffff00000000",
    "b c #ffff00000000",
    "     ###     ",
    "   ##aaa##   ",
    "  #aaaaaaa#  ",
    " #a...aaaaa# ",
    " #a...aaaab# ",
    "#aa...aaabbb#",
    "#aaaaaaabbbb#",
    "#aaaaaabbbbb#",
    " #aaaabbbbb# ",
    " #aaabbbbbb# ",
    "  #abbbbbb#  ",
    "   ##bbb##   ",
    "     ###     "};

const char* const greenBall[] = {
    "13 13 5 1",
    "  c None",
    "# c black",
    ". c white",
    "a c #0000cd000000",
    "b c #0000cdcd0000",
    "     ###     ",
    "   ##aaa##   ",
    "  #aaaaaaa#  ",
    " #a...aaaaa# ",
    " #a...aaaab# ",
    "#aa...aaabbb#",
    "#aaaaaaabbbb#",
    "#aaaaaabbbbb#",
    " #aaaabbbbb# ",
    " #aaabbbbbb# ",
    "  #abbbbbb#  ",
    "   ##bbb##   ",
    "     ###     "};

const char* const yellowBall[] = {
    "13 13 5 1",
    "  c None",
    "# c black",
    ". c white",
    "a c #ffffffff0000",
    "b c #ffffffff0000",
    "     ###     ",
    "   ##aaa##   ",
    "  #aaaaaaa#  ",
    " #a...aaaaa# ",
    " #a...aaaab# ",
    "#aa...aaabbb#",
    "#aaaaaaabbbb#",
    "#aaaaaabbbbb#",
    " #aaaabbbbb# ",
    " #aaabbbbbb# ",
    "  #abbbbbb#  ",
    "   ##bbb##   ",
    "     ###     "};

}  // namespace

XpmDataT HelpResBall(HelpResBallColor color)
{
    switch (color) {
    case HelpResBallColor::Yellow:
        return yellowBall;
    case HelpResBallColor::Red:
        return redBall;
    case HelpResBallColor::Green:
        break;
    }
    return greenBall;
}
