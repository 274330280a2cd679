// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MsgTermC.h"

bool MsgTermC::Examine(MsgC* message)
{
    return HeaderFound(message) || BodyFound(message);
}
