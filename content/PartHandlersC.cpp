/*
 * Answers for a table without entries: each flag stays false.
 */
#include "content/PartHandlersC.h"

PartHandlersC::HandlingT PartHandlersC::Handling(MsgPartC*)
{
    return HandlingT();
}
