#include "content/MailIdentityC.h"

MailIdentityC& TheMailIdentity()
{
    static MailIdentityC identity;
    return identity;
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
