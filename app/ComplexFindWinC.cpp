#include "app/ComplexFindWinC.h"

#include "foundation/shell/VekAppC.h"
#include "prefs/GeneralPrefC.h"

ComplexFindWinC::ComplexFindWinC(Widget parent) : BoolExpWinC(parent)
{
}

ComplexFindWinC::~ComplexFindWinC() = default;

void ComplexFindWinC::Show()
{
    if (vekApp && vekApp->displayOpen)
        XBell(vekApp->display, GeneralPrefs().bellVolume);
}
