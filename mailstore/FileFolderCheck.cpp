// The new-mail check of a single-file folder: what changed in the file
// since it was last seen, read as growth when the file shows every known
// message where it was read, else by reading the whole folder again.
#include "mailstore/FileFolderC.h"

#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "mailstore/CarriedMarksC.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/PopFetch.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool FileFolderC::ReadAgain(const StringC& lead, ChangesFor purpose)
{
    const bool saving = purpose == ChangesFor::Save;
    changedWhileAsleep = false;
    CarriedMarksC marks;
    marks.Take(*msgList, MsgStorage());
    unsigned found = 0;
    Rescan([&] { found = marks.GiveBack(*msgList); });
    readState.Look(name);
    if (lead.length > 0 && (saving || !StoreAppHost().Asleep())) {
        StringC text = lead + "\n" + marks.Told(found);
        if (saving)
            text += "\nNothing was saved: save the folder again to write your changes.";
        ReportMessage(text.data, WARNING_MESSAGE);
    }
    bool result = HasNewMsgs();
    if (result && !StoreAppHost().Exiting())
        UpdateIcon();
    return result;
}

FileFolderC::ChangesReadT FileFolderC::ReadChanges(ChangesFor purpose)
{
    bool asleep = purpose == ChangesFor::Check && StoreAppHost().Asleep();
    ChangesReadT changes;
    struct stat now;
    if (stat(name.data, &now) != 0) {
        if (asleep)
            changedWhileAsleep = true;
        else
            MissFile(errno);
        return changes;
    }
    Trace(2, "Folder is %lld bytes at time %lld", static_cast<long long>(now.st_size),
          static_cast<long long>(now.st_mtime));
    // A message found moved as it was to be used: the folder is read again
    // as soon as the application wakes, without a second warning where the
    // use was refused with one.
    if (reader.Moved()) {
        changedWhileAsleep = changedWhileAsleep || asleep;
        if (asleep)
            return changes;
        changes.readAgain = true;
        changes.newMessages = reader.Told() && purpose == ChangesFor::Check
                                  ? ReadAgain(StringC(), purpose)
                                  : ReadMovedAgain(purpose);
        return changes;
    }
    bool same = readState.Unchanged(now);
    // A change noted while asleep is read now when the caller must have
    // every message (a save).
    if (same && !(purpose == ChangesFor::Save && changedWhileAsleep)) {
        Trace(2, "No change.");
        return changes;
    }
    if (now.st_size < readState.SeenStatus().st_size) {
        if (asleep) {
            changedWhileAsleep = true;
            return changes;
        }
        changes.readAgain = true;
        changes.newMessages = ReadAgain("Mail folder " + name + " has shrunk from " +
                                            Number(readState.SeenStatus().st_size) + " bytes to " +
                                            Number(now.st_size) + " bytes.",
                                        purpose);
        return changes;
    }
    Trace(2, "Folder changed.");
    const struct stat& seen = readState.SeenStatus();
    Growth growth = readState.TakeOwnAppend(now)                             ? Growth::Own
                    : now.st_dev == seen.st_dev && now.st_ino == seen.st_ino ? Growth::InPlace
                                                                             : Growth::Replaced;
    readState.Seen(now);
    if (asleep) {
        changedWhileAsleep = true;
        changes.newMessages = true;
        return changes;
    }
    changedWhileAsleep = false;
    return ReadGrowth(growth, purpose);
}

// A file that vanished is made again, empty, and the list emptied; any
// other failure to state it is reported.
void FileFolderC::MissFile(int error)
{
    if (error != ENOENT) {
        StringC text = "Mail folder " + name + " could not be checked:\n" + SystemErrorText(error);
        ReportMessage(text.data, ERROR_MESSAGE);
        return;
    }
    if (readState.SeenStatus().st_size <= 0) {
        Trace(2, "Folder not present");
        return;
    }
    StringC text = "Mail folder " + name + " has disappeared.\n" +
                   "The last time we checked, it had a size of " +
                   Number(readState.SeenStatus().st_size) + " bytes.";
    ReportMessage(text.data, WARNING_MESSAGE);
    Lock(true);
    ClearMsgs();
    MakeFile(name);
    readState.Look(name);
    Lock(false);
}

FileFolderC::ChangesReadT FileFolderC::ReadGrowth(Growth growth, ChangesFor purpose)
{
    int before = NewMsgCount();
    ChangesReadT changes;
    if (RunScan(scanned, growth) == ScanResult::Moved) {
        changes.readAgain = true;
        ReadMovedAgain(purpose);
    }
    int d = NewMsgCount() - before;
    if (d > 0) {
        if (!StoreAppHost().Exiting())
            UpdateIcon();
        Trace(2, "%lld new message%s", static_cast<long long>(d), d > 1 ? "s" : "");
    }
    changes.newMessages = d > 0;
    return changes;
}

bool FileFolderC::NewMail()
{
    if (IsBusy())
        return false;
    Trace(2, "Checking for new mail in folder %s", name.data);
    if (changedWhileAsleep && !StoreAppHost().Asleep()) {
        Trace(2, "Incorporating changes made while asleep.");
        return ReadAgain(StringC(), ChangesFor::Check);
    }
    if (inBox && StoreSettings().UsingPop())
        FetchPopMail();
    // A read past the end makes a network file system fetch the file's
    // attributes afresh; nothing of the file changes.  A file that cannot
    // be opened is the status check's to report, once.
    int fd = regularFile ? OpenRegularFile(name.data, O_RDONLY) : -1;
    if (fd >= 0) {
        char byte;
        struct stat status;
        if (fstat(fd, &status) == 0 && pread(fd, &byte, 1, status.st_size) < 0)
            Trace(2, "Could not read past the end of %s", name.data);
        close(fd);
    }
    return ReadChanges(ChangesFor::Check).newMessages;
}
