// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/SaveMgrC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "mailstore/FolderC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/VBoxC.h"

void SaveMgrC::SaveMsg(MsgC* message, FolderC* folder, bool remove)
{
    MainWinC* window = mailApp ? mailApp->MainWin() : nullptr;
    if (mailApp) mailApp->BusyCursor(true);
    bool deferred = window && message->Item() && message->Folder() &&
                    message->Folder()->active;
    if (deferred) window->MsgVBox()->DeferRefresh(true);
    StringC report = StringC("Message ") + message->Number();
    if (folder->AddMsg(message)) {
        message->SetSaved();
        GeneralPrefs().AddRecentFolder(folder->name);
        if (remove && window) window->DeleteMsg(message);
        report += StringC(" saved to ") + folder->label + (remove ? " and deleted." : "");
    } else {
        report += " NOT saved.";
    }
    if (mailApp) mailApp->Broadcast(report.data);
    if (deferred) window->MsgVBox()->DeferRefresh(false);
    if (window) window->UpdateTitle();
    if (mailApp) mailApp->BusyCursor(false);
}
