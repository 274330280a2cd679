// The IMAP servers to which the user has agreed to send the login over a
// connection that is not encrypted (servers that offer no TLS).  The answer
// is kept for each server in the resource, and resource-file line,
// "imapClearLoginServers": the servers' names as given, separated by
// blanks.
#ifndef QRV_MAILSTORE_CLEARLOGINSERVERS_H
#define QRV_MAILSTORE_CLEARLOGINSERVERS_H

#include "foundation/StringC.h"

// Whether the user has agreed for host (the name as given), in this run or
// an earlier one.
bool ClearLoginAccepted(const StringC& host);

// Records the agreement for host in the resource database and the resource
// file; false, shown to the user, when the file could not be written (the
// agreement then holds for this run only).
bool AcceptClearLogin(const StringC& host);

#endif
