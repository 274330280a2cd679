// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/FromTermC.h"

bool FromTermC::Examine(MsgC* message)
{
    AddressC* address = message->From();
    return address && AddressMatches(address);
}
