// Saving a single-file folder: the kept messages, each checked where it
// was read, are written into a file that then replaces the folder file,
// and the list follows the file written.
#include "mailstore/FileFolderC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/RangeWriterC.h"
#include "foundation/Trace.h"
#include "mailstore/FileFolderMsgC.h"
#include "mailstore/MsgC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/SaveRunC.h"
#include "mailstore/SortMgrC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileFolderC::WriteKeptMsg(MsgC* message, RangeWriterC& out)
{
    FILE* stream = out.Stream();
    return stream && WriteMsg(message, stream);
}

// The stored bytes are copied from where they were read: they must still
// be that message's, its header block ending where it did and its body
// followed by the next message's separator line or the file's end.
FileFolderC::WriteResult FileFolderC::WriteKept(FILE* out, SaveRunC& run)
{
    ReadPassC pass(*this);
    // The bytes of a kept message mostly lie in the block its check just
    // read: copied from there, the file is read once.
    RangeWriterC writer(out, [this](int fd, off_t start, size_t length) {
        return folderStream && fd == fileno(folderStream)
                   ? recordBytes.Held(start, static_cast<long>(length))
                   : nullptr;
    });
    long written = 0;
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        if (written % 10 == 0)
            StoreAppHost().MainWindowMessage(
                (label + " - Writing messages: " + Number(written)).data);
        if (message->IsDeleted())
            continue;
        if (message->IsFileMsg())
            run.wroteFileMsg = true;
        FileFolderMsgC* own = FileFolderMsgC::Of(message);
        if (own && !reader.Stands(*own, PositionedReaderC::Reach::WithBody))
            return WriteResult::Moved;
        // The lines read again for the copy go again: a save must not
        // bring every header block of the folder back into memory.
        bool dropped = message->HeadersDropped();
        if (!WriteKeptMsg(message, writer))
            return WriteResult::Failed;
        if (dropped)
            message->LetHeadersGo();
        ++written;
    }
    StoreAppHost().MainWindowMessage((label + " - Writing messages: " + Number(written)).data);
    return writer.Flush() ? WriteResult::Written : WriteResult::Failed;
}

// How often a save is made again when its file changed meanwhile.
static const int saveAttempts = 3;

bool FileFolderC::ReplaceWithKept(SaveRunC& run)
{
    BusyC busy(*this);
    StoreAppHost().MainWindowMessage((label + " - Checking space ...").data);
    unsigned long long bytesNeeded = 0;
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        if (message->IsDeleted())
            continue;
        if (message->IsNew() && StoreSettings().MarkNewAsUnread())
            message->ClearStatus(MSG_NEW, StatusStore::Skip);
        bytesNeeded += static_cast<unsigned long long>(message->SavedSize());
    }
    Trace(1, "need %lld bytes for folder", static_cast<long long>(bytesNeeded));
    Trace(1, "Writing messages");
    if (!OpenFile())
        return false;
    // The in-box keeps its file: a delivery agent that opened it and
    // waits for its lock must append to the file that is the in-box.
    ReplaceOptionsT options;
    options.targetAsRead = [this] { return readState.FileAsRead(name); };
    // A message moved is no failure of the write: the replacement is
    // refused, and the save reads the folder again.
    auto write = [&](FILE* out) { return WriteKept(out, run) == WriteResult::Written; };
    run.result = ReplaceFile(name, bytesNeeded, write, inBox, options);
    const ReplaceResultT& result = run.result;
    // The stream read the old file, or the old content of this one.  An old
    // file renamed over is let go on a thread of its own, as its last close
    // makes the kernel free all it held; the list meanwhile follows the new
    // one.
    int oldFile = result.replaced && !result.copiedBack && folderStream
                      ? fcntl(fileno(folderStream), F_DUPFD_CLOEXEC, 0)
                      : -1;
    CloseFile(true);
    if (oldFile >= 0)
        oldFileClose.Start(oldFile);
    return true;
}

void FileFolderC::ReportSaveFailure(const ReplaceResultT& result)
{
    StringC text;
    switch (result.stage) {
    case ReplaceStage::NoSpace:
        text = "There is not enough space in the folder directory or the temp directory to save: " +
               name + ".\nPlease free up some space before saving this folder.";
        break;
    case ReplaceStage::CreateSaveFile:
        text = "Could not create save file for folder: " + name + ".\n" +
               SystemErrorText(result.error);
        break;
    case ReplaceStage::Rename:
        text = "Could not rename folder: " + result.copyName + "\nto: " + result.target + ".\n" +
               SystemErrorText(result.error);
        break;
    case ReplaceStage::Changed:
        text = "Could not save folder: " + name + ".\nIts file was changed by another program " +
               "while it was saved.";
        break;
    case ReplaceStage::CopyBack:
        text = "Could not copy folder: " + result.copyName + "\nto: " + result.target + ".\n" +
               SystemErrorText(result.error);
        break;
    default:
        text = "Could not save folder: " + name + ".\n" + SystemErrorText(result.error);
        break;
    }
    if (result.copyName.length > 0)
        text += "\n\nChanges are in: " + result.copyName;
    ReportMessage(text.data, ERROR_MESSAGE);
}

// A kept message's sample is taken again from the file just written: a
// block written line by line may differ from the one read, and what a later
// check compares with is what this folder wrote.
void FileFolderC::RemoveDeleted()
{
    int number = 0;
    bool opened = OpenFile();
    ReadPassC pass(*this);
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        if (!message->IsDeleted()) {
            message->SetNumber(++number);
            message->UpdateOffsets();
            if (FileFolderMsgC* own = FileFolderMsgC::Of(message))
                own->TakeStartAgain();
            continue;
        }
        Trace(2, "   removing message: %lld", static_cast<long long>(message->Number()));
        ForgetPartialPiece(message);
        DiscardMsg(message);
        msgList->Replace(static_cast<MsgC*>(nullptr), i);
    }
    if (opened)
        CloseFile();
    msgList->RemoveNulls();
    deletedItems->RemoveAll();
}

// Under the lock, every message that arrived since the last check joins the
// list (without the POP fetch), so the new file drops none of them.  Should
// the file still change before it is replaced (a program that writes it
// without the lock), what it gained is read and the save made again.  A
// change the folder cannot follow makes it read the file again and save
// nothing.
bool FileFolderC::SaveKept(SaveRunC& run)
{
    for (int attempt = 1;; ++attempt) {
        ChangesReadT changes;
        do {
            changes = ReadChanges(ChangesFor::Save);
            if (changes.readAgain)
                return false;
        } while (changes.newMessages);
        if (!scanned || readState.Incomplete()) {
            StringC text = "Could not save folder: " + name +
                           ".\nIts file could not be read to its end.";
            ReportMessage(text.data, ERROR_MESSAGE);
            return false;
        }
        run = SaveRunC();
        if (!ReplaceWithKept(run))
            return false;
        if (run.result.stage != ReplaceStage::Changed || attempt == saveAttempts)
            break;
        Trace(1, "Folder %s changed while it was saved; saving again", name.data);
    }
    if (run.result.replaced)
        return true;
    if (reader.Moved()) {
        ReadAgain("Could not save folder: " + name + ".\nA message of its file no longer " +
                      "begins where it was read; the file was left as it was.",
                  ChangesFor::Save);
    } else {
        ReportSaveFailure(run.result);
        // A copy back that failed part-way left the folder file changed:
        // what the list knows of it is read again from the file.
        if (run.result.stage == ReplaceStage::CopyBack) {
            Rescan();
            readState.Look(name);
        }
    }
    return false;
}

// The list follows the file just saved: the deleted messages go, the others
// take their new places.
void FileFolderC::FollowSavedFile(const SaveRunC& run, bool showing)
{
    const ReplaceResultT& result = run.result;
    readState.ReadWhole(name);
    const struct timespec& changed = readState.SeenStatus().st_mtim;
    struct timespec times[2] = {changed, changed};
    utimensat(AT_FDCWD, result.target.data, times, 0);
    if (run.wroteFileMsg) {
        if (showing)
            MsgListHost().DeferMsgBoxRefresh(false);
        oldFileClose.Wait();
        Rescan();
        readState.Look(name);
        return;
    }
    if (showing) {
        MsgListHost().DeleteMsgs(*deletedItems);
        deletedItems->RemoveAll();
    }
    RemoveDeleted();
    if (showing) {
        SortMgrC* sorter = SortMgr();
        if (sorter && sorter->threaded)
            MsgListHost().SortMsgBox();
        MsgListHost().DeferMsgBoxRefresh(false);
    }
    // The old file's space is back before the index is written.
    oldFileClose.Wait();
    SetChanged(false);
    CreateIndex();
    UpdateIcon();
}

bool FileFolderC::Save()
{
    if (!writable || !opened || IsBusy())
        return false;
    Trace(1, "Saving folder: %s", name.data);
    bool showing = active && !StoreAppHost().Exiting();
    if (showing)
        MsgListHost().DeferMsgBoxRefresh(true);
    // Never rewrite the in-box without holding its locks.
    bool locked = Lock(true);
    if (!locked) {
        StringC text = "Folder \"" + name + "\" cannot be locked and was not saved.\n" +
                       LockErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
    }
    if (locked && !scanned)
        Scan();
    SaveRunC run;
    if (!locked || !SaveKept(run)) {
        if (showing)
            MsgListHost().DeferMsgBoxRefresh(false);
        if (locked)
            Lock(false);
        return false;
    }
    if (!run.result.ok) {
        StringC text = "Folder " + name + " was saved, but its directory could not be synced.\n" +
                       SystemErrorText(run.result.error);
        ReportMessage(text.data, WARNING_MESSAGE);
    }
    FollowSavedFile(run, showing);
    Lock(false);
    Trace(1, "Folder save complete");
    return true;
}
