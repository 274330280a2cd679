// A test's stand-in for the application's window lists: the reading and
// composition windows the test made, and the application shell as the
// main window's shell; installed while it lives.
#ifndef QRV_TESTS_SUPPORT_OPENWINDOWSTESTHOST_H
#define QRV_TESTS_SUPPORT_OPENWINDOWSTESTHOST_H

#include "shell/VekAppC.h"
#include "prefdialogs/OpenWindowsHostC.h"

#include <vector>

class OpenWindowsTestHostC : public OpenWindowsHostC {
public:
    OpenWindowsTestHostC() : previous(SetOpenWindowsHost(this)) {}
    ~OpenWindowsTestHostC() override { SetOpenWindowsHost(previous); }
    OpenWindowsTestHostC(const OpenWindowsTestHostC&) = delete;
    OpenWindowsTestHostC& operator=(const OpenWindowsTestHostC&) = delete;

    std::vector<ReadWinC*> ReadWindows() override { return readWindows; }
    std::vector<SendWinC*> SendWindows() override { return sendWindows; }
    Widget MainShell() override { return vekApp->AppShell(); }

    std::vector<ReadWinC*> readWindows;
    std::vector<SendWinC*> sendWindows;

private:
    OpenWindowsHostC* previous;
};

#endif
