// Who and where the user is: the login name, the full name, the host and
// the mail domain, worked out from the environment, the password entry,
// the host's names, the system's mail name and the resolver file.  Every source is a field of
// IdentitySourcesC, so start-up reads the system's and tests give their own.
#ifndef QRV_APP_USERIDENTITY_H
#define QRV_APP_USERIDENTITY_H

#include "foundation/StringC.h"

struct IdentitySourcesC {
    // Environment values; null when unset.
    const char* logname = nullptr;
    const char* user = nullptr;
    const char* name = nullptr;
    // The password entry of the real user id.
    bool hasPasswordEntry = false;
    StringC passwordLogin;
    StringC passwordGecos;
    // The system's login name; null when it has none.
    const char* loginName = nullptr;
    // The host name; null when it cannot be read.  Its official name by
    // the resolver; null when the lookup fails.
    const char* hostName = nullptr;
    const char* officialHostName = nullptr;
    // The system's domain name; null when it cannot be read.
    const char* domainName = nullptr;
    // The file that names the system's mail domain, as Debian's mail
    // programs read it: its first word.
    StringC mailNameFile = "/etc/mailname";
    // The resolver file's path.
    StringC resolvConf = "/etc/resolv.conf";
};

struct UserIdentityC {
    StringC userId;
    StringC userName;
    StringC host;
    StringC domain;
};

// The sources of this process and system.
IdentitySourcesC SystemIdentitySources();
UserIdentityC FindUserIdentity(const IdentitySourcesC& sources);
// The word after a "domain" line of the resolver file's text; empty when
// there is none.
StringC ResolverDomain(const CharSpanC& text);
// The first word of the mail-name file's text; empty when there is none.
StringC MailNameDomain(const CharSpanC& text);

#endif
