#include "content/Mailcap.h"

#include "content/MsgPartC.h"

// No mailcap file is read yet, so no entry fits any type.
MailcapC* FindMailcapType(const StringC&, const StringC&, MsgPartC*)
{
    return nullptr;
}

MailcapC* FindMailcapEntry(MsgPartC* part)
{
    return part ? FindMailcapType(part->type, part->subtype, part) : nullptr;
}
