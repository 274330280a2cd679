#include "content/MailIdentityC.h"

MailIdentityC& TheMailIdentity()
{
    static MailIdentityC identity;
    return identity;
}
