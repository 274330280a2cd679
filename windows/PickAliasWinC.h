// The alias picker "pickAliasWin": every alias of the personal, group and
// other alias files as a two-column list of name and value, sorted by
// name, in which the user finds and selects aliases for a composition's
// To, Cc or Bcc field.  Apply hands the selected names (or, with
// "expandTB" set, their one-level expansions) to the callback.
#ifndef QRV_WINDOWS_PICKALIASWINC_H
#define QRV_WINDOWS_PICKALIASWINC_H

#include "foundation/CallbackEntryC.h"
#include "foundation/StringListC.h"
#include "foundation/VItemListC.h"
#include "shell/VekDialogC.h"

#include <memory>

class FieldViewC;
class VBoxC;
class VItemC;

class PickAliasWinC : public VekDialogC {
public:
    explicit PickAliasWinC(Widget parent);
    ~PickAliasWinC() override;

    // Called with the picker as call data after every Apply.
    void SetCallback(CallbackFn fn, void* data);
    // Fills the list and shows the dialog for the field "To", "Cc" or "Bcc".
    void ShowFor(const char* fieldName);
    const StringListC& Picked() const { return picked; }

    void DoApply();
    void DoOk();
    // The search text in the name or value, case ignored: the next or
    // previous match from the current one (wrapping), or every match added
    // to the selection.  No text is an error, no match rings the bell.
    void FindNext();
    void FindPrev();
    void FindAll();

    VBoxC* Box() const { return box.get(); }
    Widget FindField() const { return findTF; }
    Widget ExpandToggle() const { return expandTB; }
    Widget OkButton() const { return okPB; }
    Widget ApplyButton() const { return applyPB; }

private:
    void BuildFindForm();
    void BuildBox();
    void BuildButtons();
    void Fill();
    bool SearchText(StringC& text);
    bool Matches(const VItemC* item, const StringC& text) const;
    void Found(int index);
    void NoMatch();
    static void ItemOpened(void* item, void* self);
    static void SelectionChanged(void* box, void* self);
    static void PoppedUpCB(Widget w, XtPointer self, XtPointer callData);

    StringListC picked;
    VItemListC items;
    CallbackFn callback = nullptr;
    void* callbackData = nullptr;
    // The displayed index of the last match, -1 before the first: find
    // next goes on after it and find previous before it.
    int current = -1;
    Widget titleLabel = nullptr;
    Widget findForm = nullptr;
    Widget findTF = nullptr;
    Widget expandTB = nullptr;
    Widget okPB = nullptr;
    Widget applyPB = nullptr;
    std::unique_ptr<VBoxC> box;
    std::unique_ptr<FieldViewC> listView;
    int viewIndex = 0;
};

#endif
