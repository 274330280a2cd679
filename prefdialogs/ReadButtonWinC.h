// The button-bar editor of the reading windows: Apply stores the chosen
// buttons in the reading windows' button record.
#ifndef QRV_PREFDIALOGS_READBUTTONWINC_H
#define QRV_PREFDIALOGS_READBUTTONWINC_H

#include "prefs/ReadButtonPrefC.h"
#include "prefdialogs/ButtonWinC.h"

class ReadButtonWinC : public ButtonWinC {
public:
    ReadButtonWinC(Widget parent, ButtonBarC* bar, ReadButtonPrefC& buttonRecord)
        : ButtonWinC(parent, bar), record(buttonRecord)
    {
    }

protected:
    void StoreButtons() override { StoreInto(record); }

private:
    ReadButtonPrefC& record;
};

#endif
