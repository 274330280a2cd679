// The help-resource editor window "helpResWin", which the Help menu opens
// when help editing is on.  The editor's panes come with the help-card
// system; for now the window is the plain main-window frame.
#ifndef QRV_FOUNDATION_HELPRESWINC_H
#define QRV_FOUNDATION_HELPRESWINC_H

#include "foundation/VekMainWinC.h"

class HelpResWinC : public VekMainWinC {
public:
    explicit HelpResWinC(Widget parent);
};

#endif
