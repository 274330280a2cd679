/*
 * Keeps the single installed maker of enclosed messages, null until set.
 */
#include "content/MsgPartOwnerC.h"

static EmbeddedMsgMakerT embeddedMsgMaker = nullptr;

void SetEmbeddedMsgMaker(EmbeddedMsgMakerT maker)
{
    embeddedMsgMaker = maker;
}

EmbeddedMsgMakerT EmbeddedMsgMaker()
{
    return embeddedMsgMaker;
}
