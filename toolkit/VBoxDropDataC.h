// What a view box hands its drop callbacks: the item the data was dropped
// on, the box and Motif's drop callback data.  The callbacks start the drop
// transfer.  It lives on the stack for the duration of the callbacks.
#ifndef QRV_TOOLKIT_VBOXDROPDATAC_H
#define QRV_TOOLKIT_VBOXDROPDATAC_H

#include <Xm/DragDrop.h>

class VBoxC;
class VItemC;

class VBoxDropDataC {
public:
    VItemC* item = nullptr;
    VBoxC* viewBox = nullptr;
    XmDropProcCallbackStruct* dropData = nullptr;
};

#endif
