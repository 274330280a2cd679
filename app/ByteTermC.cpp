// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/ByteTermC.h"

bool ByteTermC::ValueOf(MsgC* message, int64_t& x)
{
    x = message->BodyBytes();
    return true;
}
