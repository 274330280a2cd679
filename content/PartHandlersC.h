// What the table of viewers says about a body part's type: whether it is
// text, and whether a program shows or prints it.  A part asks here rather
// than of the mailcap files, which sit above the part (they expand their
// commands from its values); reading the mailcap files installs them as
// the table.  Until then, and in programs that never read them, no type is
// known.
#ifndef QRV_CONTENT_PARTHANDLERSC_H
#define QRV_CONTENT_PARTHANDLERSC_H

#include "foundation/Installed.h"

class MsgPartC;

class PartHandlersC {
public:
    virtual ~PartHandlersC() = default;

    struct HandlingT {
        bool text = false;     // the entry's type is text
        bool shown = false;    // it has a view command
        bool printed = false;  // it has a print command
    };

    // What the entry for the part's type says, its test run; all false
    // when no entry fits.  The built-in table knows no entry.
    virtual HandlingT Handling(MsgPartC* part);
};

inline PartHandlersC& PartHandlers()
{
    return Installed<PartHandlersC>::Get();
}
inline PartHandlersC* SetPartHandlers(PartHandlersC* handlers)
{
    return Installed<PartHandlersC>::Set(handlers);
}

#endif
