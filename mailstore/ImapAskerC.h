// The questions the IMAP connection and the login cache put to the user.
//
// The connection itself has no display: the application installs an asker
// that shows the retry question "retryLoginWin" and the login dialog
// "loginWin" and rescans the folder shown in the main window.  Until one is
// installed, and in headless programs, every question is answered No and
// nothing is rescanned.  Tests install their own answers.
#ifndef QRV_MAILSTORE_IMAPASKERC_H
#define QRV_MAILSTORE_IMAPASKERC_H

#include "foundation/Installed.h"
#include "foundation/StringC.h"

class ImapAskerC {
public:
    virtual ~ImapAskerC() = default;

    // The retry question with text; true only for OK (Yes).
    virtual bool AskRetry(const StringC& text);
    // The login dialog for host; true with both outputs set for OK.
    virtual bool QueryLogin(const StringC& host, StringC& user, StringC& password);
    // After a reconnect: the folder shown in the main window re-reads itself.
    virtual void RescanShownFolder();
};

// The installed asker, or the built-in one; never null.
inline ImapAskerC& ImapAsker()
{
    return Installed<ImapAskerC>::Get();
}
// Installs asker (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
inline ImapAskerC* SetImapAsker(ImapAskerC* asker)
{
    return Installed<ImapAskerC>::Set(asker);
}

#endif
