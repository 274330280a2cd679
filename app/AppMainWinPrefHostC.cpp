// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/AppMainWinPrefHostC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MainWinP.h"
#include "app/UndelWinC.h"
#include "mailstore/FolderC.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/VBoxC.h"

// Null while there is no application object or it has no main window yet. The methods that use it
// test for that and then do nothing or answer null.
static MainWinC* TheMainWindow()
{
    return mailApp ? mailApp->MainWin() : nullptr;
}

FolderC* AppMainWinPrefHostC::CurrentFolder()
{
    MainWinC* main = TheMainWindow();
    return main ? main->CurFolder() : nullptr;
}

void AppMainWinPrefHostC::SelectedFolders(FolderListC& folders)
{
    MainWinC* main = TheMainWindow();
    if (!main)
        return;
    // The selection is appended folder by folder to the caller's list, which is not cleared first.
    FolderListC chosen = main->Priv()->SelectedFolders();
    for (unsigned i = 0; i < chosen.Size(); i++)
        folders.Append(chosen[i]);
}

FieldViewC* AppMainWinPrefHostC::MsgFieldView()
{
    MainWinC* main = TheMainWindow();
    return main ? main->FieldView() : nullptr;
}

void AppMainWinPrefHostC::UpdateColumns(bool showPixmaps)
{
    MainWinC* main = TheMainWindow();
    if (!main)
        return;
    main->UpdateColumns();
    // The field view is tested separately, since the main window may answer null for it.
    if (FieldViewC* view = main->FieldView()) {
        if (showPixmaps)
            view->ShowPixmaps();
        else
            view->HidePixmaps();
    }
    // The undelete window has columns of its own to bring up to date, if it exists. mailApp needs
    // no test here, because a main window was found through it.
    if (UndelWinC* undelete = mailApp->UndelWin())
        undelete->UpdateColumns();
}

void AppMainWinPrefHostC::UpdateFolderNames()
{
    if (MainWinC* main = TheMainWindow())
        main->UpdateFolderNames();
}

void AppMainWinPrefHostC::CheckMailNow()
{
    if (mailApp)
        mailApp->CheckMailNow();
}

void AppMainWinPrefHostC::ApplyHideDeleted()
{
    if (MainWinC* main = TheMainWindow())
        main->ApplyHideDeleted();
}

void AppMainWinPrefHostC::SetBoxFontList(XmFontList list)
{
    // The folder box and the message box are given the same font list.
    if (MainWinC* main = TheMainWindow()) {
        main->FolderVBox()->SetFontList(list);
        main->MsgVBox()->SetFontList(list);
    }
}
