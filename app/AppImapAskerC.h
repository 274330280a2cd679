// The IMAP questions of the running program: the dialogs, and after a
// reconnect the re-read of the IMAP folder the main window shows.
#ifndef QRV_APP_APPIMAPASKERC_H
#define QRV_APP_APPIMAPASKERC_H

#include "storedialogs/ImapDialogAskerC.h"

class AppImapAskerC : public ImapDialogAskerC {
public:
    ~AppImapAskerC() override;

    // The re-read waits for the main loop: the reconnect happens deep in
    // some command, whose callers may hold the shown folder's messages.
    void RescanShownFolder() override;

private:
    XtIntervalId rescanTimer = 0;

    static void RescanCB(XtPointer self, XtIntervalId* id);
    void Rescan();
};

#endif
