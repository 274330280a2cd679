// The login dialog "loginWin": asks modally for a user name and password
// for a server.  The typed password is kept here and the field shows only
// "*" for each character.
#ifndef QRV_STOREDIALOGS_LOGINWINC_H
#define QRV_STOREDIALOGS_LOGINWINC_H

#include "foundation/StringC.h"
#include "shell/VekDialogC.h"

class RowColC;

enum LoginAnswerT { LOGIN_WAITING = 0, LOGIN_OK = 31, LOGIN_CANCEL = 32 };

class LoginWinC : public VekDialogC {
public:
    LoginWinC(Widget parent, const char* name);
    ~LoginWinC() override;

    // True with both outputs set for OK; false for Cancel or a close.
    bool Query(const StringC& host, StringC& user, StringC& password);
    // The same for one site of many (an external body's ftp site): the
    // dialog's title is its resource "siteTitle" (default "FTP Login:
    // $SITE") with every "$SITE" replaced by the site.
    bool QuerySite(const StringC& site, StringC& user, StringC& password);
    // The same with the name row hidden.
    bool QueryPassword(StringC& password);

    Widget hostLabel;
    Widget nameTF;
    Widget passTF;
    RowColC* inputRC;
    StringC userName;
    StringC typedPassword;
    int answer;

    // The window manager's close hides the dialog: that answers Cancel.
    void Hide() override;

    // The OK check: both inputs present sets the answer to OK.
    void CheckOk();

private:
    int nameRow = 0;

    bool Wait();
    static void OkCB(Widget w, XtPointer self, XtPointer callData);
    static void CancelCB(Widget w, XtPointer self, XtPointer callData);
    static void NameActivateCB(Widget w, XtPointer self, XtPointer callData);
    static void PasswordModifyCB(Widget w, XtPointer self, XtPointer callData);
};

#endif
