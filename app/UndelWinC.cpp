// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/UndelWinC.h"

#include "app/CompareMsgItems.h"
#include "app/MainWinC.h"
#include "app/MsgItemC.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "prefs/SummaryPrefC.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/TBoxC.h"
#include "toolkit/VBoxC.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

// The order of the steps matters: the view must exist before ApplySummaryLook uses it, and the
// buttons before SelectionChanged sets their sensitivity.
UndelWinC::UndelWinC(Widget parent, MainWinC* mainWin)
    : VekDialogC("undelWin", parent), mainWin(mainWin)
{
    msgBox.reset(new TBoxC(appForm, "msgBox"));
    XtVaSetValues(msgBox->Frame(), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, nullptr);
    VBoxC* box = msgBox->VBox();
    box->DisablePopup();
    box->HideStatus();
    box->SetCompareFunction(CompareMsgItems);
    fieldView.reset(new FieldViewC(box));
    fieldViewIndex = box->AddView(fieldView.get());
    box->SetView(fieldViewIndex);
    ApplySummaryLook();
    box->AddSelectChangeCallback(SelectionChanged, this);
    msgBox->Manage();
    BuildButtons();
    XtAddCallback(shell, XmNpopupCallback, PoppedUp, this);
    AddHelpCallbacks();
    // Called once by hand for the buttons' first state: with no rows, both 0 < 0 and 0 > 0 fail,
    // so all four are insensitive.
    SelectionChanged(box, this);
}

UndelWinC::~UndelWinC()
{
    // The rows are the messages': the box lets go of them first.
    if (msgBox)
        msgBox->VBox()->RemoveAllItems();
    // The view was made on the box, so it goes before the box does.
    fieldView.reset();
    msgBox.reset();
}

void UndelWinC::BuildButtons()
{
    // The two selection buttons stand in the box's own task column; the buttons that act on the
    // whole dialog go into buttonRC below.
    Widget column = msgBox->TaskButtonBox();
    selectPB = XmCreatePushButton(column, XtText("selectPB"), nullptr, 0);
    deselectPB = XmCreatePushButton(column, XtText("deselectPB"), nullptr, 0);
    XtAddCallback(selectPB, XmNactivateCallback, SelectAllCB, this);
    XtAddCallback(deselectPB, XmNactivateCallback, DeselectAllCB, this);
    Widget tasks[] = {selectPB, deselectPB};
    XtManageChildren(tasks, 2);

    AddButtonBox();
    okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    applyPB = XmCreatePushButton(buttonRC, XtText("applyPB"), nullptr, 0);
    Widget cancelPB = XmCreatePushButton(buttonRC, XtText("cancelPB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, DoOk, this);
    XtAddCallback(applyPB, XmNactivateCallback, DoApplyCB, this);
    XtAddCallback(cancelPB, XmNactivateCallback, DoHide, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget buttons[] = {okPB, applyPB, cancelPB, helpPB};
    XtManageChildren(buttons, 4);
    // Return in the dialog activates the default button, so it restores the selected rows and
    // hides the dialog.
    XtVaSetValues(appForm, XmNdefaultButton, okPB, nullptr);
}

VBoxC* UndelWinC::Box() const
{
    return msgBox->VBox();
}

// Works from a list of its own, so that emptying the box cannot disturb the rows being added if a
// caller hands in the box's own list. An empty list leaves the dialog empty.
void UndelWinC::SetItems(const VItemListC& rows)
{
    VBoxC* box = Box();
    VItemListC copy = rows;
    box->DeferRefresh(true);
    box->RemoveAllItems();
    box->AddItems(copy);
    box->DeferRefresh(false);
    for (unsigned i = 0; i < copy.Size(); i++)
        copy[i]->SetMenu(nullptr);
}

void UndelWinC::Clear()
{
    VBoxC* box = Box();
    box->DeferRefresh(true);
    box->RemoveAllItems();
    box->DeferRefresh(false);
}

// A row that is not listed is ignored, so the caller need not know whether the dialog holds it.
void UndelWinC::RemoveItem(VItemC* row)
{
    if (Box()->AllItems().Includes(row))
        Box()->RemoveItem(row);
}

// The columns and status icons of the message list.
void UndelWinC::ApplySummaryLook()
{
    if (SummaryPrefs().showPixmaps)
        fieldView->ShowPixmaps();
    else
        fieldView->HidePixmaps();
    SummaryPrefs().ApplyColumns(*fieldView);
}

// The columns are set before the rows remake their texts, and the refresh is held back until both
// are done. The cast relies on every listed row being a MsgItemC, though SetItems accepts any
// VItemC, so callers must pass no other kind.
void UndelWinC::UpdateColumns()
{
    BusyCursor(true);
    VBoxC* box = Box();
    box->DeferRefresh(true);
    ApplySummaryLook();
    const VItemListC& rows = box->AllItems();
    for (unsigned i = 0; i < rows.Size(); i++)
        static_cast<MsgItemC*>(rows[i])->LoadFields();
    box->DeferRefresh(false);
    BusyCursor(false);
}

// The selection is taken before the removal, because afterwards the box no longer holds those
// rows. They leave the dialog before the main window gets them: with 2 of 5 rows selected, 3 stay
// listed and UndeleteMsgs receives the 2.
void UndelWinC::DoApply()
{
    VItemListC rows = Box()->SelectedItems();
    Box()->DeferRefresh(true);
    Box()->RemoveItems(rows);
    Box()->DeferRefresh(false);
    if (mainWin)
        mainWin->UndeleteMsgs(rows);
}

void UndelWinC::SelectAllCB(Widget, XtPointer self, XtPointer)
{
    static_cast<UndelWinC*>(self)->Box()->SelectAll(true);
}

void UndelWinC::DeselectAllCB(Widget, XtPointer self, XtPointer)
{
    static_cast<UndelWinC*>(self)->Box()->DeselectAll(true);
}

// Runs on each selection change and once from the constructor; it reads the dialog's box and
// ignores the first argument. With 3 of 5 rows selected all four buttons are sensitive; with all 5
// selected only selectPB is not.
void UndelWinC::SelectionChanged(void*, void* clientData)
{
    auto* self = static_cast<UndelWinC*>(clientData);
    VBoxC* box = self->Box();
    unsigned selected = box->SelectedItems().Size();
    XtSetSensitive(self->selectPB, selected < box->AllItems().Size());
    for (Widget w : {self->deselectPB, self->okPB, self->applyPB})
        XtSetSensitive(w, selected > 0);
}

// The rows are restored while the dialog is still up; DoApplyCB does the same but leaves it open.
void UndelWinC::DoOk(Widget, XtPointer self, XtPointer)
{
    auto* window = static_cast<UndelWinC*>(self);
    window->DoApply();
    window->Hide();
}

void UndelWinC::DoApplyCB(Widget, XtPointer self, XtPointer)
{
    static_cast<UndelWinC*>(self)->DoApply();
}

// Each time the dialog pops up it returns to the column view, whichever view the box was last set
// to.
void UndelWinC::PoppedUp(Widget, XtPointer self, XtPointer)
{
    auto* window = static_cast<UndelWinC*>(self);
    window->Box()->SetView(window->fieldViewIndex);
}
