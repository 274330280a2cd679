// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/BodyTermC.h"

bool BodyTermC::Examine(MsgC* message)
{
    return BodyFound(message);
}
