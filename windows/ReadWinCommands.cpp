// What the reading window's File menu items do with its message.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/FileMsgC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderListC.h"
#include "mailstore/MsgC.h"
#include "windows/ReadWinP.h"

#include "content/MsgPartC.h"
#include "content/Sun2Mime.h"
#include "content/UniqueId.h"
#include "foundation/ShellQuote.h"
#include "foundation/TempFile.h"
#include "proc/ForkIt.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/ReadPrefC.h"
#include "windows/FileCmdProcC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary file made and closed, for a command or converter to fill;
// empty when it could not be made, which has been reported.
StringC NewTempFile(const char* prefix, ReadWinC* window)
{
    StringC name;
    int fd = MakeTempFile(name, prefix);
    if (fd < 0) {
        StringC text("Could not create temporary file: ");
        text += strerror(errno);
        window->PopupMessage(text.data, XmDIALOG_ERROR);
        return StringC();
    }
    // Only the name is wanted. The empty file stays on disk, so the caller has to unlink it or
    // hand it on to something that will.
    close(fd);
    return name;
}

}  // namespace

// A nested window steps through the parts of its owner's message, and there every step but Next
// goes backward. A top-level window asks the host for the next message and offers itself for it;
// when pinned it passes null, so its own message stays.
void ReadWinP::Step(MsgStep step)
{
    if (!window->IsTopLevel()) {
        bool forward = step == MsgStep::Next;
        window->Owner()->Contents()->ShowNestedNeighbour(window, forward);
        return;
    }
    MsgC* message = window->Msg();
    MsgC* next = message ? ReadHost().StepMsg(message, step) : nullptr;
    if (next)
        ReadHost().DisplayMessage(next, window->IsPinned() ? nullptr : window);
}

// Runs in the owner's contents, whose icons stand for the parts. The same nested window is handed
// from one icon to another, so the old icon must let go of it before the new one takes it. Without
// a neighbour in that direction, nothing changes.
void ReadWinP::ShowNestedNeighbour(ReadWinC* nested, bool forward)
{
    ReadIconC* next = NestedNeighbour(nested, forward);
    if (!next)
        return;
    for (ReadIconC* icon : Icons()) {
        if (icon->nestedWin != nested)
            continue;
        icon->nestedWin = nullptr;
        icon->StopAnimation();
        icon->Deselect();
    }
    next->nestedWin = nested;
    next->Select();
    // The cast gives null when the part holds no message of this class, and the nested window is
    // then emptied.
    nested->SetMessage(dynamic_cast<MsgC*>(next->part->EmbeddedMsg()));
}

void ReadWinP::SaveToFolder(const char* name)
{
    MsgC* message = window->Msg();
    if (!message || !name || !*name)
        return;
    // A nested window shows a part of its owner's message, not a message of its own to delete, so
    // the preference counts only for a top-level window.
    bool deleteAfter = window->IsTopLevel() && GeneralPrefs().deleteAfterSave;
    ReadHost().SaveMsgToFolder(message, name, deleteAfter);
}

void ReadWinP::SaveToSelected()
{
    MsgC* message = window->Msg();
    if (!message)
        return;
    FolderListC folders;
    ReadHost().SelectedFolders(folders);
    bool deleteAfter = window->IsTopLevel() && GeneralPrefs().deleteAfterSave;
    // Deletion waits for the last folder, since each save needs the message. With three folders, i
    // = 0 and 1 pass false and only i = 2 passes deleteAfter. With none selected, nothing is saved
    // and nothing deleted.
    for (unsigned i = 0; i < folders.Size(); ++i)
        ReadHost().SaveMsg(message, folders[i], deleteAfter && i + 1 == folders.Size());
}

void ReadWinP::DeleteMsg()
{
    MsgC* message = window->Msg();
    if (!message)
        return;
    // A pinned window is never chosen for another message, so the pin comes off while the host
    // deletes this one. The state is read first and set again afterwards, because CloseViewers
    // clears the pin as well.
    bool pinned = window->IsPinned();
    window->ClearPushPin();
    ReadHost().DeleteMsg(message);
    if (pinned)
        window->SetPushPin();
}

void ReadWinP::DeleteAndClose()
{
    // Read before Hide, whose callback sets the window's message to null; afterwards Msg() would
    // have nothing to delete.
    MsgC* message = window->Msg();
    window->Hide();
    if (message)
        ReadHost().DeleteMsg(message);
}

// Puts a file in the place of the window's message: all of it, from offset 0 to its size, becomes
// a new message with the old one's number and folder. ConvertSun and EditDoneCB both end here. If
// the file cannot be examined, the old message stays.
void ReadWinP::ShowReplacement(const char* file)
{
    MsgC* old = window->Msg();
    struct stat info;
    if (!old || stat(file, &info) != 0)
        return;
    FolderC* folder = old->Folder();
    auto* replacement = new FileMsgC(file, 0, static_cast<long>(info.st_size), MsgFile::Remove, folder);
    replacement->SetNumber(old->Number());
    // Giving up the edit, the window is already on its way to another
    // message.
    if (!givingUpEdit)
        ReadHost().DisplayMessage(replacement, window);
    // Replacing comes after displaying: as the window moves on, CloseViewers still works on the
    // old message and asks for its folder. A message without a folder has no list to be replaced
    // in.
    if (folder)
        folder->ReplaceMsg(old, replacement);
}

// The converter reads a file: an IMAP message is copied into one first.
void ReadWinP::ConvertSun()
{
    MsgC* message = window->Msg();
    if (!message)
        return;
    window->BusyCursor(true);
    StringC output = NewTempFile("mime.", window);
    StringC boundary;
    MakeBoundary(boundary);
    // Starts as a failure, so that any step missed before the converter runs, such as a temporary
    // file that could not be made, leads to the clean-up at the end.
    int status = 1;
    if (output.length && message->IsImapMsg()) {
        StringC copy = NewTempFile("imap.", window);
        if (copy.length && message->AppendToFile(copy.data, true, true, false, false, false))
            status = sun2mime(copy.data, 0, 0, output.data, boundary.data);
        // The copy served only as the converter's input and goes whether or not the conversion
        // worked.
        if (copy.length)
            unlink(copy.data);
    } else if (output.length) {
        MsgPartC* root = message->RootPart();
        // The length runs from the start of the headers to the end of the body. With headers at
        // 1000, the body at 1400 and 600 body bytes, it is 1400 + 600 - 1000 = 1000.
        long length = message->BodyOffset() + message->BodyBytes() - message->HeaderOffset();
        status = sun2mime(root->messageFile.data, message->HeaderOffset(), length, output.data,
                          boundary.data);
    }
    // On success the output file lives on as the new message's file, so it is removed only after a
    // failure.
    if (status == 0)
        ShowReplacement(output.data);
    else if (output.length)
        unlink(output.data);
    window->BusyCursor(false);
}

// The body goes into a file of its own, whose name the command gets as one
// quoted word wherever "%s" stands; the file goes with the command.
void ReadWinP::RunFileCommand(const StringC& commandText, const char* prefix)
{
    MsgC* message = window->Msg();
    if (!message)
        return;
    window->BusyCursor(true);
    // Until the command has started, this method owns the record and must delete it on each way
    // out. Once there is a process id, AddProcess takes it, and the FileCmdDone callback is given
    // it when the command ends.
    auto* record = new FileCmdProcC(this);
    record->file = NewTempFile(prefix, window);
    bool ready = record->file.length && message->AppendBodyToFile(record->file.data, false, false);
    // Tried only once the body is in the file, so a command never starts on a missing or partly
    // written one. A false result means the name could not be put into the command, which is then
    // not run.
    if (ready && !ReplaceQuoted(commandText, CharSpanC("%s"), record->file, record->command)) {
        window->PopupMessage("The temporary file name cannot be given to the command.",
                             XmDIALOG_ERROR);
        ready = false;
    }
    if (!ready) {
        delete record;
        window->BusyCursor(false);
        return;
    }
    CallbackEntryC done(FileCmdProcC::FileCmdDone, record);
    int pid = ForkIt(record->command.data, &done);
    if (pid > 0) {
        record->pid = pid;
        AddProcess(record);
    } else {
        window->PopupMessage(ForkItReport(record->command.data, pid, pid).data, XmDIALOG_ERROR);
        delete record;
    }
    window->BusyCursor(false);
}

namespace {

// The contents pointer is the ReadWinP that EditMessage gave to EditPart along with this callback.
void EditDoneCB(const char* savedFile, void* contents)
{
    auto* self = static_cast<ReadWinP*>(contents);
    self->window->BusyCursor(true);
    self->ShowReplacement(savedFile);
    self->window->BusyCursor(false);
}

}  // namespace

// The message is edited in this window's own part-edit composition window,
// as raw text unless its part tree is shown.
void ReadWinP::EditMessage()
{
    MsgC* message = window->Msg();
    if (!message)
        return;
    window->BusyCursor(true);
    if (!partEditWin)
        partEditWin.reset(new SendWinC("sendWin", window->Shell(), SendKind::PartEdit));
    // Taken before Show, which makes it true in any case. If an edit is already open its window
    // only comes forward; calling EditPart again would put the message in place of the text being
    // worked on.
    bool editing = partEditWin->IsShown();
    partEditWin->Show();
    if (!editing) {
        partEditWin->SetWrap(XmToggleButtonGetState(optWrapTB));
        // The source view edits raw text whatever the message holds. In other views a MIME message
        // is edited as parts, and so is a non-MIME one whose body is, say, uuencoded; a plain
        // non-MIME message is raw.
        bool raw = viewType == READ_VIEW_SOURCE ||
                   (!message->IsMime() && !MakesPartTree(message->Body()));
        partEditWin->EditPart(message, raw, EditDoneCB, this);
    }
    window->BusyCursor(false);
}
