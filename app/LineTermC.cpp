// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/LineTermC.h"

bool LineTermC::ValueOf(MsgC* message, int64_t& x)
{
    x = message->BodyLines();
    return true;
}
