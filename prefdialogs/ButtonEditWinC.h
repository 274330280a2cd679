// The small dialog "buttonEditWin" of the button-bar editor: one chosen
// command's menu path (shown, not editable), the label its button shows
// and its place on the bar.  The editor hears of every apply through the
// apply callbacks.
#ifndef QRV_PREFDIALOGS_BUTTONEDITWINC_H
#define QRV_PREFDIALOGS_BUTTONEDITWINC_H

#include "foundation/CallbackListC.h"
#include "shell/VekDialogC.h"

#include <memory>

class ButtonEntryC;
class RowColC;

class ButtonEditWinC : public VekDialogC {
public:
    explicit ButtonEditWinC(Widget parent);
    ~ButtonEditWinC() override;

    // Fills the fields from the entry, which stays the one edited, and
    // shows the dialog.
    void Show(ButtonEntryC* entry);
    // The label becomes the typed one, or the menu path when none is typed;
    // a typed place becomes the order (text that is no number reads as 0).
    // Then the apply callbacks get the dialog.  Always true.
    bool Apply();

    void AddApplyCallback(CallbackFn fn, void* data) { AddCallback(applyCalls, fn, data); }

    ButtonEntryC* Entry() const { return entry; }
    Widget LabelField() const { return labelTF; }
    Widget AbbrevField() const { return abbrevTF; }
    Widget OrderField() const { return orderTF; }
    Widget OkButton() const { return okPB; }
    Widget ApplyButton() const { return applyPB; }
    Widget CancelButton() const { return cancelPB; }

private:
    void BuildFields();
    void BuildButtons();
    static void DoOk(Widget w, XtPointer self, XtPointer callData);
    static void DoApply(Widget w, XtPointer self, XtPointer callData);
    static void DoCancel(Widget w, XtPointer self, XtPointer callData);

    std::unique_ptr<RowColC> entryRC;
    Widget labelTF = nullptr;
    Widget abbrevTF = nullptr;
    Widget orderTF = nullptr;
    Widget okPB = nullptr;
    Widget applyPB = nullptr;
    Widget cancelPB = nullptr;
    ButtonEntryC* entry = nullptr;
    CallbackListC applyCalls;
};

#endif
