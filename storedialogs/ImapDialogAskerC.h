// The IMAP questions on the display: the retry question "retryLoginWin"
// and the shared login dialog "loginWin", both built on first use over the
// application shell.  The application installs one with SetImapAsker.
#ifndef QRV_STOREDIALOGS_IMAPDIALOGASKERC_H
#define QRV_STOREDIALOGS_IMAPDIALOGASKERC_H

#include "mailstore/ImapAskerC.h"

#include <X11/Intrinsic.h>

class LoginWinC;

class ImapDialogAskerC : public ImapAskerC {
public:
    ~ImapDialogAskerC() override;

    bool AskRetry(const StringC& text) override;
    bool QueryLogin(const StringC& host, StringC& user, StringC& password) override;

    Widget RetryDialog() const { return retryWin; }
    LoginWinC* LoginWin() const { return loginWin; }

private:
    Widget retryWin = nullptr;
    int retryAnswer = 0;
    LoginWinC* loginWin = nullptr;
};

#endif
