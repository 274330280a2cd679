/*
 * Builds the editor's widgets and moves text between them and the key and value members. SetKey
 * and SetValue load both the member and its widget, ShowWith stores the callback before the dialog
 * appears, and OK and Apply both go through ReadFields, which checks the typed text, stores it and
 * calls back. The list mode steers both directions, so it has to be set before SetValue loads a
 * text.
 */
#include "prefdialogs/EntryWinC.h"

#include "foundation/RegexC.h"
#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/RowColC.h"

#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include <cstring>

static const char* const emptyFieldText = "Please enter a value in the text field";

EntryWinC::EntryWinC(Widget parentWidget, const char* name) : VekDialogC(name, parentWidget)
{
    Arg args[4];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNbottomAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[3], XmNrightAttachment, XmATTACH_FORM);
    grid = std::make_unique<RowColC>(appForm, "entryRC", args, 4);
    grid->Defer(true);
    grid->SetOrientation(GridOrder::RowMajor);
    grid->SetColCount(2);
    grid->SetAllColAlignment(2);
    grid->SetAllColWidthAdjust(2);
    grid->SetColResize(0, false);
    grid->SetColResize(1, true);
    Widget keyLabel = XmCreateLabel(*grid, XtText("keyLabel"), nullptr, 0);
    keyTF = CreateTextField(*grid, "keyTF");
    Widget valueLabel = XmCreateLabel(*grid, XtText("valueLabel"), nullptr, 0);
    valueText = std::make_unique<MimeRichTextC>(*grid, "valueText");
    valueText->SetTextType(RichTextType::Plain);
    // Row-major order over two columns: the key label and field fill row 0, the value label and
    // text fill row 1. SetListMode relies on the value being row 1.
    Widget cells[] = {keyLabel, keyTF, valueLabel, valueText->MainWidget()};
    grid->SetChildren(cells, 4);
    grid->Defer(false);
    XtManageChild(*grid);

    AddButtonBox();
    okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    applyPB = XmCreatePushButton(buttonRC, XtText("applyPB"), nullptr, 0);
    donePB = XmCreatePushButton(buttonRC, XtText("donePB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, DoOk, this);
    XtAddCallback(applyPB, XmNactivateCallback, DoApply, this);
    // Done is not wired to ReadFields, so text typed since the last OK or Apply does not reach the
    // key and value members.
    XtAddCallback(donePB, XmNactivateCallback, DoHide, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget buttons[] = {okPB, applyPB, donePB, helpPB};
    XtManageChildren(buttons, 4);
    AddHelpCallbacks();
}

// Popped down first: taking a shown dialog apart moves the keyboard focus,
// which would reach the value text's handlers once the text is gone.
EntryWinC::~EntryWinC()
{
    Hide();
}

void EntryWinC::SetKey(const StringC& text)
{
    key = text;
    TextSetString(keyTF, key);
}

void EntryWinC::SetValue(const StringC& text)
{
    value = text;
    if (listMode) {
        static RegexC itemBreak(",[ \t\n]*");
        // Each pass turns one comma into a line break, so the search can start again at 0 and
        // still ends: "a, b,c" becomes "a\nb,c", then "a\nb\nc". The length is read anew because a
        // replacement can shorten the text.
        for (int at = itemBreak.Search(value, 0, static_cast<int>(value.length)); at >= 0;
             at = itemBreak.Search(value, 0, static_cast<int>(value.length))) {
            IndexRangeC found = itemBreak[0];
            value(static_cast<unsigned>(found.firstIndex),
                  static_cast<unsigned>(found.length)) = "\n";
        }
    }
    value.Trim();
    valueText->Defer(true);
    valueText->SetString(value);
    valueText->Defer(false);
}

void EntryWinC::ShowWith(CallbackFn fn, void* data)
{
    completion = fn;
    completionData = data;
    Show();
}

void EntryWinC::SetListMode()
{
    listMode = true;
    grid->SetRowResize(0, false);
    grid->SetRowResize(1, true);
    grid->SetRowHeightAdjust(1, 2);
}

// The result is false in every case, so a check can mark the field, report the error and fail in
// one return statement.
bool EntryWinC::Refuse(Widget field, const char* text)
{
    SetInvalidColors(field, true, true);
    PopupMessage(text, XmDIALOG_ERROR);
    return false;
}

// A rule is stored as "pattern<TAB>:: value;" on continued lines: a ";" or a
// line break ends it early and a "::" in the value splits it anew.
bool EntryWinC::CheckRuleTexts(const StringC& typedKey, const StringC& typedValue)
{
    static const char* const badText =
        "A rule cannot hold \";\" or a line break, nor \"::\" in its value";
    // ReadFields refuses empty texts before it calls this, so both searches have real strings to
    // scan.
    if (std::strpbrk(typedKey.data, ";\n\r"))
        return Refuse(keyTF, badText);
    if (std::strpbrk(typedValue.data, ";\n\r") || std::strstr(typedValue.data, "::"))
        return Refuse(valueText->TextArea(), badText);
    return true;
}

bool EntryWinC::ReadFields()
{
    char* typed = XmTextFieldGetString(keyTF);
    StringC typedKey(typed);
    XtFree(typed);
    StringC typedValue;
    valueText->GetString(typedValue, RichForm::Plain);
    // Trimmed before the length checks, so that in rule mode a text of blanks counts as empty and
    // is refused.
    if (ruleMode) {
        typedKey.Trim();
        typedValue.Trim();
    }
    if (typedKey.length == 0)
        return Refuse(keyTF, emptyFieldText);
    if (typedValue.length == 0)
        return Refuse(valueText->TextArea(), emptyFieldText);
    // The reverse of SetValue: "a\nb" becomes "a, b". It comes before the rule check, which would
    // refuse the line breaks between items.
    if (listMode) {
        typedValue.Trim();
        typedValue.ReplaceAll(CharSpanC("\n", 1), CharSpanC(", ", 2));
    }
    if (ruleMode && !CheckRuleTexts(typedKey, typedValue))
        return false;
    // Reached after every check has passed, so a refusal leaves the last accepted pair in place.
    // Both are stored before the callback runs, which can then read them through Key and Value.
    key = typedKey;
    value = typedValue;
    if (completion)
        completion(this, completionData);
    return true;
}

// The dialog is still used once the callback returns, so the callback must not destroy it. A
// refused text keeps the dialog up for correction.
void EntryWinC::DoOk(Widget, XtPointer self, XtPointer)
{
    EntryWinC* me = static_cast<EntryWinC*>(self);
    if (me->ReadFields())
        me->Hide();
}

void EntryWinC::DoApply(Widget, XtPointer self, XtPointer)
{
    static_cast<EntryWinC*>(self)->ReadFields();
}
