// The 13 by 13 balls of the help-resource editor's rows: yellow for a
// widget with edits, red for one lacking quick or context help, green
// otherwise.  They share their pixels and differ in their two main colours.
#include "toolkit/HelpResBalls.h"

#include "toolkit/ComposedPictureC.h"

namespace {

// clang-format off
const PixelRowC ballRows[] = {
    {"     ###     "},
    {"   ##aaa##   "},
    {"  #aaaaaaa#  "},
    {" #a...aaaaa# "},
    {" #a...aaaab# "},
    {"#aa...aaabbb#"},
    {"#aaaaaaabbbb#"},
    {"#aaaaaabbbbb#"},
    {" #aaaabbbbb# "},
    {" #aaabbbbbb# "},
    {"  #abbbbbb#  "},
    {"   ##bbb##   "},
    {"     ###     "},
};
// clang-format on
const PictureLayerC ball(0, 0, ballRows);

// The ball lit in one colour and shaded in another.
ComposedPictureC Ball(const char* lit, const char* shade)
{
    return ComposedPictureC(13, 13, {&ball},
                            {{'#', "black"}, {'.', "white"}, {'a', lit}, {'b', shade}});
}

}  // namespace

XpmDataT HelpResBall(HelpResBallColor color)
{
    static const ComposedPictureC red = Ball("#ffff00000000", "#ffff00000000");
    static const ComposedPictureC green = Ball("#0000cd000000", "#0000cdcd0000");
    static const ComposedPictureC yellow = Ball("#ffffffff0000", "#ffffffff0000");
    switch (color) {
    case HelpResBallColor::Yellow:
        return yellow.Data();
    case HelpResBallColor::Red:
        return red.Data();
    case HelpResBallColor::Green:
        break;
    }
    return green.Data();
}
