// The preference dialogs' view of the application's windows: the reading
// and composition windows it made, in order, and the main window's shell.
#ifndef QRV_APP_APPOPENWINDOWSHOSTC_H
#define QRV_APP_APPOPENWINDOWSHOSTC_H

#include "prefdialogs/OpenWindowsHostC.h"

class AppOpenWindowsHostC : public OpenWindowsHostC {
public:
    std::vector<ReadWinC*> ReadWindows() override;
    std::vector<SendWinC*> SendWindows() override;
    Widget MainShell() override;
};

#endif
