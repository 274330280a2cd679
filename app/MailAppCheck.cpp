// The application object's mail check, status lines and message display.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MailAppC.h"

#include "app/MailAppPrivC.h"
#include "app/MainWinC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewC.h"

#include <cstdio>

void MailAppC::CheckMailNow()
{
    priv->RemoveMailTimer();
    priv->CheckMail();
}

void MailAppC::RestartMailTimer(bool force)
{
    int interval = generalPrefs->checkInterval;
    if (interval < 1) return;
    long since = static_cast<long>(time(nullptr) - priv->lastMailCheck);
    if (!force && since <= interval) return;
    if (!force) TracePiece(1, "Mail hasn't been checked in %ld seconds.  ", since);
    Trace(1, "Restarting mail check timer proc.");
    if (force)
        priv->ArmMailTimer();
    else
        CheckMailNow();
}

// The reading and composition windows join the status lines once they
// exist; today the main window has the only one.
void MailAppC::Broadcast(const char* text)
{
    if (!text) text = "";
    if (!displayOpen) {
        if (*text) {
            std::fprintf(stderr, "%s\n", text);
            std::fflush(stderr);
        }
        return;
    }
    if (mainWin) mainWin->Message(text);
}

void MailAppC::DisplayMessage(MsgC* message, ReadWinC*)
{
    if (!message || !mainWin) return;
    VItemC* row = message->Item();
    VBoxC* box = mainWin->MsgVBox();
    if (row && message->Folder() == mainWin->CurFolder() && !mainWin->WalkSelection()) {
        box->SelectItemOnly(row);
        if (box->Realized() && box->CurrentView()) box->CurrentView()->ShowItem(row);
    }
    mainWin->UpdateTitle();
    mainWin->EnableButtons();
    Broadcast("");
}

SendWinC* MailAppC::GetSendWin() { return nullptr; }
