// The first half of the orderly exit: how the exit was asked for decides
// whether changed folders are saved.  Quit never saves; Exit, the window
// manager's close and a leader's cancel save; a hang-up and a lost display
// save without asking anything; SIGINT and SIGTERM leave at once, saving
// nothing.
#include "app/MailAppC.h"

#include "app/MainWinC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"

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

static void SaveIfChanged(FolderC* folder)
{
    if (folder && folder->writable && folder->IsChanged())
        folder->Save();
}

// The save query of the folder commands goes before the AfterQuery saving;
// until it exists the changed folders are saved as for a hang-up.
void MailAppC::SaveChangedFolders()
{
    SaveIfChanged(inBox);
    FolderListC open = folderPrefs->OpenFolders();
    for (unsigned i = 0; i < open.Size(); i++)
        SaveIfChanged(open[i]);
}

void MailAppC::ExitCB(void*, void* clientData)
{
    auto* app = static_cast<MailAppC*>(clientData);
    ExitSaving saving = SavingFor(app->exitKind, app->ExitSignal());
    Trace(1, "Exiting, saving %s", saving == ExitSaving::Nothing ? "nothing" : "changed folders");
    app->exiting = true;
    if (saving != ExitSaving::Nothing)
        app->SaveChangedFolders();
}
