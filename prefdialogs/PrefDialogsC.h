// The dialog layer's answer to the records' Edit: each dialog is made over
// the parent of the first request, kept for the run and shown through its
// virtual Show at every request.  The application installs one at start-up
// (InstallPrefDialogs) and keeps it until exit.
#ifndef QRV_PREFDIALOGS_PREFDIALOGSC_H
#define QRV_PREFDIALOGS_PREFDIALOGSC_H

#include "prefs/ButtonBarPrefC.h"
#include "prefs/PrefDialogHostC.h"

#include <map>
#include <memory>

class ButtonWinC;
class SortMgrC;
class VekDialogC;

class PrefDialogsC : public PrefDialogHostC {
public:
    PrefDialogsC();
    // Uninstalls itself and destroys the dialogs it made.
    ~PrefDialogsC() override;
    PrefDialogsC(const PrefDialogsC&) = delete;
    PrefDialogsC& operator=(const PrefDialogsC&) = delete;

    void ShowPrefDialog(PrefDialog dialog, Widget parent) override;
    void ShowButtonEditor(ButtonBarKind kind, Widget parent, ButtonBarC* bar) override;

    // The dialog made for a request; null before the first.
    VekDialogC* Dialog(PrefDialog dialog) const;
    ButtonWinC* ButtonEditor(ButtonBarKind kind) const;

private:
    std::unique_ptr<VekDialogC> Make(PrefDialog dialog, Widget parent);
    static SortMgrC* CurrentSortMgr();

    std::map<PrefDialog, std::unique_ptr<VekDialogC>> dialogs;
    std::map<ButtonBarKind, std::unique_ptr<ButtonWinC>> buttonEditors;
    PrefDialogHostC* previous;
};

#endif
