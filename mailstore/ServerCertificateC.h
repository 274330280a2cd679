// What the user is shown of a server's certificate that the checks refused,
// to decide whether to trust that one certificate for that server.
#ifndef QRV_MAILSTORE_SERVERCERTIFICATEC_H
#define QRV_MAILSTORE_SERVERCERTIFICATEC_H

#include "foundation/StringC.h"

struct ServerCertificateC {
    StringC subject;  // the names, RFC 2253 ("CN=imap.example.org")
    StringC issuer;
    StringC validFrom;  // "Jan  1 00:00:00 2026 GMT"
    StringC validUntil;
    StringC fingerprint;  // SHA-256 of the certificate, "AB:CD:...", upper case
    StringC reason;       // "The server's certificate was refused: " why "."
};

#endif
