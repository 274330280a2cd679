// The confirmations dialog "confirmWin": one toggle per switch of the
// confirmation record, set from the record at every Show.
#ifndef QRV_PREFDIALOGS_CONFIRMWINC_H
#define QRV_PREFDIALOGS_CONFIRMWINC_H

#include "prefdialogs/PrefWinC.h"

class ConfirmPrefC;

class ConfirmWinC : public PrefWinC {
public:
    ConfirmWinC(Widget parent, ConfirmPrefC& record);

    // Sets each toggle from the record, with its notification, then shows
    // the dialog over w (over the dialog's parent without one).
    void Show(Widget w);
    void Show() override;
    bool Apply() override;

    // The toggle of a widget name, null for none.
    Widget Toggle(const char* name) const;

private:
    void Load();

    ConfirmPrefC& record;
    static constexpr int toggleCount = 11;
    Widget toggles[toggleCount] = {};
};

#endif
