#include "app/AppImapAskerC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "mailstore/FolderC.h"

AppImapAskerC::~AppImapAskerC()
{
    if (rescanTimer)
        XtRemoveTimeOut(rescanTimer);
}

// The folder shown, when an IMAP folder; null otherwise.
static FolderC* ShownImapFolder()
{
    MainWinC* window = mailApp ? mailApp->MainWin() : nullptr;
    FolderC* shown = window ? window->CurFolder() : nullptr;
    // A local folder owes nothing to the link and may hold marks not yet
    // saved.
    return shown && shown->IsImap() ? shown : nullptr;
}

void AppImapAskerC::RescanShownFolder()
{
    // A folder whose own command met the loss goes on by itself on the new
    // link.  Modal questions dispatch no timers: the re-read runs once the
    // program is back in its main loop, with nothing of the command on
    // the stack.
    FolderC* shown = ShownImapFolder();
    if (shown && !shown->IsBusy() && !rescanTimer)
        rescanTimer = XtAppAddTimeOut(mailApp->context, 0, RescanCB, this);
}

void AppImapAskerC::RescanCB(XtPointer self, XtIntervalId*)
{
    auto* asker = static_cast<AppImapAskerC*>(self);
    asker->rescanTimer = 0;
    asker->Rescan();
}

void AppImapAskerC::Rescan()
{
    FolderC* shown = ShownImapFolder();
    if (!shown || shown->IsBusy())
        return;
    shown->Rescan();
    mailApp->MainWin()->UpdateTitle();
    mailApp->MainWin()->EnableButtons();
}
