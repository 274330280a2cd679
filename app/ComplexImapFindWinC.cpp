#include "app/ComplexImapFindWinC.h"

#include "foundation/shell/VekAppC.h"
#include "prefs/GeneralPrefC.h"

ComplexImapFindWinC::ComplexImapFindWinC(Widget parent) : VekDialogC("complexImapFindWin", parent)
{
}

ComplexImapFindWinC::~ComplexImapFindWinC() = default;

void ComplexImapFindWinC::Show()
{
    if (vekApp && vekApp->displayOpen)
        XBell(vekApp->display, GeneralPrefs().bellVolume);
}
