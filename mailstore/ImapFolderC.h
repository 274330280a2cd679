// A folder that is a mailbox on an IMAP server.  What the folder base needs
// of it so far: selecting the mailbox before a new-mail check.
#ifndef QRV_MAILSTORE_IMAPFOLDERC_H
#define QRV_MAILSTORE_IMAPFOLDERC_H

#include "mailstore/FolderC.h"

class ImapFolderC : public FolderC {
public:
    ImapFolderC(const char* name, bool create) : FolderC(name, FOLDER_IMAP, create) {}

    // Selects the mailbox; false (shown to the user) when that fails.
    // Nothing to select until the server connection is there.
    bool SelectChecked();
};

#endif
