#include "mailstore/ImapCommandTimeC.h"

#include "mailstore/ImapTransportC.h"

int ImapCommandTimeC::Seconds() const
{
    return ImapTransportC::commandSeconds;
}
