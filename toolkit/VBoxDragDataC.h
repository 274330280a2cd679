// What a view box hands its drag callbacks when button 2 starts dragging
// items out: the items, the drag icon the view made, the drawing area, the
// box and the button event (x and y in content coordinates).  The box
// that made it keeps it until its next drag or its end, so it stays valid
// for the whole drag whichever box the drop ends in; callbacks never free
// it.
#ifndef QRV_TOOLKIT_VBOXDRAGDATAC_H
#define QRV_TOOLKIT_VBOXDRAGDATAC_H

#include "foundation/VItemListC.h"

#include <X11/Intrinsic.h>

class VBoxC;

class VBoxDragDataC {
public:
    VItemListC itemList;
    Widget dragIcon = nullptr;
    Widget widget = nullptr;
    VBoxC* viewBox = nullptr;
    XButtonEvent event = {};
};

#endif
