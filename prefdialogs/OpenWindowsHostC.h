// What the reading and composition preference dialogs ask of the
// application: its reading and composition windows, in the order it made
// them, and the main window's shell.  The application keeps those lists
// above this layer and installs a host that answers from them; until then,
// and in tests that install none, there are no windows and no main shell.
#ifndef QRV_PREFDIALOGS_OPENWINDOWSHOSTC_H
#define QRV_PREFDIALOGS_OPENWINDOWSHOSTC_H

#include "foundation/Installed.h"

#include <X11/Intrinsic.h>

#include <vector>

class ReadWinC;
class SendWinC;

class OpenWindowsHostC {
public:
    virtual ~OpenWindowsHostC() = default;

    // Every reading window, shown or hidden (closed ones are kept).
    virtual std::vector<ReadWinC*> ReadWindows() { return {}; }
    // Every composition window, shown or hidden.
    virtual std::vector<SendWinC*> SendWindows() { return {}; }
    // The main window's shell widget; null for none.
    virtual Widget MainShell() { return nullptr; }
};

// The installed one, or the built-in one; never null.
inline OpenWindowsHostC& OpenWindowsHost()
{
    return Installed<OpenWindowsHostC>::Get();
}
// Installs one (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
inline OpenWindowsHostC* SetOpenWindowsHost(OpenWindowsHostC* host)
{
    return Installed<OpenWindowsHostC>::Set(host);
}

#endif
