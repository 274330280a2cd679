// The address fields of the composition window: address lists written
// into them, the automatic comma, alias expansion on request and the
// alias buttons with their picker.
#include "windows/SendWinP.h"

#include "compose/AddressFields.h"
#include "shell/VekAppC.h"
#include "prefs/AliasPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/PickAliasWinC.h"
#include "windows/SendWinC.h"

#include <Xm/ToggleB.h>

namespace {

// The field must not be null, since it is used unchecked.
StringC PlainText(MimeRichTextC* field)
{
    StringC text;
    field->GetString(text, RichForm::Plain);
    return text;
}

void ExpandAliasesAction(Widget w, XEvent*, String*, Cardinal*)
{
    MimeRichTextC* field = MimeRichTextC::FromArea(w);
    if (!field)
        return;
    StringC text = PlainText(field);
    StringC expanded = AliasPrefs().Expand(text, 1, true);
    // Text that expansion leaves unchanged is not written back.
    if (!expanded.Equals(text))
        field->SetString(expanded);
}

void ExpandSelectionAction(Widget, XEvent*, String*, Cardinal*)
{
}

// The alias picker for the address field that has the key.
void PickAliasesAction(Widget w, XEvent*, String*, Cardinal*)
{
    // An action gets only the widget, so the owning window is found by comparing its field with
    // the To, Cc and Bcc fields of every composition window. The null test keeps a widget without
    // a field from matching a row that has none.
    MimeRichTextC* field = MimeRichTextC::FromArea(w);
    for (SendWinP* p : SendWinP::All())
        for (HeaderRow row : {HeaderRow::To, HeaderRow::Cc, HeaderRow::Bcc})
            if (field && p->Field(row) == field)
                p->ShowAliasPicker(row);
}

// Alt+A in an address field opens the picker, as its Aliases... button
// does: the buttons take no keyboard focus.
const char pickAliasesBinding[] = "Mod1<Key>a: SendWinC-pick-aliases()\n";

// One callback serves all three buttons: the row is the one whose button in the current layout is
// the widget pressed. A button of another layout matches nothing.
void AliasButtonCB(Widget button, XtPointer data, XtPointer)
{
    auto* p = static_cast<SendWinP*>(data);
    for (HeaderRow row : {HeaderRow::To, HeaderRow::Cc, HeaderRow::Bcc})
        if (p->currentLayout && p->currentLayout->AliasButton(row) == button)
            p->ShowAliasPicker(row);
}

void PickedCB(void*, void* data)
{
    static_cast<SendWinP*>(data)->InsertPicked();
}

}  // namespace

void SendWinP::RegisterActions()
{
    // Actions are added to the application context, which the windows share, so one registration
    // is enough and later calls return at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    static XtActionsRec actions[] = {
        {const_cast<char*>("SendWinC-expand-aliases"), ExpandAliasesAction},
        {const_cast<char*>("SendWinC-expand-selection"), ExpandSelectionAction},
        {const_cast<char*>("SendWinC-pick-aliases"), PickAliasesAction},
    };
    XtAppAddActions(vekApp->context, actions, XtNumber(actions));
}

// Replaces the whole text of the field with the list, formatted by the reply preferences, and
// reports each address left out in the window. Text already in the field is lost.
void SendWinP::SetAddressField(MimeRichTextC* field, const AddressC* list,
                               const AddressC* elsewhere)
{
    ReplyPrefC& reply = ReplyPrefs();
    AddressFormatC format;
    format.elsewhere = elsewhere;
    format.removeMe = reply.removeMeFromReply;
    format.stripComments = reply.stripComments;
    format.oneRow = field->RowCount() == 1;
    FormattedAddressesC formatted = FormatAddressList(list, format);
    for (unsigned i = 0; i < formatted.leftOut.Size(); i++)
        window->Message(formatted.leftOut[i]->data);

    // The clearing, the width change and the new text belong between the paired Defer calls; a
    // return added between them would leave the field deferred.
    field->Defer(true);
    field->Clear();
    field->SetResizeWidth(!formatted.oneLine);
    field->SetString(formatted.text);
    field->Defer(false);

    SendPrefC& prefs = SendPrefs();
    bool filled = formatted.text.length > 0;
    // A Cc or Bcc row that received addresses is switched on whatever the preference says; an
    // empty one follows the preference. The last argument, True, makes Motif call the toggle's
    // value-changed callbacks, as a click would.
    if (field == Field(HeaderRow::Cc))
        XmToggleButtonSetState(optCcTB, filled || prefs.composeShowCc, True);
    else if (field == Field(HeaderRow::Bcc))
        XmToggleButtonSetState(optBccTB, filled || prefs.composeShowBcc, True);
}

void SendWinP::AutoComma(MimeRichTextC* field)
{
    StringC text = PlainText(field);
    StringC result;
    // The leading :: reaches the free function; the plain name would find this member. A false
    // result leaves the field untouched.
    if (!::AutoComma(text, result))
        return;
    field->SetString(result);
    // The whole text was replaced, so the cursor is put at the end, where typing goes on.
    field->MoveCursor(MimeRichTextC::Motion::FileEnd);
}

// Call this once for each layout: Xt keeps every callback added, so a second call would make one
// press run AliasButtonCB twice.
void SendWinP::ConnectAliasButtons(SendHeaderLayoutC& layout)
{
    for (HeaderRow row : {HeaderRow::To, HeaderRow::Cc, HeaderRow::Bcc}) {
        XtAddCallback(layout.AliasButton(row), XmNactivateCallback, AliasButtonCB, this);
        layout.Field(row)->SetOwnerBindings(pickAliasesBinding);
    }
}

// The picker is made on first use and then shared by the three rows. pickerRow has to name the
// current row before anything is picked, because InsertPicked reads it to find its target.
void SendWinP::ShowAliasPicker(HeaderRow row)
{
    if (!aliasPicker) {
        window->BusyCursor(true);
        aliasPicker = std::make_unique<PickAliasWinC>(window->Shell());
        window->BusyCursor(false);
    }
    pickerRow = row;
    aliasPicker->SetCallback(PickedCB, this);
    const char* name = row == HeaderRow::To ? "To" : row == HeaderRow::Cc ? "Cc" : "Bcc";
    aliasPicker->ShowFor(name);
}

void SendWinP::InsertPicked()
{
    MimeRichTextC* field = Field(pickerRow);
    StringC text = PlainText(field);
    text.Trim();
    const StringListC& picked = aliasPicker->Picked();
    for (unsigned i = 0; i < picked.Size(); i++) {
        // A separator goes in only after text that does not already end in a comma. Picking bob
        // and cy turns "ann" into "ann, bob, cy" and "ann," into "ann,bob, cy"; an empty field
        // gets no leading comma.
        if (text.length > 0 && text.data[text.length - 1] != ',')
            text += ", ";
        text += *picked[i];
    }
    field->SetString(text);
}
