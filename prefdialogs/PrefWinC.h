// The base of every preference dialog: the OK, Apply, Done and Help buttons
// at the bottom and, above them, the apply scope: whether an applied record
// is written to the user's resource file as well ("applyAllTB", the
// default) or only to the running program's resource database
// ("applyCurrentTB").  A subclass fills the work area (AppForm), loads it
// from its record when shown and implements Apply.
#ifndef QRV_PREFDIALOGS_PREFWINC_H
#define QRV_PREFDIALOGS_PREFWINC_H

#include "shell/VekDialogC.h"

class PrefC;

class PrefWinC : public VekDialogC {
public:
    // A dialog-shell dialog of that widget name over parent.
    PrefWinC(Widget parent, const char* name);

    // Takes the widgets' values into the record; false when a value was
    // refused (reported to the user), which keeps the dialog open and the
    // record unchanged.
    virtual bool Apply() = 0;
    // Hides the dialog; nothing is applied.
    virtual void Done() { Hide(); }

    bool ApplyToAll() const { return applyAll; }

    Widget OkButton() const { return okPB; }
    Widget ApplyButton() const { return applyPB; }
    Widget DoneButton() const { return donePB; }
    Widget HelpButton() const { return helpPB; }
    Widget ApplyAllToggle() const { return applyAllTB; }
    Widget ApplyCurrentToggle() const { return applyCurrentTB; }

    static void DoOk(Widget w, XtPointer self, XtPointer callData);
    static void DoApply(Widget w, XtPointer self, XtPointer callData);
    static void DoDone(Widget w, XtPointer self, XtPointer callData);

protected:
    // The last step of every Apply: the database always, the resource file
    // only with the scope "all"; the file's result is not the dialog's
    // concern (the record reports its own failures).
    void WriteRecord(PrefC& record) const;
    // A refused value: the field takes the invalid colours until it
    // changes and the keyboard focus, and an error dialog over this one
    // names the fault (none for a null message: the fault was reported
    // where it happened).  Returns false, what Apply then returns.
    bool Refuse(Widget field, const char* message);

    Widget okPB = nullptr;
    Widget applyPB = nullptr;
    Widget donePB = nullptr;
    Widget helpPB = nullptr;
    Widget centerFrame = nullptr;
    Widget applyAllTB = nullptr;
    Widget applyCurrentTB = nullptr;

private:
    void BuildButtons();
    void BuildApplyScope();
    static void DoApplyAll(Widget w, XtPointer self, XtPointer callData);
    static void DoApplyCurrent(Widget w, XtPointer self, XtPointer callData);

    bool applyAll = true;
};

#endif
