// The 13 by 13 balls of the help-resource editor's rows: yellow for a
// widget with edits, red for one lacking quick or context help, green
// otherwise.  They share their pixels and differ in their two main colours.
#include "toolkit/HelpResBalls.h"

namespace {

constexpr int colorLines = 6;
constexpr int rowCount = 13;

const char* const rows[rowCount] = {
    "     ###     ", "   ##aaa##   ", "  #aaaaaaa#  ", " #a...aaaaa# ", " #a...aaaab# ",
    "#aa...aaabbb#", "#aaaaaaabbbb#", "#aaaaaabbbbb#", " #aaaabbbbb# ", " #aaabbbbbb# ",
    "  #abbbbbb#  ", "   ##bbb##   ", "     ###     "};

// The header, the five colours and the shared rows.
struct BallC {
    BallC(const char* lit, const char* shade)
        : lines{"13 13 5 1", "  c None", "# c black", ". c white", lit, shade}
    {
        for (int i = 0; i < rowCount; ++i)
            lines[colorLines + i] = rows[i];
    }
    const char* lines[colorLines + rowCount];
};

}  // namespace

XpmDataT HelpResBall(HelpResBallColor color)
{
    static const BallC red("a c #ffff00000000", "b c #ffff00000000");
    static const BallC green("a c #0000cd000000", "b c #0000cdcd0000");
    static const BallC yellow("a c #ffffffff0000", "b c #ffffffff0000");
    switch (color) {
    case HelpResBallColor::Yellow:
        return yellow.lines;
    case HelpResBallColor::Red:
        return red.lines;
    case HelpResBallColor::Green:
        break;
    }
    return green.lines;
}
