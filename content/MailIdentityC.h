// Who the user is, as the mail application works it out at start-up: the
// login name, the full name, the host and the mail domain, and the
// addresses made of them.
// Message code reads them here; the application object fills them in.
#ifndef QRV_CONTENT_MAILIDENTITYC_H
#define QRV_CONTENT_MAILIDENTITYC_H

#include "foundation/StringC.h"

struct MailIdentityC {
    StringC userName;          // the login name
    StringC fullName;          // NAME, else the password entry's name
    StringC userAtHost;        // login name "@" host name
    StringC userAtDomain;      // login name "@" mail domain
    StringC userAtHostDomain;  // login name "@" host name "." mail domain
    StringC domain;            // the mail domain
};

// The one identity of the process; empty texts until the application has
// filled them.
MailIdentityC& TheMailIdentity();

// Fills the identity from the login name, the full name, the host name and
// the mail domain.  No address ends in "@": one whose site is missing takes
// the next there is (the domain, the host, "localhost"), and user at
// host.domain is user at the domain unless both are known.
void SetMailIdentity(const StringC& login, const StringC& fullName, const StringC& host,
                     const StringC& domain);

// The site of the user's own address and message ids: the mail domain,
// else the host name, else "localhost" (never empty, so an address or id
// made with it is well formed).
StringC OwnSite();
// The user's own address: the login name "@" OwnSite().
StringC OwnAddress();

#endif
