// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/AppStoreHostC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "prefs/PrefDialogHostC.h"
#include "windows/SendWinC.h"

// Null until the application object has a main window; the methods below then do nothing or answer
// false.
static MainWinC* TheMainWindow()
{
    return mailApp ? mailApp->MainWin() : nullptr;
}

FolderC* AppStoreHostC::InBox()
{
    return mailApp ? mailApp->InBox() : nullptr;
}

void AppStoreHostC::BusyCursor(bool on)
{
    if (mailApp)
        mailApp->BusyCursor(on);
}

// The folder record lives below the dialogs; the dialog layer's host makes
// and shows its dialog (the caller holds the busy cursor).
void AppStoreHostC::EditFolderPrefs(Widget parent)
{
    // This goes to the dialog host and not through mailApp, so it needs no application object
    // here.
    PrefDialogHost().ShowPrefDialog(PrefDialog::Folder, parent);
}

void AppStoreHostC::Broadcast(const char* text)
{
    // With no application to show the text, the base class's way of reporting it is used, so the
    // message is not dropped.
    if (mailApp)
        mailApp->Broadcast(text);
    else
        StoreAppHostC::Broadcast(text);
}

bool AppStoreHostC::Asleep()
{
    // Without an application object the program counts as neither asleep nor exiting.
    return mailApp && mailApp->Asleep();
}

bool AppStoreHostC::Exiting()
{
    return mailApp && mailApp->Exiting();
}

bool AppStoreHostC::MainWindowShown()
{
    return TheMainWindow() && TheMainWindow()->IsShown();
}

bool AppStoreHostC::MainWindowMapped()
{
    return TheMainWindow() && TheMainWindow()->IsMapped();
}

void AppStoreHostC::MainWindowMessage(const char* text)
{
    // Unlike Broadcast, this has no fallback: without a main window the text is dropped.
    if (TheMainWindow())
        TheMainWindow()->Message(text);
}

void AppStoreHostC::UpdateTitle()
{
    if (TheMainWindow())
        TheMainWindow()->UpdateTitle();
}

void AppStoreHostC::EnableButtons()
{
    if (TheMainWindow())
        TheMainWindow()->EnableButtons();
}

void AppStoreHostC::NewMail(FolderC* folder)
{
    if (TheMainWindow())
        TheMainWindow()->NewMail(folder);
}

void AppStoreHostC::ForgetMessage(MsgC* message)
{
    // Forgetting is replacing by null, so both go through the same holders.
    ReplaceMessage(message, nullptr);
}

bool AppStoreHostC::HoldsMessage(MsgC* message)
{
    // Compositions are asked as well as the application; either one holding the message is enough.
    return (mailApp && mailApp->HoldsMessage(message)) || SendWinC::HeldAnywhere(message);
}

void AppStoreHostC::ReplaceMessage(MsgC* message, MsgC* replacement)
{
    if (mailApp)
        mailApp->ReplaceMessage(message, replacement);
    // Done even without an application object, as SendWinC answers for the compositions through a
    // static call. It must cover the same holders as HoldsMessage, or a composition would keep the
    // old pointer.
    SendWinC::ReplaceEverywhere(message, replacement);
}

void AppStoreHostC::RestartMailTimer(bool force)
{
    if (mailApp)
        mailApp->RestartMailTimer(force);
}
