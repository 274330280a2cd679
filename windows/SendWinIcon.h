// The built-in image the composition window shows as its icon.
#ifndef QRV_WINDOWS_SENDWINICON_H
#define QRV_WINDOWS_SENDWINICON_H

#include "foundation/XpmDataT.h"

XpmDataT SendWinIconData();

#endif
