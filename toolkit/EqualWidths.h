// Gives a row of labels or buttons one width, the widest preferred width
// among them, so that the fields beside them line up.
#ifndef QRV_TOOLKIT_EQUALWIDTHS_H
#define QRV_TOOLKIT_EQUALWIDTHS_H

#include <X11/Intrinsic.h>

#include <vector>

void EqualWidths(const std::vector<Widget>& widgets);

#endif
