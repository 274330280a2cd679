// External edit and spell check: the body goes to a program in a file,
// each attachment as a numbered place-holder, and comes back from the file
// with every icon where its place-holder stands.
// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/MsgC.h"

#include "windows/SendWinP.h"

#include "compose/PlaceholderScan.h"
#include "content/MimeCodes.h"
#include "foundation/MappedFileC.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "shell/VekAppC.h"
#include "prefs/ButtonBarC.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendIconC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

bool On(Widget toggle)
{
    return toggle && XmToggleButtonGetState(toggle);
}

SendWinP* Self(void* data)
{
    return static_cast<SendWinP*>(data);
}

// A window destroyed while its program ran is no longer there to act on.
bool Alive(void* self)
{
    const std::vector<SendWinP*>& all = SendWinP::All();
    return std::find(all.begin(), all.end(), self) != all.end();
}

void RemoveUnkept(EditProcC* process)
{
    if (!process->fileKept)
        unlink(process->file.data);
}

}  // namespace

// Plain text when the window (or, without its toggles, the mail
// preferences) says the message or its text is plain.
static bool WritesPlain(const SendWinP& p)
{
    if (p.optMsgPlainTB || p.optTextPlainTB)
        return On(p.optMsgPlainTB) || On(p.optTextPlainTB);
    const MailPrefC& mail = MailPrefs();
    return mail.outgoingMailType == OUTGOING_PLAIN || mail.outgoingTextType == CT_TEXT_PLAIN;
}

void SendWinP::SetExternalEditSensitive(bool on)
{
    body->SetSensitive(on);
    XtSetSensitive(window->FilePD(), on);
    XtSetSensitive(editPD, on);
    if (buttonBar)
        buttonBar->UpdateSensitivity();
}

int SendWinP::StartExternalEdit(const StringC& command, CallbackFn done)
{
    window->BusyCursor(true);
    StringC file;
    int fd = MakeTempFile(file, "filt.");
    graphicPlaceholder = graphicPlaceholderFormat;
    StringC text;
    enriched = !WritesPlain(*this);
    if (enriched)
        body->GetString(text, RichForm::Enriched);
    else
        body->GetString(text, RichForm::Plain, On(optWrapTB) ? body->ColumnCount() : 0);
    if (text.length == 0 || text.data[text.length - 1] != '\n')
        text += '\n';
    graphicPlaceholder.Clear();
    FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    bool written = out && CharSpanC(text).WriteFile(out);
    if (out ? fclose(out) != 0 : fd >= 0 && close(fd) != 0)
        written = false;
    if (!written) {
        window->PopupMessage((StringC("Couldn't write temp file: ") + file).data, XmDIALOG_ERROR);
        if (file.length)
            unlink(file.data);
        window->BusyCursor(false);
        return 0;
    }
    SetExternalEditSensitive(false);
    FileLookT look = LookAtFile(file.data);
    int pid = StartEditProc(command.data, file.data, CallbackEntryC(EditedFileChangedCB, this),
                            CallbackEntryC(done, this));
    Trace(1, "Started process %d", pid);
    if (pid < 1) {
        SetExternalEditSensitive(true);
        unlink(file.data);
    } else {
        (done == SpellDone ? spellFile : editFile) = file;
        (done == SpellDone ? spellLook : editLook) = look;
    }
    window->BusyCursor(false);
    return pid;
}

void SendWinP::EditDone(void* process, void* self)
{
    if (!Alive(self))
        return RemoveUnkept(static_cast<EditProcC*>(process));
    Self(self)->ExternalDone(static_cast<EditProcC*>(process), Self(self)->editPid,
                             "Edit finished");
}

void SendWinP::SpellDone(void* process, void* self)
{
    if (!Alive(self))
        return RemoveUnkept(static_cast<EditProcC*>(process));
    Self(self)->ExternalDone(static_cast<EditProcC*>(process), Self(self)->spellPid,
                             "Spellcheck finished");
}

// A completion acts on the window only while the window still waits for
// that very process: one ended by a close belongs to nobody.
void SendWinP::ExternalDone(EditProcC* process, int& pid, const char* what)
{
    RemoveUnkept(process);
    if (pid != process->pid)
        return;
    Trace(1, "%s", what);
    SetExternalEditSensitive(true);
    XmProcessTraversal(body->TextArea(), XmTRAVERSE_CURRENT);
    pid = 0;
}

void SendWinP::EditedFileChangedCB(void* process, void* self)
{
    EditProcC* run = static_cast<EditProcC*>(process);
    SendWinP* p = Self(self);
    if (Alive(self) && (run->pid == p->editPid || run->pid == p->spellPid))
        p->EditedFileChanged(run->file.data);
}

void SendWinP::EditedFileChanged(const char* file)
{
    Trace(1, "File %s was modified", file);
    MappedFileC* mapped = MapFile(file);
    if (mapped) {
        ReloadEditedText(mapped->data);
        UnmapFile(mapped);
        return;
    }
    StringC text;
    if (text.ReadFile(file))
        ReloadEditedText(text);
    else
        window->PopupMessage((StringC("Could not read file: ") + file).data, XmDIALOG_ERROR);
}

// The icons of the text survive the clearing of the body and go back where
// their place-holders stand; those whose place-holder is gone are deleted.
// Icons kept only for Undo were never written out: they go with the Undo
// chain when the body is cleared, unreported.
void SendWinP::ReloadEditedText(const CharSpanC& text)
{
    body->Defer(true);
    body->SetTextType(enriched ? RichTextType::Enriched : RichTextType::Plain);
    std::vector<SendIconC*> icons;
    std::vector<long> numbers;
    RichGraphicListC& graphics = body->Graphics();
    for (unsigned i = 0; i < graphics.Size(); i++) {
        auto* icon = dynamic_cast<SendIconC*>(graphics[i]);
        if (icon && body->TextHoldsGraphic(icon)) {
            icon->goesWithRun = false;
            icons.push_back(icon);
            numbers.push_back(icon->Number());
        }
    }
    body->Clear();
    graphics.RemoveAll();
    PlaceholderMatchC match = MatchPlaceholders(text, numbers);
    for (const PlaceholderPieceC& piece : match.pieces) {
        if (!piece.placeholder) {
            body->AddString(piece.text);
            continue;
        }
        for (auto it = icons.begin(); it != icons.end(); ++it) {
            if ((*it)->Number() == piece.number) {
                (*it)->goesWithRun = true;
                body->priv->AddGraphic(*it);
                icons.erase(it);
                break;
            }
        }
    }
    body->Defer(false);
    for (long number : match.notFound)
        window->PopupMessage(GraphicNotFoundText(number).data, XmDIALOG_ERROR);
    DeleteMissingIcons(icons);
}

void SendWinP::DeleteMissingIcons(std::vector<SendIconC*>& icons)
{
    if (icons.empty())
        return;
    StringListC labels;
    labels.AllowDuplicates(true);
    for (SendIconC* icon : icons) {
        StringC label;
        if (icon->Part())
            icon->Part()->GetLabel(label);
        labels.Append(label);
    }
    window->PopupMessage(GraphicsMissingText(labels).data, XmDIALOG_ERROR);
    for (SendIconC* icon : icons)
        delete icon;
    icons.clear();
}

void SendWinP::EditCB(Widget, XtPointer self, XtPointer)
{
    SendWinP* p = Self(self);
    p->editPid = p->StartExternalEdit(SendPrefs().editCommand, EditDone);
    if (p->editPid < 0)
        p->editPid = 0;
}

void SendWinP::SpellCB(Widget, XtPointer self, XtPointer)
{
    SendWinP* p = Self(self);
    p->spellPid = p->StartExternalEdit(SendPrefs().spellCommand, SpellDone);
    if (p->spellPid < 0)
        p->spellPid = 0;
}
