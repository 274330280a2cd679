// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/ToTermC.h"

bool ToTermC::Examine(MsgC* message)
{
    AddressC* address = message->To();
    return address && AddressMatches(address);
}
