/*
 * Edits one button entry in place. Show remembers the entry and fills the text fields from it;
 * Apply reads the fields back into that same entry and then runs the apply callbacks, so a
 * listener hears of the change after it is made. OK applies and hides, Apply leaves the dialog
 * open, and Cancel only hides it.
 */
#include "prefdialogs/ButtonEditWinC.h"

#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "prefdialogs/ButtonEntryC.h"
#include "toolkit/RowColC.h"

#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include <cstdlib>
#include <string>

ButtonEditWinC::ButtonEditWinC(Widget parentWidget) : VekDialogC("buttonEditWin", parentWidget)
{
    BuildFields();
    BuildButtons();
    AddHelpCallbacks();
}

ButtonEditWinC::~ButtonEditWinC()
{
    DeleteCallbacks(applyCalls);
}

void ButtonEditWinC::BuildFields()
{
    Arg args[4];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNbottomAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[3], XmNrightAttachment, XmATTACH_FORM);
    entryRC = std::make_unique<RowColC>(appForm, "entryRC", args, 4);
    entryRC->Defer(true);
    entryRC->SetOrientation(GridOrder::RowMajor);
    // Six cells in two row-major columns make three rows of label and field. The label column
    // keeps its width, while the field column may grow with the dialog.
    entryRC->SetColCount(2);
    entryRC->SetColAlignment(0, LineAlignment::End);
    entryRC->SetColResize(0, false);
    entryRC->SetColResize(1, true);
    entryRC->SetColWidthAdjust(1, LineAdjust::Attach);
    Widget labelLabel = XmCreateLabel(*entryRC, XtText("labelLabel"), nullptr, 0);
    labelTF = CreateTextField(*entryRC, "labelTF");
    XtVaSetValues(labelTF, XmNeditable, False, XmNcursorPositionVisible, False, nullptr);
    Widget abbrevLabel = XmCreateLabel(*entryRC, XtText("abbrevLabel"), nullptr, 0);
    abbrevTF = CreateTextField(*entryRC, "abbrevTF");
    Widget orderLabel = XmCreateLabel(*entryRC, XtText("orderLabel"), nullptr, 0);
    orderTF = CreateTextField(*entryRC, "orderTF");
    Widget cells[] = {labelLabel, labelTF, abbrevLabel, abbrevTF, orderLabel, orderTF};
    entryRC->SetChildren(cells, 6);
    entryRC->Defer(false);
    XtManageChild(*entryRC);
}

void ButtonEditWinC::BuildButtons()
{
    AddButtonBox();
    okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    applyPB = XmCreatePushButton(buttonRC, XtText("applyPB"), nullptr, 0);
    cancelPB = XmCreatePushButton(buttonRC, XtText("cancelPB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, DoOk, this);
    XtAddCallback(applyPB, XmNactivateCallback, DoApply, this);
    XtAddCallback(cancelPB, XmNactivateCallback, DoCancel, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget buttons[] = {okPB, applyPB, cancelPB, helpPB};
    XtManageChildren(buttons, 4);
}

void ButtonEditWinC::Show(ButtonEntryC* edited)
{
    // The entry is borrowed, not copied, so it must stay alive as long as the dialog can still
    // apply to it.
    entry = edited;
    // The field names cross over here: labelTF shows the menu path, and abbrevTF holds the
    // button's label.
    TextSetString(labelTF, entry->path);
    TextSetString(abbrevTF, entry->label);
    TextSetString(orderTF, StringC(std::to_string(entry->order).c_str()));
    VekDialogC::Show();
}

static std::string FieldText(Widget field)
{
    // Motif returns an allocated string that the caller must release, so it is copied first and
    // then freed.
    char* value = XmTextFieldGetString(field);
    std::string text = value ? value : "";
    XtFree(value);
    return text;
}

bool ButtonEditWinC::Apply()
{
    // Before the first Show there is no entry; nothing is stored and no callback runs.
    if (!entry)
        return true;
    std::string label = FieldText(abbrevTF);
    entry->label = label.empty() ? entry->path : StringC(label.c_str());
    std::string order = FieldText(orderTF);
    // An empty field keeps the old order. atoi stops at the first character that is no digit, so
    // "12" gives 12 and "3rd" gives 3.
    if (!order.empty())
        entry->order = static_cast<short>(std::atoi(order.c_str()));
    // Both values are stored by now, so a callback can read them through Entry().
    CallCallbacks(applyCalls, this);
    return true;
}

void ButtonEditWinC::DoOk(Widget, XtPointer self, XtPointer)
{
    ButtonEditWinC* me = static_cast<ButtonEditWinC*>(self);
    if (me->Apply())
        me->Hide();
}

void ButtonEditWinC::DoApply(Widget, XtPointer self, XtPointer)
{
    static_cast<ButtonEditWinC*>(self)->Apply();
}

void ButtonEditWinC::DoCancel(Widget, XtPointer self, XtPointer)
{
    // The entry keeps what the last apply stored; text typed since then is overwritten by the next
    // Show.
    static_cast<ButtonEditWinC*>(self)->Hide();
}
