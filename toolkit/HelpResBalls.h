// The state balls of the help-resource editor's rows, as XPM data.
#ifndef QRV_TOOLKIT_HELPRESBALLS_H
#define QRV_TOOLKIT_HELPRESBALLS_H

#include "foundation/XpmDataT.h"

enum class HelpResBallColor { Red, Green, Yellow };

XpmDataT HelpResBall(HelpResBallColor color);

#endif
