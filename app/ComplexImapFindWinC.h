// The complex search of an IMAP folder, "complexImapFindWin": criteria the
// server evaluates in one SEARCH, then find next, previous and all over the
// main window's message rows whose numbers the server returned.
#ifndef QRV_APP_COMPLEXIMAPFINDWINC_H
#define QRV_APP_COMPLEXIMAPFINDWINC_H

#include "foundation/shell/VekDialogC.h"

class ComplexImapFindWinC : public VekDialogC {
public:
    explicit ComplexImapFindWinC(Widget parent);
    ~ComplexImapFindWinC() override;

    void Show() override;
    using VekDialogC::Show;
};

#endif
