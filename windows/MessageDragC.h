// The messages of the drag in progress.  The main window offers the rows
// it starts dragging as "QuorvelMessage" and hands the drag the pointer
// Offer returns as its client data; a drop target takes the messages
// only for that pointer.  The client data of a drag that another program
// started is never followed: it would be an address in that program.
#ifndef QRV_WINDOWS_MESSAGEDRAGC_H
#define QRV_WINDOWS_MESSAGEDRAGC_H

#include "content/MsgListC.h"
#include "foundation/VItemListC.h"

#include <memory>

class MessageDragC {
public:
    // Keeps the dragged rows and their messages until the drop (or the
    // next offer) and returns the drag's client data.
    static const void* Offer(std::unique_ptr<VItemListC> items, const MsgListC& messages);
    // The messages when clientData is the offer in progress, which then
    // ends; false, with nothing touched, for any other value.
    static bool Take(const void* clientData, MsgListC& messages);
};

#endif
