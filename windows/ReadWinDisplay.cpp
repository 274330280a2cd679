// Filling a reading window for its message: the header pane, the body pane
// laid out from the message's part tree, and what ends with a message.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/FolderC.h"
#include "mailstore/MsgC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/ShellExpand.h"
#include "mailstore/SortMgrC.h"
#include "mailstore/StoreAppHostC.h"
#include "windows/ReadWinP.h"

#include "content/HeaderC.h"
#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/Trace.h"
#include "shell/MenuMnemonics.h"
#include "shell/UnicodeLabels.h"
#include "shell/VekDialogC.h"
#include "shell/XtText.h"
#include "prefs/HeadPrefC.h"
#include "prefs/ReadPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/LocalTextWinC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"
#include "windows/SendWinC.h"

#include <Xm/ToggleB.h>

#include <iostream>

namespace {

// Null stands for a part that needs no remark, in-line ones among them; AddPart then leaves its
// label without a suffix.
const char* AccessName(int accessType)
{
    switch (accessType) {
    case ACCESS_LOCAL_FILE:
        return "local";
    case ACCESS_ANON_FTP:
        return "anon FTP";
    case ACCESS_FTP:
        return "FTP";
    case ACCESS_TFTP:
        return "TFTP";
    case ACCESS_MAIL_SERVER:
        return "mail server";
    default:
        return nullptr;
    }
}

}  // namespace

// Tells whether a body is worth laying out as parts even when the message is not MIME: it is when
// the body is encoded or its content lies elsewhere. An old uuencoded mail passes; plain text, or
// a null part, does not.
bool ReadWinP::MakesPartTree(const MsgPartC* part)
{
    return part && (part->encoding == ENC_BASE64 || part->encoding == ENC_BINHEX ||
                    part->encoding == ENC_QUOTED_PRINTABLE || part->encoding == ENC_UUENCODE ||
                    part->accessType != ACCESS_INLINE);
}

bool ReadWinP::Command(const CharSpanC& name, bool closing)
{
    return bodyText->priv->ProcessCommand(name, closing);
}

void ReadWinP::AddText(const CharSpanC& text)
{
    bodyText->AddString(text);
}

void ReadWinP::AddUnderlined(const char* text)
{
    Command("underline", false);
    AddText(text);
    Command("underline", true);
}

void ReadWinP::ShowHeaders()
{
    MimeRichTextC& pane = *headText;
    MsgC* message = window->Msg();
    if (!message) {
        pane.Clear();
        return;
    }
    pane.Defer(true);
    pane.Clear();
    pane.SetTextType(RichTextType::Plain);
    bool all = XmToggleButtonGetState(optHeadTB);
    bool first = true;
    for (HeaderC* header = message->Headers(); header; header = header->next) {
        if (!all && !HeadPrefs().IsDisplayed(header->key))
            continue;
        // The line break goes before each header but the first, so three headers take two breaks
        // and the pane has no empty line at its end.
        if (!first)
            pane.AddString("\n");
        first = false;
        StringC line;
        header->AppendShown(line);
        pane.AddString(line);
    }
    pane.ScrollTop();
    pane.Defer(false);
}

void ReadWinP::ShowBody()
{
    MimeRichTextC& pane = *bodyText;
    MsgC* message = window->Msg();
    if (!message) {
        pane.Clear();
        return;
    }
    window->BusyCursor(true);
    pane.Defer(true);
    pane.Clear();
    pane.SetUnquoteFrom(message->HasSafeFroms());
    MsgPartC* top = message->Body();
    // Flat and outline views use the part tree, and only if there is something to gain from it;
    // any other view, or a plain non-MIME message, gets the body as one text.
    bool tree = (viewType == READ_VIEW_FLAT || viewType == READ_VIEW_OUTLINE) &&
                (message->IsMime() || MakesPartTree(top));
    // Set before the parts are added, because AddInlineText clears it when a part's data cannot be
    // had. One failed part is enough for ShowUnreadBody to replace the whole pane below.
    bodyRead = true;
    if (tree) {
        pane.SetTextType(RichTextType::Plain);
        // Fixed width is forced on the whole pane only when each part is plain text. In a mixed
        // message AddInlineText switches it on around the plain parts alone.
        pane.SetForceFixed(viewType == READ_VIEW_FLAT && top && top->AllPlainText());
        AddPart(top, true);
    } else {
        StringC text;
        bodyRead = message->GetBodyAsText(text);
        pane.SetForceFixed(true);
        pane.SetTextType(RichTextType::Plain);
        pane.SetString(text);
    }
    if (!bodyRead)
        ShowUnreadBody();
    pane.ScrollTop();
    pane.Defer(false);
    window->BusyCursor(false);
}

// Whatever of the body did come stays out of the pane: a text cut short
// would pass for the whole message.
void ReadWinP::ShowUnreadBody()
{
    MimeRichTextC& pane = *bodyText;
    pane.Clear();
    pane.SetForceFixed(false);
    pane.SetTextType(RichTextType::Plain);
    pane.SetString("The text of this message could not be read from its folder.\n\n"
                   "Show the message again to read it again.");
    // This also takes the place of a progress line that ShowProgress may have left there.
    window->Message("The message could not be read.");
}

// Decides between laying a part out in the pane and giving it an icon. Content kept elsewhere,
// attachments and embedded messages get an icon whatever the mailcap files say.
bool ReadWinP::IsInline(MsgPartC* part)
{
    if (part->accessType != ACCESS_INLINE || part->kind == CT_MESSAGE_RFC822 ||
        part->IsAttachment())
        return false;
    bool text = part->kind == CT_TEXT_PLAIN || part->kind == CT_TEXT_RICHTEXT ||
                part->kind == CT_TEXT_ENRICHED;
    // The system's files name viewers for every user of the machine (a
    // pager, an editor): only the user's own file takes message text out
    // of the window.
    MailcapC* entry = FindMailcapEntry(part, text ? MailcapUse::UsersWindow : MailcapUse::Window);
    // A view command settles the matter: only one matching "quorvel" keeps the part in this
    // window. Without a command, text and multiparts are in-line and the rest, such as images, get
    // icons.
    if (entry && entry->viewCommand.length)
        return entry->viewCommand.Equals("quorvel", 7, 0, false);
    return text || part->group == GROUP_MULTIPART;
}

// With very many parts the line shows the part being added a few times a
// second.
void ReadWinP::ShowProgress(const StringC& label)
{
    if (!progressPacer.Due())
        return;
    StringC message("Adding part: ");
    message += label;
    window->Message(message.data);
}

// Siblings are added in a loop, never by recursion: a multipart may hold
// any number of parts.  Children recurse, as deep as the part tree nests.
void ReadWinP::AddPart(MsgPartC* part, bool withSiblings)
{
    if (!part) {
        Trace(1, "Body part is NULL");
        return;
    }
    for (; part; part = withSiblings ? part->next : nullptr) {
        if (Tracing(1)) {
            std::cout << "Msg part " << static_cast<const void*>(part) << ": ";
            part->Print(std::cout);
            std::cout << std::endl;
        }
        StringC label;
        part->GetLabel(label);
        ShowProgress(label);
        // The suffix is added after ShowProgress, so only the icon shows it: a part labelled
        // "report" on anonymous FTP becomes "report <anon FTP>".
        if (const char* access = AccessName(part->accessType)) {
            label += " <";
            label += access;
            label += ">";
        }
        if (viewType == READ_VIEW_OUTLINE)
            AddOutline(part, label);
        else if (!IsInline(part))
            AddIcon(part, label);
        else if (part->group == GROUP_TEXT)
            AddInlineText(part);
        else if (part->group == GROUP_MULTIPART && part->child)
            AddAlternative(part);
        else  // in-line by its mailcap entry, with no in-line form here
            AddIcon(part, label);
    }
}

// Gives each part a line of its own, with its children's lines following it. A multipart without a
// viewer is only a heading: its description or, failing that, its type. Anything else is a number
// and an icon, so part 3 reads "3 ", the icon, then a line break.
void ReadWinP::AddOutline(MsgPartC* part, const StringC& label)
{
    MailcapC* entry = part->group == GROUP_MULTIPART ? FindMailcapEntry(part, MailcapUse::Window)
                                                     : nullptr;
    if (part->group == GROUP_MULTIPART && !(entry && entry->viewCommand.length)) {
        StringC line;
        part->Description(line);
        if (!line.length)
            line = part->typeText;
        line += "\n";
        AddText(line);
    } else {
        StringC number(part->partNumber);
        number += " ";
        AddText(number);
        AddIcon(part, label);
        AddText("\n");
    }
    if (part->child)
        AddPart(part->child, true);
}

void ReadWinP::AddInlineText(MsgPartC* part)
{
    MimeRichTextC& pane = *bodyText;
    StringC description;
    part->Description(description);
    if (description.length) {
        // The description is plain text. If the part before left the pane in richtext or enriched
        // mode, characters such as "<" in it would be taken as markup.
        pane.SetTextType(RichTextType::Plain);
        // The gap is left out only when the pane holds a single line without content, so a
        // description at the very top does not start below blank lines. The null test has to come
        // first, as runs is read through firstLine.
        if (!pane.priv->firstLine || pane.priv->firstLine != pane.priv->lastLine ||
            !pane.priv->HasNoContent(pane.priv->firstLine->runs))
            AddText("\n\n");
        AddUnderlined(description.data);
        AddText("\n\n");
    }
    RichTextType type = part->kind == CT_TEXT_RICHTEXT   ? RichTextType::Richtext
                        : part->kind == CT_TEXT_ENRICHED ? RichTextType::Enriched
                                                         : RichTextType::Plain;
    // Set only now, after the description, so that the part's own markup is read but the heading's
    // text is not.
    pane.SetTextType(type);
    StringC bytes;
    // An empty part is not fetched at all, so it never counts as unread. After a failure the
    // layout goes on, and ShowBody puts the notice in its place at the end.
    if (part->bodyBytes > 0 && !window->Msg()->GetPartData(part, bytes))
        bodyRead = false;
    StringC text;
    part->AppendTextAsUtf8(bytes, text);
    if (type == RichTextType::Plain)
        Command("fixed", false);
    AddText(text);
    if (type == RichTextType::Plain)
        Command("fixed", true);
}

void ReadWinP::AddAlternative(MsgPartC* part)
{
    // The parts of other multiparts belong together, so all of them are shown in order; only
    // alternatives call for a choice.
    if (part->kind != CT_MULTIPART_ALTERNATIVE) {
        AddPart(part->child, true);
        return;
    }
    // The chosen part is added without its siblings, and those after it follow between the two
    // headings. Of A, B and C with B chosen, B is shown, then C under "Alternatives"; A is not
    // added.
    MsgPartC* chosen = part->TextAlternative();
    AddPart(chosen, false);
    if (!chosen->next)
        return;
    // The chosen part may have left the pane in richtext or enriched mode, and the headings are
    // plain text. The same holds after the other alternatives below.
    bodyText->SetTextType(RichTextType::Plain);
    AddText("\n");
    AddUnderlined("Alternatives");
    AddText("\n");
    AddPart(chosen->next, true);
    bodyText->SetTextType(RichTextType::Plain);
    AddText("\n");
    AddUnderlined("End Alternatives");
    AddText("\n\n");
}

void ReadWinP::AddIcon(MsgPartC* part, const StringC& label)
{
    auto* icon = new ReadIconC(part, bodyText.get(), this);
    icon->SetLabel(label);
    icon->AddMenuCallback(PostPartMenuCB, this);
    icon->AddDoubleClickCallback(TogglePartCB, this);
    bodyText->priv->AddGraphic(icon);
    AdoptFetch(icon);
    // In a flat digest each message icon gets a line of its own. The outline needs no break here,
    // since AddOutline ends the line itself.
    if (viewType == READ_VIEW_FLAT && part->kind == CT_MESSAGE_RFC822 && part->parent &&
        part->parent->kind == CT_MULTIPART_DIGEST)
        AddText("\n");
}

// Ends what is tied to the message being given up. SetMessage calls it while Msg() still returns
// that message; the part edit and the Viewed mark below depend on that, so it must not run after
// the change.
void ReadWinP::CloseViewers()
{
    GiveUpPartEdit(false);
    KillProcesses();
    // The print and filter dialogs were for the message given up.
    for (VekDialogC* dialog : {printWin.get(), pipeWin.get()}) {
        if (!dialog)
            continue;
        dialog->Hide();
        // A null message unties the hidden dialog from the old one, so it cannot act on that
        // message later.
        ReadHost().ActOnOneMsg(dialog, nullptr);
    }
    for (auto& viewer : textViewers)
        viewer->Hide();
    // A nested window's hide callback empties it in turn, which closes whatever it had opened for
    // its own message.
    for (auto& nested : nestedWins)
        nested->Hide();
    headText->Clear();
    bodyText->Clear();
    MsgC* shown = window->Msg();
    // A nested window shows only a part of its owner's message, so it leaves the Viewed mark
    // alone.
    if (window->IsTopLevel() && shown)
        ClearViewed(shown);
    // The pin held the window for the old message and does not carry over to the next. DeleteMsg,
    // which wants to keep it, sets it again afterwards.
    window->ClearPushPin();
}

// The Viewed mark never reaches the index file; a status sort may move the
// row once no window shows the folder's messages any more.
void ReadWinP::ClearViewed(MsgC* message)
{
    // The mark is cleared before any sorting, so that a sort by status sees the new state.
    message->ClearStatus(MSG_VIEWED);
    bool noneShown = ReadHost().UndisplayMsg(message);
    StoreAppHost().UpdateTitle();
    StoreAppHost().EnableButtons();
    FolderC* folder = message->Folder();
    SortMgrC* sort = folder ? folder->SortMgr() : nullptr;
    // The list is sorted again only if all of this holds: no window still shows the folder's
    // messages, the folder has a sort manager, its order is threaded, and status is among its
    // keys. Otherwise the rows stay where they are.
    if (noneShown && sort && sort->threaded && sort->HasStatusKey())
        MsgListHost().SortMsgBox();
}

void ReadWinP::UpdateSaveLabel()
{
    StringC folder = ReadHost().DefaultSaveFolder(window->Msg());
    // Shortens the name for the label only; saving does not read it back from here.
    AbbreviateFolderName(folder);
    StringC text("To: ");
    text += folder;
    XmString label = LabelText(fileSavePB, text.data);
    XtVaSetValues(fileSavePB, XmNlabelString, label, nullptr);
    XmStringFree(label);
    // The new label may not hold the letter the old one gave.
    GiveMenuMnemonics(XtParent(fileSavePB));
}
