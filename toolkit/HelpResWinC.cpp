#include "toolkit/HelpResWinC.h"

HelpResWinC::HelpResWinC(Widget parent) : VekMainWinC("helpResWin", parent)
{
    AddButtonBox();
}
