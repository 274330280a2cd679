// IMAP folder names: "{" server "}" mailbox names a mailbox on a server of
// its own; any other IMAP name is a mailbox on the default server.
#ifndef QRV_MAILSTORE_IMAPNAMES_H
#define QRV_MAILSTORE_IMAPNAMES_H

#include "foundation/StringC.h"

// Compiles the name patterns; does nothing once they exist.
void InitImapNames();
// The server in the braces, else the default server (imapServer).
StringC ImapServerName(const StringC& name);
// What follows the braces, else the whole name.
StringC ImapMailboxName(const StringC& name);

#endif
