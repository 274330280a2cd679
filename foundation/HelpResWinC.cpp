/*
 * Builds the main-window frame under the fixed name "helpResWin", with its button box.
 */
#include "foundation/HelpResWinC.h"

HelpResWinC::HelpResWinC(Widget parent) : VekMainWinC("helpResWin", parent)
{
    AddButtonBox();
}
