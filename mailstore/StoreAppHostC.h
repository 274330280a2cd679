// What the mail store asks of the running application: the in-box object,
// the busy cursor, status lines and the main window's state, new-mail
// handling, and the windows that show messages (reading and composition
// windows) and folder preferences.
// The application installs a host that forwards to its objects; until
// then, and in headless programs and tests, nothing happens and every
// question has the answer given after it.
#ifndef QRV_MAILSTORE_STOREAPPHOSTC_H
#define QRV_MAILSTORE_STOREAPPHOSTC_H

#include "foundation/Installed.h"

// Without X's headers, which define names the messages use.
typedef struct _WidgetRec* Widget;

class FolderC;
class MsgC;

class StoreAppHostC {
public:
    virtual ~StoreAppHostC() = default;

    // The in-box folder object of the application; null without one.
    virtual FolderC* InBox();  // null
    // The busy cursor on every window.
    virtual void BusyCursor(bool on);
    // FolderPrefC::Edit: creates the folder preferences dialog
    // "folderPrefWin" over parent on first use, keeps it and shows it.
    virtual void EditFolderPrefs(Widget parent);
    // MailAppC::Broadcast: the text on every status line; empty clears.
    virtual void Broadcast(const char* text);
    // The main window is iconified by the sleep command / the program ends.
    virtual bool Asleep();   // false
    virtual bool Exiting();  // false
    virtual bool MainWindowShown();
    // The main window's mapped flag: false while it is iconified.
    virtual bool MainWindowMapped();
    // VekShellC::Message on the main window's message line.
    virtual void MainWindowMessage(const char* text);
    virtual void UpdateTitle();
    virtual void EnableButtons();
    virtual void NewMail(FolderC* folder);
    // SendWinC::ForgetEverywhere: the message leaves every composition
    // window, shown or not.
    virtual void ForgetMessage(MsgC* message);
    // Whether a window, a composition or a running operation holds the
    // message: a folder read again keeps such a message until it knows
    // what replaces it.
    virtual bool HoldsMessage(MsgC* message);  // false
    // The message is about to go: whoever holds it takes replacement (the
    // same message read again) instead, or lets it go when that is null.
    virtual void ReplaceMessage(MsgC* message, MsgC* replacement);
    // MailAppC::RestartMailTimer: a send has handed mail over, so the next
    // check comes a whole interval later (force) or at once when overdue.
    virtual void RestartMailTimer(bool force);
};

// The installed one, or the built-in one; never null.
inline StoreAppHostC& StoreAppHost()
{
    return Installed<StoreAppHostC>::Get();
}
// Installs one (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
inline StoreAppHostC* SetStoreAppHost(StoreAppHostC* host)
{
    return Installed<StoreAppHostC>::Set(host);
}

#endif
