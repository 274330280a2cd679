// The program's main window: a VekMainWinC with its menu bar, whose close
// button asks to exit the program instead of hiding the window.
#ifndef QRV_FOUNDATION_VEKMENUWINC_H
#define QRV_FOUNDATION_VEKMENUWINC_H

#include "foundation/VekMainWinC.h"

class VekMenuWinC : public VekMainWinC {
public:
    VekMenuWinC(const char* name, Widget parent);
};

#endif
