#include "app/MsgFindWinC.h"

#include "app/ComplexFindWinC.h"
#include "app/ComplexImapFindWinC.h"
#include "foundation/shell/VekAppC.h"
#include "prefs/GeneralPrefC.h"

MsgFindWinC::MsgFindWinC(Widget parent) : VekDialogC("msgFindWin", parent)
{
}

MsgFindWinC::~MsgFindWinC() = default;

static void RingBell()
{
    if (vekApp && vekApp->displayOpen)
        XBell(vekApp->display, GeneralPrefs().bellVolume);
}

void MsgFindWinC::Show()
{
    RingBell();
}

void MsgFindWinC::FolderChanged()
{
}

void MsgFindWinC::DoFindNext()
{
    RingBell();
}

void MsgFindWinC::DoFindPrev()
{
    RingBell();
}

void MsgFindWinC::DoFindAll()
{
    RingBell();
}

void MsgFindWinC::DoComplex()
{
    RingBell();
}
