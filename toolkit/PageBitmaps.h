// The pictures a view item shows until it is given its own: a page with a
// turned-down corner, 64 by 64 for the large icons and 16 by 16 for the
// small ones.
#ifndef QRV_TOOLKIT_PAGEBITMAPS_H
#define QRV_TOOLKIT_PAGEBITMAPS_H

#include "toolkit/XbmDataC.h"

extern const XbmDataC largePageBitmap;
extern const XbmDataC smallPageBitmap;

#endif
