// The first half of the orderly exit: how the exit was asked for decides
// whether changed folders are saved.  Quit never saves; Exit, the window
// manager's close and a leader's cancel save after the save query; a
// hang-up and a lost display save without asking anything; SIGINT and
// SIGTERM leave at once, saving nothing.
#include "app/MailAppC.h"

#include "app/MainWinC.h"
#include "app/MainWinP.h"
#include "foundation/Trace.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "windows/RunningSends.h"

#include <Xm/Xm.h>

#include <csignal>

// A cancelled Quit leaves the next exit an Exit.
static void ExitCancelledCB(Widget, XtPointer app, XtPointer)
{
    static_cast<MailAppC*>(app)->SetExitKind(ExitKind::Exit);
}

void MailAppC::Leave(ExitKind kind)
{
    exitKind = kind;
    if (!mainWin) {
        DoExit(appShell, nullptr, nullptr);
        return;
    }
    Widget asked = mainWin->ExitWin();
    mainWin->ConfirmExit();
    Widget dialog = mainWin->ExitWin();
    if (dialog && dialog != asked)
        XtAddCallback(dialog, XmNcancelCallback, ExitCancelledCB, this);
    // Back from a cancelled exit without a dialog: the next one is an Exit.
    if (!dialog || !XtIsManaged(dialog))
        exitKind = ExitKind::Exit;
}

ExitSaving MailAppC::SavingFor(ExitKind kind, int signal)
{
    if (kind == ExitKind::Quit)
        return ExitSaving::Nothing;
    if (signal == SIGINT || signal == SIGTERM)
        return ExitSaving::Nothing;
    if (signal == SIGHUP || signal == SIGPIPE)
        return ExitSaving::Unasked;
    return ExitSaving::AfterQuery;
}

// The main window asks, closes the composition windows and saves; without
// it the changed folders are saved as for a hang-up.
void MailAppC::SaveChangedFolders()
{
    FolderListC open = folderPrefs->OpenFolders();
    for (FolderC* folder : {inBox})
        if (folder && folder->writable && folder->IsChanged())
            folder->Save();
    for (unsigned i = 0; i < open.Size(); i++)
        if (open[i]->writable && open[i]->IsChanged())
            open[i]->Save();
}

void MailAppC::ExitCB(void* callData, void* clientData)
{
    auto* app = static_cast<MailAppC*>(clientData);
    auto* record = static_cast<ExitRecordT*>(callData);
    MainWinP* window = app->mainWin ? app->mainWin->Priv() : nullptr;
    bool save = SavingFor(app->exitKind, app->ExitSignal()) != ExitSaving::Nothing;
    bool forced = (record && record->forced) || !app->DisplayOpen();
    // Deliveries still running are asked about first; those left behind
    // reach the dead letter only once nothing can hold the exit up.
    bool leaveSends = false;
    if (!SettleRunningSends(forced, app->mainWin.get(), leaveSends) ||
        (window && !window->PrepareExit(record && record->forced, save))) {
        if (record)
            record->cancel = true;
        return;
    }
    if (leaveSends)
        LeaveRunningSends();
    Trace(1, "Exiting, saving %s", save ? "changed folders" : "nothing");
    app->exiting = true;
    if (window)
        window->FinishExit(save);
    else if (save)
        app->SaveChangedFolders();
}
