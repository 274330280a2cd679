// What an attachment icon in the composition body answers: its pop-up
// menu, a double click, editing its description or its contents in a
// part-edit window, retyping a container and deleting the attachment.
// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/MsgC.h"

#include "windows/SendWinP.h"

#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "content/MsgPartC.h"
#include "foundation/TempFile.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "prefs/ConfirmPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/IncludeWinC.h"
#include "windows/SendIconC.h"
#include "windows/SendWinC.h"

#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

SendWinP* Self(XtPointer data)
{
    return static_cast<SendWinP*>(data);
}

// Pairs each type button's widget name with the type it sets. BuildPopupMenu names the buttons
// from this table and TypeCB looks the pressed one up in it, so a new row is enough to add a type.
const char* const containerTypes[][2] = {{"mimePUTypeMixPB", "multipart/mixed"},
                                         {"mimePUTypeDigPB", "multipart/digest"},
                                         {"mimePUTypeAltPB", "multipart/alternative"},
                                         {"mimePUTypeParPB", "multipart/parallel"}};

Widget Push(Widget menu, const char* name, XtCallbackProc callback, XtPointer data)
{
    Widget button = XmCreatePushButton(menu, XtText(name), nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, callback, data);
    XtManageChild(button);
    return button;
}

void EditDescriptionCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->EditAttachment();
}

void ContentsCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->EditContents();
}

void DeleteCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DoDeleteAttachment();
}

void DeleteOkCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DeleteAttachmentOk();
}

void TypeCB(Widget w, XtPointer self, XtPointer)
{
    for (const auto& entry : containerTypes)
        if (strcmp(XtName(w), entry[0]) == 0)
            Self(self)->DoSetMultipartType(entry[1]);
}

bool IsContainer(MsgPartC* part)
{
    // A null part is accepted and is no container; the same holds for IsMessage.
    return part && part->group == GROUP_MULTIPART;
}

bool IsMessage(MsgPartC* part)
{
    return part && part->typeText.Equals("message/rfc822", 0, false);
}

void Show(Widget w, bool on)
{
    if (on)
        XtManageChild(w);
    else
        XtUnmanageChild(w);
}

// A copy of the part file whose Content-Type line (with its continuation
// lines) names the new type and keeps the part's parameters; empty, with
// nothing left behind, when it cannot be written.
StringC RetypedPartFile(const MsgPartC& part, const char* type)
{
    StringC old, saved;
    if (!old.ReadFile(part.messageFile.data))
        return saved;
    StringC line("Content-Type: ");
    line += type;
    for (MimeParamC* param = part.typeParams; param; param = param->next) {
        // Derived parameters are left out, so just those with text of their own are written back.
        if (param->text.length && !param->derived) {
            line += "; ";
            line += param->text;
        }
    }
    line += "\n";
    StringC text;
    bool inHeader = true, replacing = false;
    // Walks the file line by line, ends included. With type multipart/digest and a parameter text
    // of boundary=x, the lines "Content-Type: multipart/mixed;" and " boundary=x" come out as the
    // one line "Content-Type: multipart/digest; boundary=x".
    for (unsigned pos = 0; pos < old.length;) {
        const char* end = static_cast<const char*>(memchr(old.data + pos, '\n', old.length - pos));
        // A last line without a newline runs to the end of the file, so pos always advances and
        // the loop ends.
        unsigned next = end ? static_cast<unsigned>(end - old.data) + 1 : old.length;
        CharSpanC piece(old.data + pos, next - pos);
        // The first blank line, bare or with a carriage return, ends the header. From there on
        // everything is copied as it is, so the Content-Type lines of nested parts keep their
        // types.
        if (inHeader && (piece.length <= 1 || piece.data[0] == '\r'))
            inHeader = false;
        bool continuation = piece.length && (piece.data[0] == ' ' || piece.data[0] == '\t');
        // A continuation line leaves the flag alone and so shares the fate of the header line it
        // belongs to: dropped after Content-Type, copied after any other.
        if (inHeader && !continuation)
            replacing = piece.StartsWith("Content-Type:", 13, 0, false);
        if (inHeader && replacing) {
            if (!continuation)
                text += line;
        } else {
            text += piece;
        }
        pos = next;
    }
    int fd = MakeTempFile(saved, "part.");
    FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    bool ok = out && CharSpanC(text).WriteFile(out);
    // Buffered text may reach the disk only in fclose, so its result counts as part of the write.
    // When fdopen failed there is no stream to close the descriptor, and it is closed directly.
    if (out ? fclose(out) != 0 : fd >= 0 && close(fd) != 0)
        ok = false;
    if (!ok && saved.length) {
        unlink(saved.data);
        saved.Clear();
    }
    return saved;
}

}  // namespace

void PartEditDeleterC::operator()(SendWinC* window) const
{
    // Deleting needs the complete SendWinC type, which this file has from its header.
    delete window;
}

// Builds the one menu that serves the icons of this body. PostIconMenu fits it to the icon clicked
// each time, which is why the widgets it shows, hides or relabels are kept in members while the
// separator and the delete button are not.
void SendWinP::BuildPopupMenu()
{
    mimePU = XmCreatePopupMenu(body->TextArea(), XtText("mimePU"), nullptr, 0);
    mimePUEditPB = Push(mimePU, "mimePUEditPB", EditDescriptionCB, this);
    Widget typePD = XmCreatePulldownMenu(mimePU, XtText("mimePUTypePD"), nullptr, 0);
    Arg args[1];
    // The pulldown has to exist before its cascade button, which takes it as a creation argument.
    XtSetArg(args[0], XmNsubMenuId, typePD);
    mimePUTypeCB = XmCreateCascadeButton(mimePU, XtText("mimePUTypeCB"), args, 1);
    XtManageChild(mimePUTypeCB);
    for (const auto& entry : containerTypes)
        Push(typePD, entry[0], TypeCB, this);
    mimePUContPB = Push(mimePU, "mimePUContPB", ContentsCB, this);
    Push(mimePU, "mimePUDelPB", DeleteCB, this);
    XtManageChild(XmCreateSeparatorGadget(mimePU, XtText("mimePUSep"), nullptr, 0));
    mimePULabel = XmCreateLabel(mimePU, XtText("mimePULabel"), nullptr, 0);
    XtManageChild(mimePULabel);
}

void SendWinP::PostIconMenuCB(void* icon, void* self)
{
    Self(self)->PostIconMenu(static_cast<SendIconC*>(icon));
}

void SendWinP::IconDoubleClickCB(void* icon, void* self)
{
    SendWinP* p = Self(self);
    // The edit methods work on popupIcon, so a double click must set it just as posting the menu
    // does.
    p->popupIcon = static_cast<SendIconC*>(icon);
    MsgPartC* part = p->popupIcon->Part();
    if (IsContainer(part) || IsMessage(part))
        p->EditContents();
    else
        p->EditAttachment();
}

// Remembers the icon for the menu's commands, then shows the entries that suit its part. A
// multipart gets contents and type, a message/rfc822 part gets description and contents, and other
// parts get the description alone.
void SendWinP::PostIconMenu(SendIconC* icon)
{
    popupIcon = icon;
    MsgPartC* part = icon->Part();
    Show(mimePUEditPB, !IsContainer(part));
    Show(mimePUContPB, IsContainer(part) || IsMessage(part));
    Show(mimePUTypeCB, IsContainer(part));
    StringC label = icon->PartRecord().Label();
    XmString text = XmStringCreateLtoR(label.data ? label.data : XtText(""),
                                       const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(mimePULabel, XmNlabelString, text, nullptr);
    // The label widget keeps its own copy of the string, so this one is freed here.
    XmStringFree(text);
    XButtonEvent event = icon->ClickEvent();
    // Motif places the popup from the root coordinates of the button event, and this has to happen
    // before the menu is managed, which is what posts it.
    XmMenuPosition(mimePU, &event);
    XtManageChild(mimePU);
}

// Points the description dialog at popupIcon. The dialog is shared with the include command, and
// editingIcon tells TakeDescription whether OK changes describedIcon or inserts something new.
void SendWinP::EditAttachment()
{
    if (!popupIcon)
        return;
    window->BusyCursor(true);
    // The dialog turns from the icon it described to this one.
    if (editingIcon && describedIcon && describedIcon != popupIcon) {
        // Without this the earlier icon would stay selected and animated, since FileDataHidden and
        // TakeDescription reset only the icon in describedIcon at that time.
        describedIcon->StopAnimation();
        describedIcon->Deselect();
    }
    editingIcon = true;
    describedIcon = popupIcon;
    describedIcon->Select();
    DescriptionDialog()->Edit(describedIcon);
    describedIcon->Animate(LoadEditPixmaps(describedIcon));
    window->BusyCursor(false);
}

void SendWinP::EditContents()
{
    if (!popupIcon)
        return;
    // An icon already open in a shown part-edit window just brings that window up again. Loading
    // it a second time would clear the body and lose unsaved changes there.
    for (SendWinC* child : children) {
        if (child->IsShown() && child->Private()->editedIcon == popupIcon) {
            child->Show();
            return;
        }
    }
    window->BusyCursor(true);
    popupIcon->Select();
    LoadPartForEdit(GetPartEditWindow(), popupIcon);
    popupIcon->Animate(LoadEditPixmaps(popupIcon));
    window->BusyCursor(false);
}

// Gives a hidden part-edit window for reuse, or makes one when all are in use. partEditWindows
// owns the windows; children holds plain pointers to them for the searches here and in
// IconDeleted.
SendWinC* SendWinP::GetPartEditWindow()
{
    for (SendWinC* child : children)
        if (!child->IsShown())
            return child;
    partEditWindows.emplace_back(new SendWinC("sendWin", window->Shell(), SendKind::PartEdit));
    SendWinC* child = partEditWindows.back().get();
    child->Private()->parentWindow = window;
    ShareOptionToggles(*child->Private());
    children.push_back(child);
    return child;
}

// A part edit has no options of its own: it reads (and sets) this
// window's toggles, so its saves write the part as this window sends it.
void SendWinP::ShareOptionToggles(SendWinP& child) const
{
    // Only the widget handles are copied, once, when the child is made. This window's toggles must
    // therefore exist by then, and a toggle added to the options needs an entry here to be seen by
    // part edits.
    Widget SendWinP::*const shared[] = {
        &SendWinP::optCcTB,        &SendWinP::optBccTB,     &SendWinP::optFccTB,
        &SendWinP::optOtherTB,     &SendWinP::optMimeTB,    &SendWinP::optAddSigTB,
        &SendWinP::optDigSignTB,   &SendWinP::optEncryptTB, &SendWinP::optCheckAddrTB,
        &SendWinP::optMsgPlainTB,  &SendWinP::optMsgMimeTB, &SendWinP::optMsgAltTB,
        &SendWinP::optTextPlainTB, &SendWinP::optTextRichTB};
    for (Widget SendWinP::*toggle : shared)
        child.*toggle = this->*toggle;
}

// Fills the editor from the icon's part. A message shows its header block above its body and takes
// its subject as title; any other part hides the header field and is titled with its type. The
// editor keeps the icon in editedIcon, where HandBackEdit later finds it.
void SendWinP::LoadPartForEdit(SendWinC* editor, SendIconC* icon)
{
    SendWinP& p = *editor->Private();
    editor->Show();
    p.editedIcon = icon;
    p.body->Defer(true);
    p.body->Clear();
    MsgPartC* part = icon->Part();
    // A message part whose embedded message is missing or is no MsgC gives null here and is loaded
    // as a part tree instead.
    MsgC* message = IsMessage(part) ? dynamic_cast<MsgC*>(part->EmbeddedMsg()) : nullptr;
    if (message) {
        XtManageChild(p.headerText->MainWidget());
        StringC subject;
        message->GetSubject(subject);
        p.SetTitle(subject);
        StringC headers;
        message->GetHeaderBlock(headers);
        p.headerText->SetTextType(RichTextType::Plain);
        p.headerText->SetString(headers);
        p.LoadMessage(message, false);
    } else {
        XtUnmanageChild(p.headerText->MainWidget());
        p.SetTitle(part->typeText);
        p.AddPartTree(part, ContainerUse::Take);
    }
    p.body->ScrollTop();
    p.body->Defer(false);
    // Comes last, so that filling the body does not count as a change by the user.
    editor->modified = false;
}

void SendWinP::DoDeleteAttachment()
{
    if (!popupIcon)
        return;
    // Kept apart from popupIcon, which another click may change while the question is up.
    deleteIcon = popupIcon;
    // With confirmation turned off in the preferences, the deletion runs at once by the same path
    // as the dialog's OK.
    if (!ConfirmPrefs().confirmDeleteGraphic) {
        DeleteAttachmentOk();
        return;
    }
    if (!deleteWin) {
        Arg args[1];
        Cardinal n = 0;
        // The argument count stays 0 when there is no pixmap, and the dialog then keeps its
        // default symbol.
        if (vekApp->questionPixmap) {
            XtSetArg(args[n], XmNsymbolPixmap, vekApp->questionPixmap);
            n++;
        }
        deleteWin = XmCreateQuestionDialog(window->Shell(), XtText("deleteWin"), args, n);
        XtAddCallback(deleteWin, XmNokCallback, DeleteOkCB, this);
        XtAddCallback(deleteWin, XmNhelpCallback, VekAppC::DoHelp, XtText("helpcard"));
    }
    XtManageChild(deleteWin);
}

// The question does not hold the window: it acts on the icon it was asked
// about, which is forgotten when it goes, and removing an icon the text no
// longer holds does nothing.
void SendWinP::DeleteAttachmentOk()
{
    SendIconC* icon = deleteIcon;
    // Cleared before the removal, so a further OK without a new request finds null and does
    // nothing.
    deleteIcon = nullptr;
    if (!icon)
        return;
    body->RemoveGraphic(icon);
    // Only the pointer is compared, so the icon itself is not touched after its removal.
    if (popupIcon == icon)
        popupIcon = nullptr;
}

// The part file itself gets the new type with the old parameters (the
// boundary among them), so the sent message and a later edit agree.
void SendWinP::DoSetMultipartType(const char* type)
{
    if (!popupIcon || !IsContainer(popupIcon->Part()))
        return;
    StringC saved = RetypedPartFile(*popupIcon->Part(), type);
    // An empty name means no file was written and the icon keeps its old part. If the icon does
    // not take the new file, it is removed here so that no temporary file is left.
    if (saved.length && !popupIcon->SetPartFile(saved.data, true))
        unlink(saved.data);
}
