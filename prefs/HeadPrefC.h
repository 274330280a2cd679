// Which header lines of a message are shown: a list of displayed and a
// list of ignored header names, and a switch that says which governs.
#ifndef QRV_PREFS_HEADPREFC_H
#define QRV_PREFS_HEADPREFC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringListC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"

typedef struct _WidgetRec* Widget;

class HeadPrefC : public PrefC, public CurrentPrefC<HeadPrefC> {
public:
    // Reads both lists and the switch; a name on both lists stays only on
    // the governing one (names compared byte for byte).
    HeadPrefC();

    bool WriteDatabase() override;
    bool WriteFile() override;

    // The dialog over the calling window, made on first use.
    void Edit(Widget parent);

    // Whether a header line of that name is shown: on the displayed list,
    // or not on the ignored list, by the switch; case ignored.
    bool IsDisplayed(const CharSpanC& name) const;

    StringListC displayedHeaders;
    StringListC ignoredHeaders;
    bool useDisplayedHeaders;

private:
    void PutValues();
};

// The application's record, else the built-in one.
inline HeadPrefC& HeadPrefs()
{
    return HeadPrefC::Current();
}

#endif
