// The confirmation switches: whether the user is asked before each of
// several irreversible or surprising actions.  The asking code reads the
// switch every time, so a change applies at once.
#ifndef QRV_PREFS_CONFIRMPREFC_H
#define QRV_PREFS_CONFIRMPREFC_H

#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"

typedef struct _WidgetRec* Widget;

class ConfirmPrefC : public PrefC, public CurrentPrefC<ConfirmPrefC> {
public:
    // Reads the eleven switches, each True by default.
    ConfirmPrefC();

    bool WriteDatabase() override;
    bool WriteFile() override;

    // The confirmations dialog over parent, made on first use.
    void Edit(Widget parent);

    // In resource order.
    bool confirmExit;
    bool confirmSaveOnExit;
    bool confirmFolderType;
    bool confirmSendNoSubject;
    bool confirmSendNoBody;
    bool confirmSendPlain;
    bool confirmClearSend;
    bool confirmCloseSend;
    bool confirm8BitPlain;
    bool confirmDeleteGraphic;
    bool confirmDeleteFolder;

private:
    void PutValues();
};

// The application's record, else the built-in one.
inline ConfirmPrefC& ConfirmPrefs()
{
    return ConfirmPrefC::Current();
}

#endif
