// The certificates the user has trusted for IMAP servers whose certificate
// the usual checks refuse (a self-signed one, say): one certificate per
// server, known by its SHA-256 fingerprint.  They are kept in
// ".quorvel-certificates" in the directory of the resource file, a file of
// the user's own (mode 600 when made), one line per server: the server's
// name as given, a blank and the fingerprint.
#ifndef QRV_MAILSTORE_TRUSTEDCERTIFICATES_H
#define QRV_MAILSTORE_TRUSTEDCERTIFICATES_H

#include "foundation/StringC.h"

StringC TrustedCertificatesFileName();

// The fingerprint trusted for host; empty when none is (or the file cannot
// be read).
StringC TrustedFingerprint(const StringC& host);

// Trusts the certificate of that fingerprint, and no other, for host.
// False, shown to the user, when the file could not be written; it is then
// as it was.
bool TrustCertificate(const StringC& host, const StringC& fingerprint);

#endif
