/*
 * Swaps the hide-on-close callback set by base construction for the exit question, then adds the
 * menu bar.
 */
#include "shell/VekMenuWinC.h"

#include "shell/VekAppC.h"

#include <Xm/Protocols.h>

VekMenuWinC::VekMenuWinC(const char* name, Widget parent) : VekMainWinC(name, parent)
{
    XmRemoveWMProtocolCallback(shell, vekApp->deleteWindowAtom, DoHide, this);
    XmAddWMProtocolCallback(shell, vekApp->deleteWindowAtom, ConfirmExitCB, this);
    AddMenuBar();
}
