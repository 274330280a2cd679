// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/SaveMgrC.h"

#include "mailstore/FolderC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/StoreAppHostC.h"
#include "prefs/GeneralPrefC.h"

void SaveMgrC::SaveMsg(MsgC* message, FolderC* folder, bool remove)
{
    StoreAppHostC& app = StoreAppHost();
    app.BusyCursor(true);
    bool deferred = message->Item() && message->Folder() && message->Folder()->active;
    if (deferred) MsgListHost().DeferMsgBoxRefresh(true);
    StringC report = StringC("Message ") + message->Number();
    if (folder->AddMsg(message)) {
        message->SetSaved();
        GeneralPrefs().AddRecentFolder(folder->name);
        if (remove) MsgListHost().DeleteMsg(message);
        report += StringC(" saved to ") + folder->label + (remove ? " and deleted." : "");
    } else {
        report += " NOT saved.";
    }
    app.Broadcast(report.data);
    if (deferred) MsgListHost().DeferMsgBoxRefresh(false);
    app.UpdateTitle();
    app.BusyCursor(false);
}
