// The button-bar editor of the main window: Apply stores the chosen
// buttons in the main window's button record.
#ifndef QRV_PREFDIALOGS_BUTTONPREFWINC_H
#define QRV_PREFDIALOGS_BUTTONPREFWINC_H

#include "prefs/ButtonPrefC.h"
#include "prefdialogs/ButtonWinC.h"

class ButtonPrefWinC : public ButtonWinC {
public:
    ButtonPrefWinC(Widget parent, ButtonBarC* bar, ButtonPrefC& buttonRecord)
        : ButtonWinC(parent, bar), record(buttonRecord)
    {
    }

protected:
    void StoreButtons() override { StoreInto(record); }

private:
    ButtonPrefC& record;
};

#endif
