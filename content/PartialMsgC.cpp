/*
 * Lets the piece list hold several nulls at once.
 */
#include "content/PartialMsgC.h"

PartialMsgC::PartialMsgC()
{
    pieces.AllowDuplicates(true);
}
