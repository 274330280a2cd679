// The pieces of one message/partial message received so far, kept by the
// folder layer under the pieces' "id" parameter until all have arrived.
#ifndef QRV_CONTENT_PARTIALMSGC_H
#define QRV_CONTENT_PARTIALMSGC_H

#include "content/MsgListC.h"

class FolderC;

class PartialMsgC {
public:
    PartialMsgC();
    // Frees the list only: the pieces stay messages of their folders.
    ~PartialMsgC() = default;
    PartialMsgC(const PartialMsgC&) = delete;
    PartialMsgC& operator=(const PartialMsgC&) = delete;

    // The piece numbered n at index n - 1; null where a piece has not been
    // seen yet (so the list allows duplicates and is never sorted).
    MsgListC pieces;
    // The number of pieces the set has, 0 while no piece has said.
    int total = 0;
    // The folder in which the pieces were found.
    FolderC* folder = nullptr;
};

#endif
