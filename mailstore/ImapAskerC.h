// The questions the IMAP connection and the login cache put to the user.
//
// The connection itself has no display: the application installs an asker
// that shows the retry question "retryLoginWin", the login dialog
// "loginWin", the questions "clearLoginWin" (a login without encryption)
// and "certificateWin" (a certificate the checks refused), and rescans the
// folder shown in the main window.  Until one is
// installed, and in headless programs, every question is answered No and
// nothing is rescanned.  Tests install their own answers.
#ifndef QRV_MAILSTORE_IMAPASKERC_H
#define QRV_MAILSTORE_IMAPASKERC_H

#include "foundation/Installed.h"
#include "foundation/StringC.h"
#include "mailstore/ServerCertificateC.h"

class ImapAskerC {
public:
    virtual ~ImapAskerC() = default;

    // The retry question with text; true only for OK (Yes).
    virtual bool AskRetry(const StringC& text);
    // The login dialog for host; true with both outputs set for OK.
    virtual bool QueryLogin(const StringC& host, StringC& user, StringC& password);
    // host offers no TLS: may the login, password and all, cross the
    // network unencrypted, now and later?  True only for Yes.
    virtual bool AskClearLogin(const StringC& host);
    // Whether AskClearLogin is asked for a server on a loopback address
    // too.  The built-in answer is false: such a login goes unasked, as
    // nothing of it leaves the machine (unless the address is a tunnel's
    // end, which an asker that answers true allows for).
    virtual bool AsksClearLoginOnLoopback();
    // host showed a certificate the checks refused: does the user trust
    // that certificate for host?  True only for Yes.
    virtual bool AskTrustCertificate(const StringC& host, const ServerCertificateC& certificate);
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
