// The button-bar editor of the composition windows: Apply stores the chosen
// buttons in the composition windows' button record.
#ifndef QRV_PREFDIALOGS_SENDBUTTONWINC_H
#define QRV_PREFDIALOGS_SENDBUTTONWINC_H

#include "prefs/SendButtonPrefC.h"
#include "prefdialogs/ButtonWinC.h"

class SendButtonWinC : public ButtonWinC {
public:
    SendButtonWinC(Widget parent, ButtonBarC* bar, SendButtonPrefC& buttonRecord)
        : ButtonWinC(parent, bar), record(buttonRecord)
    {
    }

protected:
    void StoreButtons() override { StoreInto(record); }

private:
    SendButtonPrefC& record;
};

#endif
