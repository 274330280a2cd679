// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/MsgC.h"
#include "windows/SendRunC.h"

#include "windows/SendWinC.h"

#include "content/AddressC.h"
#include "shell/VekAppC.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"
#include "prefs/SigPrefC.h"
#include "richtext/DocumentQueries.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendWinHostC.h"
#include "windows/SendWinP.h"

#include <Xm/Protocols.h>
#include <Xm/ToggleB.h>

namespace {

// A toggle that does not exist counts as off, so callers need not know which menus a window was
// given.
bool ToggleOn(Widget toggle)
{
    return toggle && XmToggleButtonGetState(toggle);
}

void SetToggle(Widget toggle, bool on, bool notify)
{
    // With notify, Motif runs the toggle's value-changed callbacks as if the user had clicked;
    // without it, only the look and state change.
    if (toggle)
        XmToggleButtonSetState(toggle, on ? True : False, notify ? True : False);
}

// One entry of a radio menu on, the others off, each change notified so
// that the fixed-font rule follows every toggle that moved.
void ChooseRadio(Widget chosen, std::initializer_list<Widget> entries)
{
    for (Widget entry : entries)
        if (entry != chosen && ToggleOn(entry))
            SetToggle(entry, false, true);
    // Comes last so that the callbacks of the entries going off run first, and no two entries are
    // on at the same time.
    SetToggle(chosen, true, true);
}

}  // namespace

SendWinC::SendWinC(const char* name, Widget parent, SendKind windowKind)
    : VekMainWinC(name, parent), kind(windowKind)
{
    SendPrefC& prefs = SendPrefs();
    showCc = prefs.composeShowCc;
    showBcc = prefs.composeShowBcc;
    showFcc = prefs.composeShowFcc;
    showOther = prefs.composeShowOther;
    fieldsPerLine = prefs.maxHeaderFieldsPerLine;
    // New header rows and body sizes grow the window rather than squeeze
    // the other panes.
    XtVaSetValues(shell, XmNallowShellResize, True, nullptr);
    priv = std::make_unique<SendWinP>(this);
    // The lambda looks the Subject field up when it is called, not now: the header fields are only
    // made further down, in BuildWorkArea.
    priv->host = std::make_unique<SendWinHostC>(this,
                                                [this] { return priv->Field(HeaderRow::Subject); });

    priv->BuildMenus();
    if (!IsPartEdit())
        AddHelpMenu();
    priv->BuildWorkArea();
    priv->InstallDropSite();
    priv->BuildPopupMenu();
    AddButtonBox();
    ShowInfoMsg();
    AddHelpCallbacks();
    SendWinP::RegisterActions();
    priv->BuildButtonBar();
    priv->SetIconPixmap();

    // The window manager's close is the File menu's Close.
    XmRemoveWMProtocolCallback(shell, vekApp->deleteWindowAtom, DoHide, this);
    XmAddWMProtocolCallback(shell, vekApp->deleteWindowAtom, CloseCB, this);
}

// Defined here, where SendWinP is a complete type, because destroying the unique_ptr to it needs
// the full class.
SendWinC::~SendWinC() = default;

void SendWinC::CloseCB(Widget, XtPointer window, XtPointer)
{
    auto* self = static_cast<SendWinC*>(window);
    self->Close(self->IsPartEdit());
}

// Outside a part edit, each call sets the message type, text type, signature, address check and
// wrap options back to the preferences. A caller that wants other values must set them after Show,
// not before.
void SendWinC::Show()
{
    if (IsPartEdit()) {
        ClearMessage();
        VekMainWinC::Show();
        return;
    }
    MailPrefC& mail = MailPrefs();
    SetMessageType(mail.outgoingMailType);
    SetTextType(mail.outgoingTextType);
    SetToggle(priv->optAddSigTB, SigPrefs().appendSignature, false);
    SetToggle(priv->optCheckAddrTB, mail.verifyAddresses, false);
    SetWrap(SendPrefs().composeWrapText);
    priv->UpdateFcc();
    ClearMessage();
    VekMainWinC::Show();
    priv->ArmAutoSave();
    // Whatever the reused window last held the caret in, what the user
    // types first is the address; a comment report has no To field.
    HeaderRow first = IsComment() ? HeaderRow::Subject : HeaderRow::To;
    XmProcessTraversal(priv->Field(first)->TextArea(), XmTRAVERSE_CURRENT);
}

// A hidden window can be taken at once, whatever it holds. A shown one qualifies only if it is new
// and empty, runs no editor or spelling checker, and has no child window on the screen. Comment
// and part-edit windows are never handed out.
bool SendWinC::IsReusable() const
{
    if (IsComment() || IsPartEdit())
        return false;
    if (!IsShown())
        return true;
    if (!IsNew() || !IsEmpty() || priv->editPid != 0 || priv->spellPid != 0)
        return false;
    for (SendWinC* child : priv->children)
        if (child->IsShown())
            return false;
    return true;
}

void SendWinC::SetTo(const char* text)
{
    if (IsComment() || IsPartEdit())
        return;
    // The list lives only for this call. Null is taken as the empty string, which is how a set-up
    // clears the field.
    AddressC list(text ? text : "");
    priv->SetAddressField(priv->Field(HeaderRow::To), &list);
}

void SendWinC::SetCc(const char* text)
{
    if (IsPartEdit())
        return;
    AddressC list(text ? text : "");
    priv->SetAddressField(priv->Field(HeaderRow::Cc), &list);
}

void SendWinC::SetBcc(const char* text)
{
    if (IsPartEdit())
        return;
    AddressC list(text ? text : "");
    priv->SetAddressField(priv->Field(HeaderRow::Bcc), &list);
}

void SendWinC::SetSubject(const char* text)
{
    if (IsPartEdit())
        return;
    MimeRichTextC* field = priv->Field(HeaderRow::Subject);
    field->SetString(text ? text : "");
    // Tab into the field then types after a reply's "Re: ...", not before.
    field->MoveCursor(MimeRichTextC::Motion::FileEnd);
}

// The preference's additional headers come first and the given ones follow, so an empty argument
// does not blank the field but puts it back to the preference's lines. IsEmpty allows for that.
void SendWinC::SetOtherHeaders(const char* text)
{
    if (IsPartEdit())
        return;
    StringC given(text ? text : "");
    StringC value = MailPrefs().additionalHeaders;
    // A newline is put in only where neither side brings one: "A: 1" and "B: 2" become two lines,
    // while "A: 1\n" and "B: 2" are joined as they are.
    if (given.length > 0 && value.length > 0 && value.data[value.length - 1] != '\n' &&
        !given.StartsWith('\n'))
        value += "\n";
    value += given;
    priv->Field(HeaderRow::Other)->SetString(value);
    // Given headers turn the row on so the user sees them. Without any, the row is turned off only
    // if the preference hides it; otherwise the toggle stays as it is.
    if (given.length > 0)
        SetToggle(priv->optOtherTB, true, true);
    else if (!SendPrefs().composeShowOther)
        SetToggle(priv->optOtherTB, false, true);
}

void SendWinC::SetBody(const char* text)
{
    priv->body->SetTextType(RichTextType::Plain);
    priv->body->SetString(text ? text : "");
}

static StringC PlainText(MimeRichTextC* field)
{
    StringC text;
    field->GetString(text, RichForm::Plain);
    return text;
}

static bool FieldEmpty(MimeRichTextC* field)
{
    return IsEmpty(*field->priv);
}

static void DropOneNewline(StringC& text)
{
    if (text.length > 0 && text.data[text.length - 1] == '\n')
        text.CutTail(1);
}

// Rows that are switched off are not looked at, so text in a hidden Cc, Bcc or Other field does
// not count. A comment window's To is skipped because the address there is filled in by the
// program.
bool SendWinC::IsEmpty() const
{
    if (IsPartEdit())
        return false;
    SendWinP& p = *priv;
    if (!IsComment() && !FieldEmpty(p.Field(HeaderRow::To)))
        return false;
    if (!FieldEmpty(p.Field(HeaderRow::Subject)))
        return false;
    if (showCc && !FieldEmpty(p.Field(HeaderRow::Cc)))
        return false;
    if (showBcc && !FieldEmpty(p.Field(HeaderRow::Bcc)))
        return false;
    if (showOther && !FieldEmpty(p.Field(HeaderRow::Other))) {
        StringC other = PlainText(p.Field(HeaderRow::Other));
        StringC extra = MailPrefs().additionalHeaders;
        // One trailing newline on either side makes no difference: "A: 1\n" equals "A: 1", but "A:
        // 1\n\n" does not. Lines that came from the preference alone thus leave the window empty.
        DropOneNewline(other);
        DropOneNewline(extra);
        if (!other.Equals(extra))
            return false;
    }
    // The qualifier is needed, as the member function of the same name hides the global one.
    return ::IsEmpty(*p.body->priv);
}

// A running editor or checker may hold changes the window cannot see.
bool SendWinC::Changed() const
{
    // The flag alone is not enough: FinishSetUp sets it, and text typed and then deleted leaves
    // nothing worth keeping.
    if (modified && !IsEmpty())
        return true;
    if (priv->editPid != 0 || priv->spellPid != 0)
        return true;
    for (SendWinC* child : priv->children)
        if (child->IsShown() && child->Changed())
            return true;
    return false;
}

void SendWinC::ForgetMessage(MsgC* message)
{
    ReplaceMessage(message, nullptr);
}

void SendWinC::ForgetEverywhere(MsgC* message)
{
    ReplaceEverywhere(message, nullptr);
}

bool SendWinC::HoldsMessage(MsgC* message) const
{
    if (priv->editedMessage == message || priv->referencedMessages.Includes(message))
        return true;
    // A delivery still running marks its messages when it ends.
    for (const SendRunC* run : priv->runs)
        if (run->Holds(message))
            return true;
    return false;
}

bool SendWinC::HeldAnywhere(MsgC* message)
{
    for (SendWinP* p : SendWinP::All())
        if (p->window->HoldsMessage(message))
            return true;
    return false;
}

// The replacement takes the old message's place in the list, so the order of the references stays;
// null takes the entry out. ForgetMessage is this call with null.
void SendWinC::ReplaceMessage(MsgC* message, MsgC* replacement)
{
    int at = priv->referencedMessages.IndexOf(message);
    if (at >= 0 && replacement)
        priv->referencedMessages.Replace(static_cast<unsigned>(at), replacement);
    else if (at >= 0)
        priv->referencedMessages.Remove(message);
    if (priv->editedMessage == message)
        priv->editedMessage = replacement;
    // Each run has its own message list, apart from the window's. Left out here, a run would set
    // its status bit on the old message when the delivery ends.
    for (SendRunC* run : priv->runs)
        run->Replace(message, replacement);
}

void SendWinC::ReplaceEverywhere(MsgC* message, MsgC* replacement)
{
    for (SendWinP* p : SendWinP::All())
        p->window->ReplaceMessage(message, replacement);
}

void SendWinC::SetAddSignature(bool on)
{
    // Silent, unlike SetWrap and SetCheckAddresses, whose toggles run their callbacks.
    SetToggle(priv->optAddSigTB, on, false);
}

bool SendWinC::AddSignature() const
{
    return ToggleOn(priv->optAddSigTB);
}

void SendWinC::SetWrap(bool on)
{
    BusyCursor(true);
    priv->body->SetResizeWidth(!on);
    SetToggle(priv->optWrapTB, on, true);
    // Child windows follow their parent, and through this same call so do the children's own
    // children.
    for (SendWinC* child : priv->children)
        child->SetWrap(on);
    BusyCursor(false);
}

bool SendWinC::Wrap() const
{
    return ToggleOn(priv->optWrapTB);
}

void SendWinC::SetCheckAddresses(bool on)
{
    SetToggle(priv->optCheckAddrTB, on, true);
}

bool SendWinC::CheckAddresses() const
{
    return ToggleOn(priv->optCheckAddrTB);
}

// The code is the index into entries: 0 plain, 1 MIME, 2 alternative. The range check has to come
// before the lookup; any other code leaves the choice as it is.
void SendWinC::SetMessageType(int code)
{
    SendWinP& p = *priv;
    Widget entries[] = {p.optMsgPlainTB, p.optMsgMimeTB, p.optMsgAltTB};
    if (code < 0 || code > 2)
        return;
    ChooseRadio(entries[code], {p.optMsgPlainTB, p.optMsgMimeTB, p.optMsgAltTB});
}

int SendWinC::MessageType() const
{
    // Whether the message is MIME at all is read from optMimeTB, which is not one of the three
    // toggles SetMessageType sets itself.
    if (!ToggleOn(priv->optMimeTB))
        return 0;
    return ToggleOn(priv->optMsgAltTB) ? 2 : 1;
}

void SendWinC::SetTextType(int code)
{
    SendWinP& p = *priv;
    // Only 0 and 2 choose an entry. Any other code, including the 4 that TextType returns when
    // neither toggle is on, changes nothing.
    if (code == 0)
        ChooseRadio(p.optTextPlainTB, {p.optTextPlainTB, p.optTextRichTB});
    else if (code == 2)
        ChooseRadio(p.optTextRichTB, {p.optTextPlainTB, p.optTextRichTB});
}

int SendWinC::TextType() const
{
    if (ToggleOn(priv->optTextPlainTB))
        return 0;
    return ToggleOn(priv->optTextRichTB) ? 2 : 4;
}

void SendWinC::UpdateHeaderFields()
{
    if (IsPartEdit())
        return;
    SendPrefC& prefs = SendPrefs();
    SendWinP& p = *priv;
    // The flags are held by reference, so assigning to row.flag below changes the window's own
    // member.
    struct {
        bool& flag;
        bool pref;
        Widget toggle;
    } rows[] = {{showCc, prefs.composeShowCc, p.optCcTB},
                {showBcc, prefs.composeShowBcc, p.optBccTB},
                {showFcc, prefs.composeShowFcc, p.optFccTB},
                {showOther, prefs.composeShowOther, p.optOtherTB}};
    bool changed = false;
    for (auto& row : rows) {
        if (row.flag == row.pref)
            continue;
        row.flag = row.pref;
        // Set without notifying, because the one LayoutHeaders after the loop covers all the rows:
        // a change to both Cc and Bcc lays the headers out once.
        SetToggle(row.toggle, row.pref, false);
        changed = true;
    }
    if (changed)
        p.LayoutHeaders();
}

void SendWinC::UpdateHeaderLayout()
{
    if (!IsPartEdit())
        priv->LayoutHeaders();
}

static void SetBindings(MimeRichTextC* text, bool emacs, bool setEmacs, bool backspace,
                        bool setBackspace)
{
    if (!text)
        return;
    if (setEmacs)
        text->SetEmacsMode(emacs);
    if (setBackspace)
        text->SetDeleteMeansBackspace(backspace);
}

// Must be called while the preference record still holds the old values, since only a setting that
// differs from it is applied. Once the record is updated both comparisons are false and no text
// field changes. The children compare with the same record, so it has to stay old until they are
// done too.
void SendWinC::SetKeyBindings(bool emacsMode, bool deleteMeansBackspace)
{
    SendPrefC& prefs = SendPrefs();
    bool setEmacs = emacsMode != prefs.emacsMode;
    bool setBackspace = deleteMeansBackspace != prefs.deleteMeansBackspace;
    SendWinP& p = *priv;
    SetBindings(p.body.get(), emacsMode, setEmacs, deleteMeansBackspace, setBackspace);
    SetBindings(p.headerText.get(), emacsMode, setEmacs, deleteMeansBackspace, setBackspace);
    // Covers both arrangements, so the keys still work after a switch between them. A part edit
    // has neither and is served by headerText above.
    for (SendHeaderLayoutC* layout : {p.columnLayout.get(), p.formLayout.get()}) {
        if (!layout)
            continue;
        for (int row = 0; row < headerRowCount; row++)
            SetBindings(layout->Field(static_cast<HeaderRow>(row)), emacsMode, setEmacs,
                        deleteMeansBackspace, setBackspace);
    }
    for (const auto& child : p.children)
        child->SetKeyBindings(emacsMode, deleteMeansBackspace);
}

int SendWinC::BodyRows() const
{
    return priv->body->RowCount();
}

int SendWinC::BodyColumns() const
{
    return priv->body->ColumnCount();
}

int SendWinC::HeaderRows() const
{
    // No layout is in use in a part edit, which reports 0 rows.
    return priv->currentLayout ? priv->currentLayout->rows : 0;
}

void SendWinC::SetBodySize(int rows, int columns)
{
    BusyCursor(true);
    priv->body->SetSize(rows, columns);
    for (SendWinC* child : priv->children)
        child->SetBodySize(rows, columns);
    BusyCursor(false);
}

void SendWinC::UpdateFcc()
{
    priv->UpdateFcc();
}

void SendWinC::IconDeleted(SendIconC* icon)
{
    priv->IconDeleted(icon);
}

MimeRichTextC* SendWinC::BodyText()
{
    // The window keeps ownership: the pointer is good only as long as the window lives and must
    // not be deleted.
    return priv->body.get();
}

ButtonBarC* SendWinC::ButtonBar() const
{
    return priv->buttonBar.get();
}

const StringC& SendWinC::GraphicPlaceholder() const
{
    return priv->graphicPlaceholder;
}
