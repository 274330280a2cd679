/*
 * Keeps a single registered drag in a function-local static. Registering takes ownership of the
 * rows, and taking them empties the slot.
 */
#include "windows/MessageDrag.h"

#include "foundation/VItemListC.h"

namespace {

struct RegisteredDragT {
    Widget context = nullptr;
    VItemListC* rows = nullptr;
};

RegisteredDragT& Registered()
{
    static RegisteredDragT drag;
    return drag;
}

}  // namespace

void RegisterMessageDrag(Widget dragContext, VItemListC* rows)
{
    RegisteredDragT& drag = Registered();
    // Registering the same list again must not delete it, because it is stored again below.
    if (drag.rows != rows)
        delete drag.rows;
    drag.context = dragContext;
    drag.rows = rows;
}

VItemListC* TakeMessageDrag(Widget dragContext)
{
    RegisteredDragT& drag = Registered();
    if (!dragContext || dragContext != drag.context)
        return nullptr;
    VItemListC* rows = drag.rows;
    drag = RegisteredDragT();
    return rows;
}
