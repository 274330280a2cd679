// The help-resource editor window "helpResWin", which the Help menu opens
// when help editing is on.  The editor's panes come with the help-card
// system; for now the window is the plain main-window frame.
#ifndef QRV_TOOLKIT_HELPRESWINC_H
#define QRV_TOOLKIT_HELPRESWINC_H

#include "foundation/shell/VekMainWinC.h"

class HelpResWinC : public VekMainWinC {
public:
    explicit HelpResWinC(Widget parent);
};

#endif
