// The signature dialog "sigPrefWin": whether compositions add a signature,
// the "--" line before it, the signature type, and the four signature
// files, each with a button that edits the file with the composition
// preferences' edit command.  It is loaded at every Show, from the
// composition window it is shown over where there is one.
#ifndef QRV_PREFDIALOGS_SIGPREFWINC_H
#define QRV_PREFDIALOGS_SIGPREFWINC_H

#include "prefdialogs/PrefWinC.h"

#include <memory>

class RowColC;
class SendWinC;
class SigPrefC;

class SigPrefWinC : public PrefWinC {
public:
    // The four signature files, in the dialog's order.
    enum SigFile { ExternalPlain = 0, ExternalEnriched, InternalPlain, InternalEnriched };

    SigPrefWinC(Widget parent, SigPrefC& record);
    ~SigPrefWinC() override;

    // Over the main window.
    void Show() override;
    // Loads the fields (the add-signature switch from the composition
    // window whose shell w is, else from the record) and shows the dialog
    // over w.
    void Show(Widget w);
    // Refuses an empty external file name that the signature type needs;
    // else stores everything, sets every composition window's add-signature
    // switch and returns true.
    bool Apply() override;

    Widget EnableToggle() const { return enableSigTB; }
    Widget PrefixToggle() const { return sigPrefixTB; }
    Widget TypeToggle(int type) const { return typeTB[type]; }
    Widget FileField(SigFile file) const { return fileTF[file]; }
    Widget EditButton(SigFile file) const { return editPB[file]; }
    // The process id of the last edit the button started; 0 for none.
    int EditPid(SigFile file) const { return editPid[file]; }

private:
    void BuildToggles();
    void BuildFields();
    static SendWinC* WindowOf(Widget shell);
    bool NamesValid(bool externalPlainEmpty, bool externalEnrichedEmpty);
    int ChosenType() const;
    void Edit(int file);
    static void DoEdit(Widget w, XtPointer self, XtPointer);

    SigPrefC& record;
    std::unique_ptr<RowColC> fieldRC;
    Widget enableSigTB = nullptr;
    Widget sigPrefixTB = nullptr;
    Widget typeFrame = nullptr;
    Widget fieldTitle = nullptr;
    Widget typeTB[3] = {};
    Widget fileTF[4] = {};
    Widget editPB[4] = {};
    int editPid[4] = {};
};

#endif
