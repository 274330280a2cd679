// New mail in the main window: the new-mail icon, the alert command or the
// bell, automatic filing of the in-box and the announcement of the newest
// new message.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinC.h"

#include "app/AlertCommand.h"
#include "app/MailAppC.h"
#include "app/MainWinP.h"
#include "app/SaveMgrC.h"
#include "foundation/Trace.h"
#include "proc/ForkIt.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/SortMgrC.h"
#include "prefs/AlertPrefC.h"
#include "prefs/AutoFilePrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/IconPrefC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"

#include <cerrno>
#include <sys/wait.h>
#include <vector>

static void Bell()
{
    if (mailApp && mailApp->DisplayOpen())
        XBell(mailApp->display, GeneralPrefs().bellVolume);
}

void MainWinC::NewMail(FolderC* folder)
{
    BusyCursor(true);
    MsgVBox()->DeferRefresh(true);
    bool asleep = mailApp->Asleep();
    if (folder == mailApp->InBox()) {
        priv->RunAlertCmd();
        XtVaSetValues(shell, XmNiconPixmap, priv->NewMailPixmap(), nullptr);
        if (!asleep) {
            if (AutoFilePrefs().enabled)
                priv->AutoFileNewMail();
            MsgC* newest = folder->LastNewMsg();
            if (newest && !newest->IsAnnounced()) {
                StringC text = "New mail from %fromName: %subject";
                newest->ReplaceVars(text, false);
                mailApp->Broadcast(text.data);
                newest->SetAnnounced();
            }
        }
    }
    bool current = !asleep && folder == curFolder;
    SortMgrC* sort = folder->SortMgr();
    if (current && sort && sort->threaded)
        MsgVBox()->Sort();
    MsgVBox()->DeferRefresh(false);
    if (current) {
        EnableButtons();
        UpdateTitle();
    }
    BusyCursor(false);
}

Pixmap MainWinP::NewMailPixmap()
{
    FolderC* inBox = mailApp->InBox();
    MsgC* newest = !mailApp->Asleep() && inBox ? inBox->LastNewMsg() : nullptr;
    const StringC* file = newest ? newest->MatchRule(IconPrefs().rules) : nullptr;
    if (file && file->length > 0) {
        if (PixmapC** cached = rulePixmaps.ValueOf(*file))
            return (*cached)->Reg();
        Widget app = mailApp->AppShell();
        Screen* screen = XtScreen(app);
        auto* pixmap = new PixmapC(file->data, iconForeground, iconBackground, iconBackground,
                                   iconForeground, screen, XtWindow(app),
                                   DefaultColormapOfScreen(screen));
        if (pixmap->Reg()) {
            rulePixmaps.Add(*file, pixmap);
            return pixmap->Reg();
        }
        delete pixmap;
    }
    return newMailPixmap->Reg();
}

static void AlertEnded(void* callData, void* clientData)
{
    MainWinP::AlertDone(*static_cast<int*>(callData), static_cast<AlertRecordC*>(clientData));
}

void MainWinP::RunAlertCmd()
{
    if (mailApp->Asleep() || !AlertPrefs().enabled)
        return;
    FolderC* inBox = mailApp->InBox();
    MsgC* newest = inBox ? inBox->LastNewMsg() : nullptr;
    if (!newest)
        return;
    const StringC* command = newest->MatchRule(AlertPrefs().rules);
    if (!command) {
        Bell();
        return;
    }
    auto* record = new AlertRecordC;
    StringC error;
    if (!BuildAlertCommand(newest, *command, *record, error)) {
        StringC text = *command + " reported the following error:\n" + error;
        Bell();
        mailApp->PopupMessage(text.data, XmDIALOG_ERROR);
        delete record;
        return;
    }
    CallbackEntryC completion(AlertEnded, record);
    int pid = ForkIt(record->command.data, &completion);
    if (pid < 0)
        AlertDone(pid, record);
}

// The reason of a failed alert: why it could not start, the signal that
// ended it, or its exit code.
static StringC AlertFailure(int status)
{
    if (status < 0)
        return SystemErrorText(-status);
    if (WIFSIGNALED(status))
        return StringC() + status;
    return StringC("exited with status: ") + WEXITSTATUS(status);
}

void MainWinP::AlertDone(int status, AlertRecordC* record)
{
    if (status != 0) {
        Trace(2, "alert status: %d", status);
        StringC text = record->command + " reported the following error:\n" + AlertFailure(status);
        Bell();
        if (mailApp)
            mailApp->PopupMessage(text.data, XmDIALOG_ERROR);
    }
    RemoveAlertFiles(*record);
    delete record;
}

// Files one message by the first rule that matches it; a rule that names
// the message's own folder would only copy the message into it again.
// False when a rule matched but the message could not be filed, so that
// the next pass tries it again.
static bool AutoFileMsg(MsgC* message)
{
    const StringC* target = message->MatchRule(AutoFilePrefs().rules);
    if (!target)
        return true;
    errno = 0;
    FolderC* folder = FolderPrefs().GetFolder(*target, true);
    StringC text;
    if (folder == message->Folder())
        return true;
    bool filed = false;
    if (folder) {
        filed = mailApp->SaveMgr()->SaveMsg(message, folder, true);
        text = "Message from %fromName saved to " + folder->label + ": %subject";
        message->ReplaceVars(text, false);
    } else {
        text = "Could not open folder " + *target + " for auto-filing.";
    }
    mailApp->Broadcast(text.data);
    return filed;
}

// The filing rules as one text: any change to a rule changes it.
static StringC RulesText(RuleDictC& rules)
{
    StringC text;
    for (unsigned i = 0; i < rules.Size(); i++) {
        text += rules[i]->key.length;
        text += ' ';
        text += rules[i]->key;
        text += rules[i]->value.length;
        text += ' ';
        text += rules[i]->value;
    }
    return text;
}

std::vector<MsgC*> MainWinP::MessagesToFile(FolderC* inBox)
{
    // The rules saw the earlier messages at the last pass: only those that
    // joined the in-box since, and those a rule matched but that could not
    // be filed, are offered, unless the rules or the list changed otherwise
    // (a save, a re-read) and all are offered again.  Filing may change
    // the list: the pass goes over a copy.
    StringC rules = RulesText(AutoFilePrefs().rules);
    bool same = inBox == filedFolder && inBox->ListReshapes() == filedReshapes &&
                filedThrough <= inBox->MsgCount() && rules.Compare(filedRules) == 0;
    std::vector<MsgC*> messages;
    if (same)
        messages.swap(filingRetries);
    filingRetries.clear();
    for (unsigned i = same ? filedThrough : 0; i < inBox->MsgCount(); i++)
        messages.push_back(inBox->MsgAt(i));
    filedFolder = inBox;
    filedThrough = inBox->MsgCount();
    filedReshapes = inBox->ListReshapes();
    filedRules = rules;
    return messages;
}

void MainWinP::AutoFileNewMail()
{
    FolderC* inBox = mailApp->InBox();
    if (!inBox)
        return;
    msgVBox->DeferRefresh(true);
    filing = true;
    for (MsgC* message : MessagesToFile(inBox)) {
        if (!message->IsSet(MSG_DELETED | MSG_PARTIAL | MSG_READ) && !AutoFileMsg(message))
            filingRetries.push_back(message);
    }
    // A pass that removed messages offers all again next time, so no
    // retry can name a message that has gone.
    if (inBox->ListReshapes() != filedReshapes)
        filingRetries.clear();
    msgVBox->DeferRefresh(false);
    filing = false;
    if (GeneralPrefs().RecentFoldersTime() > recentMenusTime)
        UpdateRecentMenus();
}
