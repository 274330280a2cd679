// The alias picker "pickAliasWin": every alias of the personal, group and
// other alias files as a list of name and value, from which the user
// picks aliases for a composition's To, Cc or Bcc field.  Apply hands the
// picked names (or, with "expandTB" set, their one-level expansions) to
// the callback.
#ifndef QRV_WINDOWS_PICKALIASWINC_H
#define QRV_WINDOWS_PICKALIASWINC_H

#include "foundation/CallbackEntryC.h"
#include "foundation/StringListC.h"
#include "foundation/shell/VekDialogC.h"

#include <vector>

class PickAliasWinC : public VekDialogC {
public:
    explicit PickAliasWinC(Widget parent);

    // Called with the picker as call data after every Apply.
    void SetCallback(CallbackFn fn, void* data);
    // Fills the list and shows the dialog for the field "To", "Cc" or "Bcc".
    void ShowFor(const char* fieldName);
    const StringListC& Picked() const { return picked; }

    void DoApply();
    void DoOk();

    Widget AliasList() const { return aliasList; }
    Widget ExpandToggle() const { return expandTB; }

private:
    void Fill();
    static void ApplyCB(Widget w, XtPointer self, XtPointer callData);
    static void OkCB(Widget w, XtPointer self, XtPointer callData);
    static void SelectCB(Widget w, XtPointer self, XtPointer callData);
    static void OpenCB(Widget w, XtPointer self, XtPointer callData);

    StringListC picked;
    std::vector<StringC> names;  // by list position
    CallbackFn callback = nullptr;
    void* callbackData = nullptr;
    Widget titleLabel = nullptr;
    Widget aliasList = nullptr;
    Widget expandTB = nullptr;
    Widget okPB = nullptr;
    Widget applyPB = nullptr;
};

#endif
