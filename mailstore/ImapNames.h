// Which folder names are IMAP names, and their server and mailbox parts.
// With IMAP enabled (the general preferences' usingImap) a name is an IMAP
// name when it is "{" server "}" mailbox, when it begins with "INBOX", or
// when no local folder format is in use at all; any IMAP name without a
// server part is a mailbox on the default server (imapServer).  With IMAP
// disabled no name is an IMAP name.
#ifndef QRV_MAILSTORE_IMAPNAMES_H
#define QRV_MAILSTORE_IMAPNAMES_H

#include "foundation/StringC.h"

// Compiles the name patterns; does nothing once they exist.  The program's
// entry calls it before anything uses folder names; the calls below make
// the patterns when they are missing.
void InitImapNames();

bool IsImapName(const StringC& name);
// The server in the braces, else the default server (imapServer).
StringC ImapServerName(const StringC& name);
// What follows the braces, else the whole name.
StringC ImapMailboxName(const StringC& name);
// The host to look up for a server as named: without a trailing ":993"
// (nor the brackets of an IPv6 address before it, "[::1]:993"), which
// sets implicitTls: the server is reached on port 993, under TLS from the
// first byte.  Any other server is reached on port 143.
StringC ImapServerHost(const StringC& server, bool& implicitTls);

#endif
