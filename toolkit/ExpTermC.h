// One term of a Boolean expression: something that holds or does not hold
// for an object the caller passes in (for the message search, a message).
// The expression editor knows nothing else of a term; each concrete term
// shows itself as a label in the editor.
#ifndef QRV_TOOLKIT_EXPTERMC_H
#define QRV_TOOLKIT_EXPTERMC_H

#include <X11/Intrinsic.h>

class ExpTermC {
public:
    virtual ~ExpTermC() = default;
    // True when the term holds for the object.
    virtual bool Matches(void* object) = 0;
    // Creates (unmanaged) and returns the label widget that shows the term.
    virtual Widget CreateLabel(Widget parent, ArgList args, Cardinal count) = 0;
};

#endif
