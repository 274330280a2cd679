// The certificates the user has trusted for IMAP servers whose certificate
// the usual checks refuse (a self-signed one, say): one certificate per
// server, known by its SHA-256 fingerprint.  They are kept in
// ".quorvel-certificates" in the directory of the resource file, a file of
// the user's own (mode 600 when made), one line per server: the server's
// name as given, a blank and the fingerprint.  The file is neither read
// nor written when others could have changed it (a symbolic link, a file
// of another user, one its group or everyone may write): that is shown to
// the user, naming the file and what is wrong with it, and no certificate
// is trusted by it.
#ifndef QRV_MAILSTORE_TRUSTEDCERTIFICATES_H
#define QRV_MAILSTORE_TRUSTEDCERTIFICATES_H

#include "foundation/StringC.h"

StringC TrustedCertificatesFileName();

// The fingerprint trusted for host, empty when none is.  False when the
// file may not be used (shown to the user); fingerprint is then empty.
bool TrustedFingerprint(const StringC& host, StringC& fingerprint);

// Trusts the certificate of that fingerprint, and no other, for host.
// False, shown to the user, when the file may not be used or could not be
// written; it is then as it was.
bool TrustCertificate(const StringC& host, const StringC& fingerprint);

#endif
