// The undelete dialog: the deleted rows of the current folder in a column
// view like the message list's; the user selects some and restores them.
// The rows belong to their messages: the dialog only lists them, and the
// main window takes a row out of it before the row goes away.
#ifndef QRV_APP_UNDELWINC_H
#define QRV_APP_UNDELWINC_H

#include "shell/VekDialogC.h"

#include <memory>

class FieldViewC;
class MainWinC;
class TBoxC;
class VBoxC;
class VItemC;
class VItemListC;

class UndelWinC : public VekDialogC {
public:
    // Restored rows go back through the main window's undelete.
    UndelWinC(Widget parent, MainWinC* mainWin);
    ~UndelWinC() override;

    // The dialog lists exactly these rows; none of them posts the message
    // popup menu from here.
    void SetItems(const VItemListC& rows);
    void Clear();
    void RemoveItem(VItemC* row);
    // The summary columns and status icons applied again and every row's
    // texts remade.
    void UpdateColumns();

    VBoxC* Box() const;
    Widget SelectPB() const { return selectPB; }
    Widget DeselectPB() const { return deselectPB; }
    Widget OkPB() const { return okPB; }
    Widget ApplyPB() const { return applyPB; }

    // Restores the selected rows through the main window.
    void DoApply();

private:
    void BuildButtons();
    void ApplySummaryLook();
    static void SelectAllCB(Widget w, XtPointer self, XtPointer callData);
    static void DeselectAllCB(Widget w, XtPointer self, XtPointer callData);
    static void SelectionChanged(void* box, void* self);
    static void DoOk(Widget w, XtPointer self, XtPointer callData);
    static void DoApplyCB(Widget w, XtPointer self, XtPointer callData);
    static void PoppedUp(Widget w, XtPointer self, XtPointer callData);

    MainWinC* mainWin;
    std::unique_ptr<TBoxC> msgBox;
    std::unique_ptr<FieldViewC> fieldView;
    int fieldViewIndex = -1;
    Widget selectPB = nullptr;
    Widget deselectPB = nullptr;
    Widget okPB = nullptr;
    Widget applyPB = nullptr;
};

#endif
