// The IMAP questions on the display: the retry question "retryLoginWin",
// the shared login dialog "loginWin", and the questions "clearLoginWin" (a
// server offers no TLS) and "certificateWin" (a certificate the checks
// refused), all built on first use over the application shell.  The
// application installs one with SetImapAsker.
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
    // The texts are the dialogs' "messageString" resources, with $HOST and
    // the certificate's $REASON, $SUBJECT, $ISSUER, $FROM, $UNTIL and
    // $FINGERPRINT filled in.
    bool AskClearLogin(const StringC& host) override;
    bool AskTrustCertificate(const StringC& host, const ServerCertificateC& certificate) override;

    Widget RetryDialog() const { return retryWin.dialog; }
    Widget ClearLoginDialog() const { return clearLoginWin.dialog; }
    Widget CertificateDialog() const { return certificateWin.dialog; }
    LoginWinC* LoginWin() const { return loginWin; }

private:
    // A full-application-modal question dialog and its answer.
    struct QuestionC {
        Widget dialog = nullptr;
        int answer = 0;
    };
    QuestionC retryWin;
    QuestionC clearLoginWin;
    QuestionC certificateWin;
    LoginWinC* loginWin = nullptr;

    // The answer Return gives: a question whose Yes would send a secret
    // or trust a stranger has No as its default.
    enum class Default { Agree, Refuse };
    // The question's dialog, built on first use; null without a display.
    static Widget Dialog(QuestionC& question, const char* name, Default choice);
    // Shows text in the built dialog and waits for the answer; true only
    // for OK.
    static bool Ask(QuestionC& question, const StringC& text);
};

#endif
