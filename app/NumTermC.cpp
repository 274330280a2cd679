// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/NumTermC.h"

bool NumTermC::ValueOf(MsgC* message, int64_t& x)
{
    x = message->Number();
    return true;
}
