// The message rows of the drag this process started, kept for its drop
// sites.  A drag context says nothing of where its client data came from:
// one that another program started carries whatever that program put
// there.  So a drop site takes rows only from the drag that this
// program's message list registered, and only for that drag context.
#ifndef QRV_WINDOWS_MESSAGEDRAG_H
#define QRV_WINDOWS_MESSAGEDRAG_H

#include <X11/Intrinsic.h>

class VItemListC;

// The drag source: rows (owned from here on) travel with the drag context.
// A list an earlier drag left untaken is deleted.
void RegisterMessageDrag(Widget dragContext, VItemListC* rows);

// The drop site: the rows registered for exactly this drag context, handed
// over to the caller, who deletes them; null for a drag that this process
// did not register, or whose rows were taken already.
VItemListC* TakeMessageDrag(Widget dragContext);

#endif
