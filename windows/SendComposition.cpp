// The composition as the sending and saving code reads it, and the save
// writer's window side: children first, then the file, then the part
// edit's owner.
// Before X's headers, whose None and Status the message layer would see.
#include "content/HeaderValC.h"
#include "mailstore/MsgC.h"

#include "windows/SendWinP.h"

#include "shell/VekAppC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendBodyC.h"
#include "windows/SendWinHostC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

namespace {

// A null field reads as empty text, so a window that lacks a row needs no special case.
StringC PlainText(MimeRichTextC* field)
{
    StringC text;
    if (field)
        field->GetString(text, RichForm::Plain);
    return text;
}

bool On(Widget toggle)
{
    return toggle && XmToggleButtonGetState(toggle);
}

// Returns the widget name, not the visible label, of the first toggle that is set. The result is
// empty when there is no radio box or no toggle is set.
StringC SelectedName(Widget radio)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    if (!radio)
        return StringC();
    // The child list belongs to the radio widget and must not be freed.
    XtVaGetValues(radio, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++)
        if (XmToggleButtonGetState(children[i]))
            return StringC(XtName(children[i]));
    return StringC();
}

}  // namespace

// Collects the state of the window into one value, so the saving code needs no widgets for it. The
// body is not included; SaveComposition passes it separately.
CompositionC SendWinP::Composition() const
{
    CompositionC c;
    c.kind = window->kind;
    c.to = PlainText(Field(HeaderRow::To));
    c.subject = PlainText(Field(HeaderRow::Subject));
    c.cc = PlainText(Field(HeaderRow::Cc));
    c.bcc = PlainText(Field(HeaderRow::Bcc));
    c.fcc = PlainText(Field(HeaderRow::Fcc));
    c.other = PlainText(Field(HeaderRow::Other));
    c.ccShown = window->showCc;
    c.bccShown = window->showBcc;
    c.fccShown = window->showFcc;
    c.otherShown = window->showOther;
    c.derivedFcc = fccName;
    c.wrap = window->Wrap();
    c.mime = On(optMimeTB);
    c.mimeAlternative = On(optMsgAltTB);
    c.textPlain = On(optTextPlainTB);
    c.addSignature = On(optAddSigTB);
    if (window->IsComment()) {
        c.category = SelectedName(catRadio);
        c.severity = SelectedName(sevRadio);
    }
    // Only the first referenced message counts as the parent. A header it lacks leaves the
    // matching string empty.
    if (window->IsReply() && referencedMessages.Size() > 0) {
        MsgC* parent = referencedMessages[0];
        if (HeaderValC* id = parent->HeaderValue(CharSpanC("Message-Id")))
            id->GetText(c.inReplyTo);
        c.parentMessageId = c.inReplyTo;
        if (HeaderValC* references = parent->HeaderValue(CharSpanC("References")))
            references->GetText(c.parentReferences);
        if (HeaderValC* replied = parent->HeaderValue(CharSpanC("In-Reply-To")))
            replied->GetText(c.parentInReplyTo);
    }
    c.resendFiles = resendFiles;
    c.container = multipartType;
    c.editsMessage = window->IsPartEdit() && editedMessage != nullptr;
    c.editsMessagePart = window->IsPartEdit() && editedIcon != nullptr;
    c.raw = raw;
    c.partHeaderText = PlainText(headerText.get());
    // A process id of 0 means that no such program is running.
    c.editRunning = editPid != 0;
    c.spellRunning = spellPid != 0;
    return c;
}

// Saves changed child windows first, then writes this composition, and for a part edit hands the
// result back to its owner. A failure at any step returns false and skips the later ones.
bool SendWinP::SaveComposition(const char* fileName, SaveMode mode)
{
    bool partEdit = mode == SaveMode::PartEdit;
    if (partEdit && !CanHandBack())
        return false;
    if (partEdit && !editedMessage && !editedIcon) {
        window->PopupMessage("Trying to save with no edit part and no file name\n"
                             "Please report this error to Quorvel Support.",
                             XmDIALOG_ERROR);
        return false;
    }
    // Children edit parts of this composition, so their changes must be handed back before the
    // body is read below. This happens in every mode, auto-save included, and recurses through the
    // children's own children. If one fails, those saved before it stay handed back.
    for (SendWinC* child : children) {
        if (!child->IsShown() || !child->Changed())
            continue;
        if (!child->Private()->SaveComposition(nullptr, SaveMode::PartEdit)) {
            window->Message("Composition not saved.");
            return false;
        }
    }
    SendBodyC document(*body);
    StringC saved;
    // The leading :: calls the free function that does the writing, not this member again.
    if (!::SaveComposition(Composition(), document, *host, fileName, mode, saved))
        return false;
    // Only a part edit clears the modified flag here; after the other modes the window still
    // counts as changed.
    if (partEdit) {
        HandBackEdit(saved);
        window->modified = false;
    }
    return true;
}
