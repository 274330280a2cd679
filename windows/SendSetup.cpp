// Turning a cleared composition window into a reply, a forward or a
// resend of existing messages.

// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/MsgC.h"

#include "windows/SendWinP.h"

#include "compose/ReplySubject.h"
#include "content/AddressC.h"
#include "content/HeaderC.h"
#include "foundation/TempFile.h"
#include "prefs/HeadPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <cerrno>
#include <unistd.h>

namespace {

bool EndsInNewline(const StringC& text)
{
    return text.length > 0 && text.data[text.length - 1] == '\n';
}

// The message's To and Cc lists as one chain while the formatting runs:
// an address in both is then written once.
class JoinedListC {
public:
    JoinedListC(AddressC* first, AddressC* second) : head(first ? first : second)
    {
        if (!first)
            return;
        for (last = first; last->next; last = last->next) {}
        last->next = second;
    }
    ~JoinedListC()
    {
        if (last)
            last->next = nullptr;
    }
    JoinedListC(const JoinedListC&) = delete;
    JoinedListC& operator=(const JoinedListC&) = delete;
    const AddressC* Head() const { return head; }

private:
    AddressC* head;
    AddressC* last = nullptr;
};

StringC SubjectOf(MsgC* message, bool& hasSubject)
{
    HeaderValC* value = message->SubjectValue();
    hasSubject = value != nullptr;
    return SourceSubjectText(value);
}

// A message shown without its part tree, read from its charset label.
StringC BodyText(MsgC* message)
{
    StringC text;
    message->GetBodyAsText(text);
    return text;
}

}  // namespace

// Whether every message still stands where its folder read it: one that
// another program moved is refused (its folder told the user), never
// answered with another message's fields.
static bool AllStand(const MsgListC& list)
{
    for (unsigned i = 0; i < list.Size(); ++i)
        if (!list[i]->BytesStand())
            return false;
    return true;
}

void SendWinC::Reply(MsgC* message, bool toAll, bool includeText)
{
    if (!message || !message->BytesStand())
        return;
    BusyCursor(true);
    SendWinP& p = *priv;
    AddressC* replyTo = message->ReplyTo();
    AddressC* to = replyTo ? replyTo : message->From();
    p.SetAddressField(p.Field(HeaderRow::To), to);
    if (toAll) {
        JoinedListC all(message->To(), message->Cc());
        p.SetAddressField(p.Field(HeaderRow::Cc), all.Head(), to);
    }
    bool hasSubject = false;
    StringC subject = SubjectOf(message, hasSubject);
    if (hasSubject)
        subject = ReplySubject(subject, ReplyPrefs().numberReplies);
    SetSubject(subject.data);
    SetBcc("");
    SetOtherHeaders("");

    MimeRichTextC* body = p.body.get();
    body->Clear();
    if (includeText) {
        body->Defer(true);
        StringC attribution = message->Attribution();
        body->AddEnrichedString(attribution);
        if (!EndsInNewline(attribution))
            body->AddPlainString("\n");
        body->SetUnquoteFrom(message->HasSafeFroms());
        body->AddEnrichedString("<excerpt>");
        p.AddMessageBody(message);
        body->AddEnrichedString("</excerpt>");
        body->SetUnquoteFrom(false);
        body->Defer(false);
    }
    p.referencedMessages.RemoveAll();
    p.referencedMessages.Append(message);
    kind = SendKind::Reply;
    p.FinishSetUp();
    BusyCursor(false);
}

// A MIME message as its part tree, with its text in line; any other as
// its stored text.
void SendWinP::AddMessageBody(MsgC* message)
{
    if (message->IsMime()) {
        AddPartTree(message->Body(), ContainerUse::Keep);
        body->AddPlainString("\n\n");
        return;
    }
    body->AddPlainString(BodyText(message));
}

void SendWinP::ResetForSetUp()
{
    window->SetTo("");
    window->SetCc("");
    window->SetBcc("");
    window->SetOtherHeaders("");
}

// Shown (with typing going to the To field) and marked changed.
void SendWinP::FinishSetUp()
{
    window->Show();
    window->modified = true;
}

void SendWinC::Forward(const MsgListC& given, bool asAttachment)
{
    // Messages already gone are left out.
    MsgListC list = given;
    list.RemoveNulls();
    if (list.Size() == 0 || !AllStand(list))
        return;
    BusyCursor(true);
    SendWinP& p = *priv;
    p.ResetForSetUp();
    bool hasSubject = false;
    StringC subject = SubjectOf(list[0], hasSubject);
    SetSubject(ForwardSubject(subject, hasSubject).data);

    MimeRichTextC* body = p.body.get();
    body->Defer(true);
    body->SetTextType(RichTextType::Plain);
    body->Clear();
    for (unsigned i = 0; i < list.Size(); i++) {
        if (asAttachment)
            p.ForwardAsAttachment(list[i]);
        else
            p.ForwardAsText(list[i]);
        body->AddPlainString("\n\n");
    }
    body->Defer(false);
    p.referencedMessages = list;
    kind = SendKind::Forward;
    p.FinishSetUp();
    BusyCursor(false);
}

void SendWinP::ForwardAsText(MsgC* message)
{
    body->Defer(true);
    StringC begin = message->BeginForward();
    body->AddEnrichedString(begin);
    if (!EndsInNewline(begin))
        body->AddPlainString("\n");
    body->AddPlainString("\n");
    AddForwardHeaders(message);
    body->SetUnquoteFrom(message->HasSafeFroms());
    if (message->IsMime()) {
        AddPartTree(message->Body(), ContainerUse::Keep);
        body->AddPlainString("\n\n");
    } else {
        StringC text = BodyText(message);
        body->AddPlainString(text);
        bool two = text.length >= 2 && text.data[text.length - 2] == '\n';
        if (!EndsInNewline(text))
            body->AddPlainString("\n\n");
        else if (!two)
            body->AddPlainString("\n");
    }
    body->SetUnquoteFrom(false);
    body->AddEnrichedString(message->EndForward());
    body->Defer(false);
}

// The header lines a forwarded text keeps, their encoded words decoded.
void SendWinP::AddForwardHeaders(MsgC* message)
{
    ReplyPrefC& reply = ReplyPrefs();
    if (reply.forwardNoHeaders)
        return;
    int taken = 0;
    for (HeaderC* header = message->Headers(); header; header = header->next) {
        if (!reply.forwardAllHeaders && !HeadPrefs().IsDisplayed(header->key))
            continue;
        if (taken++ > 0)
            body->AddPlainString("\n");
        StringC line;
        header->AppendShown(line);
        body->AddPlainString(line);
    }
    if (taken > 0)
        body->AddPlainString("\n\n");
}

void SendWinC::Resend(const MsgListC& given)
{
    // Messages already gone are left out.
    MsgListC list = given;
    list.RemoveNulls();
    if (list.Size() == 0 || !AllStand(list))
        return;
    BusyCursor(true);
    SendWinP& p = *priv;
    p.ResetForSetUp();
    bool hasSubject = false;
    SetSubject(SubjectOf(list[0], hasSubject).data);
    p.referencedMessages = list;
    kind = SendKind::Resend;
    for (unsigned i = 0; i < list.Size(); i++)
        p.CopyForResend(list[i]);
    p.FinishSetUp();
    p.SetResendMode(true);
    BusyCursor(false);
}

// A new 0600 "rsnd." file with the whole message; a message that cannot be
// copied (the copy says why) is not resent.
void SendWinP::CopyForResend(MsgC* message)
{
    StringC file;
    int fd = MakeTempFile(file, "rsnd.");
    if (fd < 0) {
        window->PopupMessage(
            (StringC("Could not open file: ") + TempDirectory() + "\n" + SystemErrorText(errno))
                .data,
            XmDIALOG_ERROR);
        return;
    }
    close(fd);
    if (message->AppendToFile(file.data, true, true, false, false, false))
        resendFiles.Append(file);
    else
        unlink(file.data);
}
