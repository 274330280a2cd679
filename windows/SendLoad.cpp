// Filling the composition window from a message rather than from typing:
// a saved composition, a message or part being edited, and the part trees
// that replies and forwards quote.

// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/FileMsgC.h"

#include "windows/SendWinP.h"

#include "compose/SavedHeaderRoute.h"
#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "foundation/Trace.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason a composition file cannot be loaded, or empty.
StringC LoadProblem(const char* name)
{
    // The order matters: a directory can pass the read test, so it is ruled out before access is
    // asked.
    struct stat st;
    if (stat(name, &st) != 0)
        return StringC(name) + " does not exist.";
    if (S_ISDIR(st.st_mode))
        return StringC(name) + " is a directory.";
    if (access(name, R_OK) != 0)
        return StringC(name) + " is not readable.";
    return StringC();
}

StringC PlainText(MimeRichTextC* field)
{
    StringC text;
    field->GetString(text, RichForm::Plain);
    return text;
}

// Joins the value to what the field holds: "a" and "b" with ", " give "a, b". An empty value
// leaves the field alone and an empty field gets no separator, so no stray one appears.
void AppendTo(MimeRichTextC* field, const StringC& value, const char* separator)
{
    if (value.length == 0)
        return;
    StringC text = PlainText(field);
    if (text.length > 0)
        text += separator;
    text += value;
    field->SetString(text);
}

// Any kind without a container type of its own counts as Mixed.
ContainerType ContainerOf(int kind)
{
    switch (kind) {
    case CT_MULTIPART_ALTERNATIVE:
        return ContainerType::Alternative;
    case CT_MULTIPART_DIGEST:
        return ContainerType::Digest;
    case CT_MULTIPART_PARALLEL:
        return ContainerType::Parallel;
    default:
        return ContainerType::Mixed;
    }
}

bool IsRichKind(int kind)
{
    return kind == CT_TEXT_RICHTEXT || kind == CT_TEXT_ENRICHED;
}

bool IsInlineText(const MsgPartC* part)
{
    return part->group == GROUP_TEXT && part->accessType == ACCESS_INLINE && !part->IsAttachment();
}

// What the save writer's plain form gives: no MIME structure, one text.
bool IsSavedPlainBody(MsgC& message)
{
    MsgPartC* top = message.Body();
    return !message.IsMime() && top && top->kind == CT_TEXT_PLAIN && IsInlineText(top);
}

}  // namespace

// Fails only on the checks of LoadProblem, before anything in the window has been changed. After
// that the saved headers are merged into the fields, the row toggles are set, and the body is
// added as plain text or as a part tree.
bool SendWinC::LoadFile(const char* fileName)
{
    StringC problem = LoadProblem(fileName);
    if (problem.length > 0) {
        PopupMessage(problem.data, XmDIALOG_ERROR);
        return false;
    }
    BusyCursor(true);
    SendWinP& p = *priv;
    // With the confirmation preference on, nothing is cleared here, and the addresses below join
    // whatever the fields already hold.
    if (!ConfirmPrefs().confirmClearSend)
        p.DoClear();
    FileMsgC message(fileName, 0, -1, false);
    LoadedFieldsC loaded;
    LoadSavedHeaders(message.Headers(), loaded);
    if (loaded.subject.length > 0)
        SetSubject(loaded.subject.data);
    AppendTo(p.Field(HeaderRow::To), loaded.to, ", ");
    AppendTo(p.Field(HeaderRow::Cc), loaded.cc, ", ");
    AppendTo(p.Field(HeaderRow::Bcc), loaded.bcc, ", ");
    AppendTo(p.Field(HeaderRow::Other), loaded.other, "\n");
    // Replaced, not appended to, and even by an empty text when the saved headers ask for the row.
    if (loaded.showFcc)
        p.Field(HeaderRow::Fcc)->SetString(loaded.fcc);
    // A part edit has no header rows; the toggles it shares are its
    // parent's.
    SendPrefC& prefs = SendPrefs();
    if (!IsPartEdit()) {
        // A row is turned on by the saved composition or by the preference, whichever asks for it.
        // The final True has Motif run the toggle's value-changed callbacks, as a click would.
        XmToggleButtonSetState(p.optCcTB, loaded.showCc || prefs.composeShowCc, True);
        XmToggleButtonSetState(p.optBccTB, loaded.showBcc || prefs.composeShowBcc, True);
        XmToggleButtonSetState(p.optFccTB, loaded.showFcc || prefs.composeShowFcc, True);
        XmToggleButtonSetState(p.optOtherTB, loaded.showOther || prefs.composeShowOther, True);
    }
    if (IsSavedPlainBody(message)) {
        // AddPartTree makes this setting itself; this path goes round it and has to do so here.
        p.body->SetForceFixed(true);
        p.AddTextPart(message.Body(), SendWinP::TextEnd::SavedPlain);
    } else {
        p.AddPartTree(message.Body(), SendWinP::ContainerUse::Take);
    }
    BusyCursor(false);
    return true;
}

void SendWinC::EditPart(MsgC* message, bool raw, PartEditDoneFn done, void* clientData)
{
    // Without a part edit window or a message nothing happens at all: done is not even recorded,
    // so it is not called for this request.
    if (!IsPartEdit() || !message)
        return;
    BusyCursor(true);
    SendWinP& p = *priv;
    p.doneFn = done;
    p.doneData = clientData;
    p.editedMessage = message;
    p.raw = raw;
    XtManageChild(p.headerText->MainWidget());
    StringC subject;
    message->GetSubject(subject);
    p.SetTitle(subject);
    StringC headers;
    message->GetHeaderBlock(headers);
    p.headerText->SetTextType(RichTextType::Plain);
    p.headerText->SetString(headers);
    p.LoadMessage(message, raw);
    p.UpdatePartEditSensitivity();
    // The message as loaded is no change of the user's: only one gives a
    // close something to save back or ask about.
    modified = false;
    BusyCursor(false);
}

// Replaces the body with the message's content: the part tree for MIME, or the body as one plain
// text when raw is asked for or the message has no MIME structure.
void SendWinP::LoadMessage(MsgC* message, bool asRaw)
{
    window->BusyCursor(true);
    body->Defer(true);
    body->Clear();
    // Set before any text goes in and turned off after the last, so that it covers the loaded text
    // alone.
    body->SetUnquoteFrom(message->HasSafeFroms());
    if (message->IsMime() && !asRaw) {
        AddPartTree(message->Body(), ContainerUse::Take);
    } else {
        StringC text;
        message->GetBodyText(text);
        body->SetTextType(RichTextType::Plain);
        body->SetString(text);
        body->SetForceFixed(true);
    }
    body->SetUnquoteFrom(false);
    body->Defer(false);
    body->ScrollTop();
    window->BusyCursor(false);
}

// Whether the body goes out as MIME with enriched text: by the window's
// toggles (a part edit reads its parent's) or, without any, by the
// preferences.
bool SendWinP::SendsEnrichedMime() const
{
    const SendWinP* owner = this;
    if (!owner->optMimeTB && parentWindow)
        owner = parentWindow->Private();
    if (owner->optMimeTB)
        return XmToggleButtonGetState(owner->optMimeTB) &&
               !XmToggleButtonGetState(owner->optTextPlainTB);
    MailPrefC& mail = MailPrefs();
    return mail.outgoingMailType != OUTGOING_PLAIN && mail.outgoingTextType != CT_TEXT_PLAIN;
}

// Decides how much of a tree goes into the body. Keep leaves multipartType as it is and reduces an
// alternative to its text version; Take makes the composition adopt the container's type, except
// for the plain and rich pair below. What is left goes to AddPart one by one.
void SendWinP::AddPartTree(MsgPartC* part, ContainerUse use)
{
    if (!part)
        return;
    // The child list is read further down, so an unscanned multipart has to be scanned first.
    if (part->group == GROUP_MULTIPART && !part->bodyScanned)
        part->Scan();
    body->SetForceFixed(!SendsEnrichedMime() || part->AllPlainText());
    if (part->kind == CT_MULTIPART_ALTERNATIVE && use == ContainerUse::Keep) {
        MsgPartC* text = part->TextAlternative();
        // With no text version to be had, the alternative itself is passed on, and as top it may
        // still be opened into its children.
        AddPart(text ? text : part, true);
        return;
    }
    MsgPartC* first = part->child;
    // Two versions of one text: only the rich one is loaded, or the body would hold the text
    // twice. The order counts, so a rich part followed by a plain one does not match and is
    // treated as an ordinary multipart.
    if (part->kind == CT_MULTIPART_ALTERNATIVE && part->ChildCount() == 2 &&
        first->kind == CT_TEXT_PLAIN && IsRichKind(first->next->kind)) {
        AddPart(first->next, true);
        return;
    }
    if (part->group == GROUP_MULTIPART) {
        if (use == ContainerUse::Take)
            multipartType = ContainerOf(part->kind);
        // Passed as not top, so a nested multipart with two or more children becomes one icon and
        // is not spread over the body.
        for (MsgPartC* child = part->child; child; child = child->next)
            AddPart(child, false);
        return;
    }
    AddPart(part, true);
}

// Inline text goes in as text and other single parts become icons. A multipart is dropped when
// empty, replaced by its child when it has one, and opened when it has more and is top; otherwise
// it too becomes an icon. So a nested mixed part of three files gives one icon, but a nested one
// holding a single text gives that text.
void SendWinP::AddPart(MsgPartC* part, bool top)
{
    if (!part) {
        Trace(1, "Body part is NULL");
        return;
    }
    if (Tracing(1)) {
        std::ostringstream print;
        part->Print(print);
        Trace(1, "Msg part %p: %s", static_cast<void*>(part), print.str().c_str());
    }
    StringC label;
    part->GetLabel(label);
    window->Message(label.data ? label.data : "");
    if (IsInlineText(part)) {
        AddTextPart(part);
        return;
    }
    if (part->group == GROUP_MULTIPART) {
        int count = part->ChildCount();
        if (count == 1) {
            // The wrapper stands for its only child, so the child inherits top unchanged.
            AddPart(part->child, top);
            return;
        }
        if (count >= 2 && top) {
            for (MsgPartC* child = part->child; child; child = child->next)
                AddPart(child, false);
            return;
        }
        if (count == 0)
            return;
    }
    AddPartIcon(part);
    // Each message of a digest gets a newline after its icon, which keeps the next one off its
    // line. The parent is tested first because a topmost part has none.
    if (part->kind == CT_MESSAGE_RFC822 && part->parent &&
        part->parent->kind == CT_MULTIPART_DIGEST) {
        body->AddPlainString("\n");
    }
}

// A text part in line, in its own text type, its characters read from
// its character set into the body's UTF-8.
void SendWinP::AddTextPart(MsgPartC* part, TextEnd end)
{
    StringC bytes;
    part->GetData(bytes);
    StringC data;
    part->AppendTextAsUtf8(bytes, data);
    // A saved plain body that ends in two newlines loses one of them: "Hi\n\n" becomes "Hi\n",
    // while "Hi\n" stays as it is.
    if (end == TextEnd::SavedPlain && data.length >= 2 &&
        data.EndsWith("\n\n", 2, data.length - 1, true))
        data.CutTail(1);
    // Text of any other kind goes in as plain characters, with whatever markup it has left
    // visible.
    if (part->kind == CT_TEXT_ENRICHED)
        body->AddEnrichedString(data);
    else if (part->kind == CT_TEXT_RICHTEXT)
        body->AddRichtextString(data);
    else
        body->AddPlainString(data);
}
