// The program's main window: a VekMainWinC with its menu bar, whose close
// button asks to exit the program instead of hiding the window.
#ifndef QRV_SHELL_VEKMENUWINC_H
#define QRV_SHELL_VEKMENUWINC_H

#include "shell/VekMainWinC.h"

class VekMenuWinC : public VekMainWinC {
public:
    VekMenuWinC(const char* name, Widget parent);
};

#endif
