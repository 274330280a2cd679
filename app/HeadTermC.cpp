// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/HeadTermC.h"

bool HeadTermC::Examine(MsgC* message)
{
    return HeaderFound(message);
}
