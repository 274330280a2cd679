// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/SubjectTermC.h"

bool SubjectTermC::Examine(MsgC* message)
{
    StringC subject;
    message->GetSubject(subject);
    return Found(subject);
}
