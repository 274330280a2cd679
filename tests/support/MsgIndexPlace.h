// Test hook: places a message's index entry by hand, as only the index
// itself may in the program.
#pragma once

#include "mailstore/MsgC.h"

struct MsgIndexPlaceTestHookC {
    static void Place(MsgC& message, long offset) { message.SetIndexOffset(offset); }
};
