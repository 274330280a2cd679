// User names and passwords by host name, asked for once and kept in memory
// for the run: the IMAP logins and the POP command's "%user" and "%pass".
// Nothing of it is ever written, traced or shown.
#ifndef QRV_MAILSTORE_LOGINCACHE_H
#define QRV_MAILSTORE_LOGINCACHE_H

#include "foundation/StringC.h"

class MsgPartC;

// The cached login for host (byte comparison), else the login dialog's
// answer, which is then cached.  False when the user cancels.
bool GetLogin(const StringC& host, StringC& user, StringC& password);

// Removes the first cache entry for host; its password is overwritten
// before the memory is freed.
void ForgetLogin(const StringC& host);

// Overwrites the bytes of a secret and empties it.
void ClearSecret(StringC& secret);

// Called wherever a secret comes into the program's memory (a login is
// cached, a password is typed): from then on, for the rest of the run, the
// program writes no core file, whose bytes would hold the secret in the
// clear (the soft limit of a core's size becomes 0).
void KeepSecretsOutOfCores();

// Forgets the user name and password given for an external body's ftp
// site once a retrieval with them failed, so that the next one asks again
// instead of offering the site what it refused.
void ForgetPartLogin(MsgPartC& part);

#endif
