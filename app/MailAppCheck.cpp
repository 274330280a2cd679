// The application object's mail check with its timer in the private part,
// and the status lines.

// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MailAppC.h"
#include "app/MailAppPrivC.h"
#include "app/MainWinC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/StoreAppHostC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"

#include <cstdio>

// Set while a check runs: a new-mail handler further up the stack that
// asks for a check gets none.
static bool checkRunning = false;

MailAppPrivC::MailAppPrivC(MailAppC* application) : app(application)
{
}

MailAppPrivC::~MailAppPrivC()
{
    RemoveMailTimer();
    delete infoPixmap;
    delete warningPixmap;
    delete questionPixmap;
    delete errorPixmap;
}

void MailAppPrivC::CheckMailProc(XtPointer clientData, XtIntervalId*)
{
    auto* self = static_cast<MailAppPrivC*>(clientData);
    // The timeout that called this has expired.
    self->mailTimer = 0;
    self->CheckMail();
}

// The new mail goes to the main window through the mail store's host, the
// way the folders themselves report it.
static void CheckFolder(FolderC* folder)
{
    if (folder && folder->NewMail())
        StoreAppHost().NewMail(folder);
}

void MailAppPrivC::CheckMail()
{
    if (checkRunning)
        return;
    checkRunning = true;
    lastMailCheck = time(nullptr);
    mailTimer = 0;
    MainWinC* window = app->MainWin();
    VBoxC* box = window ? window->MsgVBox() : nullptr;
    if (box)
        box->DeferRefresh(true);
    if (window) {
        CheckFolder(app->InBox());
        FolderPrefC& folders = FolderPrefs();
        if (folders.showFolderStatus) {
            FolderListC open = folders.OpenFolders();
            for (unsigned i = 0; i < open.Size(); i++)
                CheckFolder(open[i]);
        } else if (window->CurFolder() && window->CurFolder() != app->InBox()) {
            CheckFolder(window->CurFolder());
        }
    }
    if (box)
        box->DeferRefresh(false);
    checkRunning = false;
    ArmMailTimer();
}

void MailAppPrivC::RemoveMailTimer()
{
    if (mailTimer)
        XtRemoveTimeOut(mailTimer);
    mailTimer = 0;
}

void MailAppPrivC::ArmMailTimer()
{
    int interval = GeneralPrefs().checkInterval;
    if (interval <= 0 || !app->DisplayOpen())
        return;
    RemoveMailTimer();
    mailTimer = XtAppAddTimeOut(app->context, static_cast<unsigned long>(interval) * 1000,
                                CheckMailProc, this);
}

void MailAppC::CheckMailNow()
{
    priv->RemoveMailTimer();
    priv->CheckMail();
}

void MailAppC::RestartMailTimer(bool force)
{
    int interval = generalPrefs->checkInterval;
    if (interval < 1)
        return;
    long since = static_cast<long>(time(nullptr) - priv->lastMailCheck);
    if (!force && since <= interval)
        return;
    if (!force)
        TracePiece(1, "Mail hasn't been checked in %ld seconds.  ", since);
    Trace(1, "Restarting mail check timer proc.");
    if (force)
        priv->ArmMailTimer();
    else
        CheckMailNow();
}

void MailAppC::Broadcast(const char* text)
{
    if (!text)
        text = "";
    if (!displayOpen) {
        if (*text) {
            std::fprintf(stderr, "%s\n", text);
            std::fflush(stderr);
        }
        return;
    }
    if (mainWin)
        mainWin->Message(text);
    BroadcastToWindows(text);
}

bool MailAppC::SendWinAvailable() const
{
    // GetSendWin makes a window when none is idle.
    return true;
}
