// Helpers the files of RowColC share.
#ifndef QRV_TOOLKIT_ROWCOLSUPPORT_H
#define QRV_TOOLKIT_ROWCOLSUPPORT_H

#include "foundation/ProcessSwitches.h"
#include "toolkit/RowOrColC.h"

#include <X11/Intrinsic.h>

namespace RowColSupport {

inline bool Tracing()
{
    return DebugLevel() >= 2;
}

inline bool Visible(const RowOrColC* line)
{
    return line && line->visible;
}

// A null widget yields the zero value. T must match the resource's declared type exactly, because
// Xt copies that type's bytes through the untyped pointer.
template <class T>
T Get(Widget w, const char* name)
{
    T value{};
    if (w)
        XtVaGetValues(w, name, &value, nullptr);
    return value;
}

}  // namespace RowColSupport

#endif
