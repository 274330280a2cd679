// What the composition code asks of a composition window: its status line
// and alias expansion.  The questions keep their built-in answers until
// the sending commands bring their dialogs.
#ifndef QRV_WINDOWS_SENDWINHOSTC_H
#define QRV_WINDOWS_SENDWINHOSTC_H

#include "compose/SendHostC.h"

class VekShellC;

class SendWinHostC : public SendHostC {
public:
    explicit SendWinHostC(VekShellC* owner) : window(owner) {}
    void ShowStatus(const char* text) override;
    StringC ExpandAliases(const CharSpanC& text, int depth, bool honourHidden) override;

private:
    VekShellC* window;
};

#endif
