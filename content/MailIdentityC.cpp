/*
 * Keeps one process-wide identity record, fills it in from the start-up values, and derives from
 * it the site and address of the user, with fallbacks for missing parts.
 */
#include "content/MailIdentityC.h"

MailIdentityC& TheMailIdentity()
{
    static MailIdentityC identity;
    return identity;
}

void SetMailIdentity(const StringC& login, const StringC& fullName, const StringC& host,
                     const StringC& domain)
{
    MailIdentityC& me = TheMailIdentity();
    me.userName = login;
    me.fullName = fullName;
    me.domain = domain;
    me.userAtHost = login + "@" + (host.length ? host : StringC("localhost"));
    // OwnSite reads domain and userAtHost, so both must be set before this: with host "box" and no
    // domain it yields "box".
    me.userAtDomain = login + "@" + OwnSite();
    me.userAtHostDomain =
        host.length && domain.length ? login + "@" + host + "." + domain : me.userAtDomain;
}

StringC OwnSite()
{
    const MailIdentityC& me = TheMailIdentity();
    if (me.domain.length)
        return me.domain;
    const char* at = me.userAtHost.Find('@');
    if (at && at[1])
        return StringC(at + 1);
    return StringC("localhost");
}

StringC OwnAddress()
{
    return TheMailIdentity().userName + "@" + OwnSite();
}
