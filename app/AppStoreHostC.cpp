#include "app/AppStoreHostC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"

// The folder preferences dialog comes with the preference dialogs of the
// folder commands; until then the request shows nothing.

FolderC* AppStoreHostC::InBox() { return app->InBox(); }

void AppStoreHostC::BusyCursor(bool on) { app->BusyCursor(on); }

void AppStoreHostC::EditFolderPrefs(Widget) {}

void AppStoreHostC::Broadcast(const char* text) { app->Broadcast(text); }

bool AppStoreHostC::Asleep() { return app->Asleep(); }

bool AppStoreHostC::Exiting() { return app->Exiting(); }

bool AppStoreHostC::MainWindowShown() { return app->MainWin() && app->MainWin()->IsShown(); }

bool AppStoreHostC::MainWindowMapped() { return app->MainWin() && app->MainWin()->IsMapped(); }

void AppStoreHostC::MainWindowMessage(const char* text)
{
    if (app->MainWin()) app->MainWin()->Message(text);
}

void AppStoreHostC::UpdateTitle()
{
    if (app->MainWin()) app->MainWin()->UpdateTitle();
}

void AppStoreHostC::EnableButtons()
{
    if (app->MainWin()) app->MainWin()->EnableButtons();
}

void AppStoreHostC::NewMail(FolderC* folder)
{
    if (app->MainWin()) app->MainWin()->NewMail(folder);
}
