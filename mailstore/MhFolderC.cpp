#include "mailstore/MhFolderC.h"

#include "mailstore/CarriedMarksC.h"

#include "content/HeaderC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/FileUtils.h"
#include "foundation/Trace.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"
#include "mailstore/MhMsgC.h"
#include "mailstore/ReplaceFile.h"
#include "mailstore/SortMgrC.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unordered_set>
#include <unistd.h>

// A last-read time older than any directory's: the next read is a full one
// but not a first scan.
static const struct timespec readAgain = {0, 1};

static bool Newer(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

static bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The number a directory entry's name stands for: digits only, after at
// most one comma (negative then).  False for any other name.
static bool MsgNumberOf(const char* entry, int& number)
{
    bool deleted = entry[0] == ',';
    const char* digits = entry + (deleted ? 1 : 0);
    size_t length = std::strlen(digits);
    if (length == 0 || length > 9 || std::strspn(digits, "0123456789") != length)
        return false;
    // "007" would be opened as message 7's file, which it is not.
    if (length > 1 && digits[0] == '0')
        return false;
    number = std::atoi(digits);
    if (deleted)
        number = -number;
    return true;
}

MhFolderC::MhFolderC(const char* folderName, bool create) : FolderC(folderName, FOLDER_MH, create)
{
    if (!StatStorage(dirStatus, create, "MH folder", MakeDir))
        return;
    if (!S_ISDIR(dirStatus.st_mode)) {
        StringC text = name + " is not an MH-format mail folder (a directory).";
        ReportMessage(text.data, ERROR_MESSAGE);
        return;
    }
    writable = access(name.data, W_OK) == 0;
    if (!writable) {
        StringC text = "Folder \"" + name + "\" is not writable and will be opened read-only";
        ReportMessage(text.data, WARNING_MESSAGE);
    }
    opened = true;
}

MhFolderC::~MhFolderC()
{
    if (removeStorage)
        RemoveDir(name);
}

bool MhFolderC::ReadDirectory()
{
    if (stat(name.data, &dirStatus) == 0 && (lastDirRead.tv_sec || lastDirRead.tv_nsec) &&
        !Newer(dirStatus.st_mtim, lastDirRead))
        return true;
    msgNumbers.clear();
    Trace(1, "Reading directory");
    DIR* dir = opendir(name.data);
    if (!dir) {
        StringC text = "Cannot open directory: " + name + ".\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    // The directory's own descriptor, not the working directory: nothing
    // process-wide changes while reading.
    int dirFd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        int number;
        struct stat status;
        // Only regular files (or links to them) are messages: reading a
        // FIFO would block the scan, a device could be endless.
        if (MsgNumberOf(entry->d_name, number) && fstatat(dirFd, entry->d_name, &status, 0) == 0 &&
            S_ISREG(status.st_mode))
            msgNumbers.push_back(number);
    }
    closedir(dir);
    lastDirRead = dirStatus.st_mtim;
    Trace(1, "Sorting directory");
    std::sort(msgNumbers.begin(), msgNumbers.end());
    return true;
}

static StringC FileNameOf(const StringC& folder, int number)
{
    StringC file = folder;
    if (file.length == 0 || file.data[file.length - 1] != '/')
        file += "/";
    if (number < 0)
        file += ",";
    file += std::to_string(number < 0 ? -number : number).c_str();
    return file;
}

static int NumberOfFile(const StringC& file)
{
    StringC base;
    BaseName(file, base);
    int number = 0;
    return MsgNumberOf(base.data ? base.data : "", number) ? number : 0;
}

void MhFolderC::NextFileName(StringC& out)
{
    ReadDirectory();
    int m = msgNumbers.empty() ? 0 : std::max(0, msgNumbers.back());
    do {
        out = FileNameOf(name, ++m);
    } while (access(out.data, F_OK) == 0);
}

bool MhFolderC::AnyFileIn(MhMsgC::FileStateT state) const
{
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        if (static_cast<MhMsgC*>((*msgList)[i])->FileState() == state)
            return true;
    }
    return false;
}

bool MhFolderC::AnyFileChanged() const
{
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        if (static_cast<MhMsgC*>((*msgList)[i])->FileChanged())
            return true;
    }
    return false;
}

bool MhFolderC::Scan()
{
    bool ok;
    {
        BusyC busy(*this);
        addedDuringScan = false;
        ok = ScanDirectory();
    }
    // What an append wrote while the scan ran is read now that it is over.
    if (ok && addedDuringScan)
        ReadNewFiles();
    return ok;
}

void MhFolderC::ReadNewFiles()
{
    addedDuringScan = false;
    lastDirRead = readAgain;
    {
        BusyC busy(*this);
        ScanDirectory();
    }
    RecordDirStatus();
    if (addedDuringScan)
        ReadNewFiles();
}

// The progress line of a scan: the label and how many numbers are done.
static void ShowScanProgress(const StringC& label, size_t done)
{
    StringC text = label + " - Scanning messages: " + StringC(std::to_string(done).c_str());
    StoreAppHost().MainWindowMessage(text.data);
}

// Whether every held message is still the file it was read from; when
// not, why says what the user is told.  Files rewritten in place are read
// again.
bool MhFolderC::HeldFilesStand(StringC& why)
{
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        auto* message = static_cast<MhMsgC*>((*msgList)[i]);
        int number = NumberOfFile(message->FileName());
        if (!std::binary_search(msgNumbers.begin(), msgNumbers.end(), number)) {
            why = "Message " + message->FileName() + " has disappeared.\nThe folder will be re-read.";
            return false;
        }
        // Another message took the number (the folder was packed or
        // sorted): none of the old messages can be trusted to be where
        // they were.  A file rewritten in place is the same message.
        MhMsgC::FileStateT state = message->FileState();
        if (state == MhMsgC::FileStateT::Replaced) {
            why = "Message " + message->FileName() +
                  " was replaced by another message.\nThe folder will be re-read.";
            return false;
        }
        if (state == MhMsgC::FileStateT::Rewritten)
            message->ReadFileAgain();
    }
    return true;
}

bool MhFolderC::ScanDirectory()
{
    time_t started = std::time(nullptr);
    StringC baseName;
    BaseName(name, baseName);
    Trace(1, "Entering MhFolderC(%s)::Scan", baseName.data);
    bool firstScan = !lastDirRead.tv_sec && !lastDirRead.tv_nsec;
    bool progress = firstScan && StoreAppHost().MainWindowShown() &&
                    StoreAppHost().MainWindowMapped();
    struct timespec before = lastDirRead;
    if (!ReadDirectory())
        return false;
    bool readAnew = firstScan || !SameTime(before, lastDirRead);
    if (msgList->Size() == 0 || readAnew) {
        Trace(1, "Directory changed since last read");
        bool showing = !firstScan && active;
        if (showing)
            MsgListHost().DeferMsgBoxRefresh(true);
        // The marks the user gave stay with the messages read again.
        CarriedMarksC marks;
        StringC why;
        bool reread = !HeldFilesStand(why);
        if (reread) {
            marks.Take(*msgList, MH_MSG);
            ClearMsgs();
        }
        Trace(1, "Checking for new messages");
        // A first scan (or one after the list was discarded) matches the
        // index file line by line, in file order.
        bool matching = msgList->Size() == 0;
        bool indexOpened = matching && BeginIndexMatch();
        VItemC* firstNewRow = nullptr;
        VItemC* lastNewRow = nullptr;
        // The numbers already held, hashed: a search of the list for each
        // file would make a large folder quadratic.
        std::unordered_set<int> held;
        for (unsigned i = 0; i < msgList->Size(); ++i)
            held.insert((*msgList)[i]->Number());
        for (size_t i = 0; i < msgNumbers.size(); ++i) {
            if (progress)
                ShowScanProgress(label, i);
            int number = msgNumbers[i];
            if (!held.insert(number).second)
                continue;
            Trace(2, "Found new message: %lld", static_cast<long long>(number));
            auto* message = new MhMsgC(this, FileNameOf(name, number).data, number, false);
            msgList->AppendNew(message);
            if (indexOpened)
                MatchIndexEntry(message);
            if (showing) {
                ShowAddedMsg(message);
                if (message->Item()) {
                    if (!firstNewRow)
                        firstNewRow = message->Item();
                    lastNewRow = message->Item();
                }
            }
            if (message->IsPartial())
                HoldPartial(message);
        }
        if (matching)
            EndIndexMatch(indexOpened);
        if (reread) {
            StringC text = why + "\n" + marks.Told(marks.GiveBack(*msgList));
            ReportMessage(text.data, WARNING_MESSAGE);
        }
        JoinCompletedPartials();
        if (progress)
            ShowScanProgress(label, msgNumbers.size());
        if (showing) {
            // The last new row comes into view, then the first, so that as
            // many of them as fit are seen.
            if (firstNewRow) {
                MsgListHost().ScrollToMsgItem(lastNewRow);
                MsgListHost().ScrollToMsgItem(firstNewRow);
            }
            MsgListHost().DeferMsgBoxRefresh(false);
        }
    }
    MarkScanned();
    SetChanged(false);
    UpdateIndex();
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        if (message->Number() < 0 && !message->IsDeleted())
            message->SetDeleted();
    }
    UpdateIcon();
    StoreAppHost().MainWindowMessage(" ");
    Trace(1, "Leaving MhFolderC(%s)::Scan after %lld seconds", baseName.data,
          static_cast<long long>(std::time(nullptr) - started));
    return true;
}

void MhFolderC::RecordDirStatus()
{
    stat(name.data, &dirStatus);
}

bool MhFolderC::NewMail()
{
    if (IsBusy())
        return false;
    Trace(2, "Checking for new mail in folder %s", name.data);
    if (changedWhileAsleep && !StoreAppHost().Asleep()) {
        // Read afresh, but through the index file: the statuses kept only
        // there (pieces of a joined set marked deleted among them) stay.
        // Marks not saved yet stay with their messages.
        changedWhileAsleep = false;
        CarriedMarksC marks;
        marks.Take(*msgList, MH_MSG);
        ClearMsgs();
        lastDirRead = {0, 0};
        Scan();
        marks.GiveBack(*msgList);
        if (active)
            CreateMsgItems();
        bool result = HasNewMsgs();
        if (result && !StoreAppHost().Exiting())
            UpdateIcon();
        return result;
    }
    struct stat now;
    if (stat(name.data, &now) != 0) {
        int error = errno;
        if (StoreAppHost().Asleep()) {
            changedWhileAsleep = true;
            return false;
        }
        if (error == ENOENT) {
            if (dirStatus.st_size > 0) {
                StringC text = "Mail folder " + name + " has disappeared.\n" +
                               "The last time we checked, it had a size of " +
                               StringC(std::to_string(dirStatus.st_size).c_str()) + " bytes.";
                ReportMessage(text.data, WARNING_MESSAGE);
                ClearMsgs();
                MakeDir(name);
                RecordDirStatus();
            }
            return false;
        }
        StringC text = "Mail folder " + name + " could not be checked:\n" + SystemErrorText(error);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    if (SameTime(now.st_mtim, dirStatus.st_mtim) && !AnyFileChanged())
        return false;
    Trace(2, "Directory changed.");
    dirStatus = now;
    if (StoreAppHost().Asleep()) {
        changedWhileAsleep = true;
        return true;
    }
    // A message file rewritten in place leaves the directory's time as it
    // was: force the directory to be read again.
    lastDirRead = readAgain;
    int before = NewMsgCount();
    Scan();
    int d = NewMsgCount() - before;
    if (d >= 1) {
        if (!StoreAppHost().Exiting())
            UpdateIcon();
        Trace(2, "%lld new message%s", static_cast<long long>(d), d > 1 ? "s" : "");
    }
    return d >= 1;
}

bool MhFolderC::CreateMsgFile(StringC& fileName, FILE*& out)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        NextFileName(fileName);
        int fd = open(fileName.data, O_WRONLY | O_CREAT | O_EXCL, FolderPrefs().folderFileMode);
        if (fd >= 0) {
            out = fdopen(fd, "w");
            if (out)
                return true;
            close(fd);
            unlink(fileName.data);
        } else if (errno == EEXIST) {
            // Another program took the number meanwhile: try the next one.
            lastDirRead = readAgain;
            continue;
        }
        break;
    }
    StringC text = "Could not create file: " + fileName + "\n" + SystemErrorText(errno);
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

bool MhFolderC::AddMsg(MsgC* message)
{
    bool indexCurrent = IndexIsCurrent();
    StringC fileName;
    FILE* out = nullptr;
    if (!CreateMsgFile(fileName, out))
        return false;
    bool ok = message->Write(out, MsgHeaders::All, StatusLine::Add, BlankAfter::Omit,
                             FromLines::Copy);
    ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        unlink(fileName.data);
        return false;
    }
    if (indexCurrent)
        AppendIndexEntry(message->Status(), message->BodyBytes(), message->BodyLines(),
                         message->Id());
    if (IsBusy()) {
        addedDuringScan = true;
    } else if (scanned) {
        NewMail();
    } else {
        int number = NumberOfFile(fileName);
        msgNumbers.insert(std::upper_bound(msgNumbers.begin(), msgNumbers.end(), number), number);
        RecordDirStatus();
        UpdateIcon();
    }
    return true;
}

bool MhFolderC::AddFile(HeaderC* headers, const char* bodyFile)
{
    StringC fileName;
    FILE* out = nullptr;
    if (!CreateMsgFile(fileName, out))
        return false;
    StringListC lines;
    for (HeaderC* header = headers; header; header = header->next)
        lines.Add(header->raw + "\n");
    bool ok = AppendLines(lines, nullptr, FinalNewline::Add, out) &&
              CopyFile(bodyFile, nullptr, FinalNewline::Omit, FromLines::Copy, nullptr, out);
    ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        unlink(fileName.data);
        return false;
    }
    if (IsBusy()) {
        addedDuringScan = true;
    } else if (scanned) {
        NewMail();
    } else {
        RecordDirStatus();
        UpdateIcon();
    }
    return true;
}

bool MhFolderC::IndexCountsFit(MsgC* message, long bytes, long)
{
    auto* mhMsg = static_cast<MhMsgC*>(message);
    return !mhMsg->FileChanged() && mhMsg->FileSize() == message->BodyOffset() + bytes;
}

bool MhFolderC::SaveMsgFile(MsgC* message)
{
    auto* mhMsg = static_cast<MhMsgC*>(message);
    // The counts must be those of the file as it is now.
    if (!mhMsg->CheckFile())
        return false;
    StringC fileName = mhMsg->FileName();
    ReplaceResultT result = ReplaceFile(
        fileName, static_cast<unsigned long long>(message->SavedSize()), [message](FILE* out) {
            return message->Write(out, MsgHeaders::All, StatusLine::Add, BlankAfter::Omit,
                                  FromLines::Copy);
        });
    if (!result.replaced) {
        StringC base;
        BaseName(fileName, base);
        StringC text = "Could not save message: " + base + " in folder: " + name + ".\n" +
                       SystemErrorText(result.error);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    // Read again from the new file: the header block and the offsets moved.
    mhMsg->ReadFileAgain();
    message->ClearStatus(MSG_CHANGED, StatusStore::Skip);
    return true;
}

bool MhFolderC::Save()
{
    if (!writable)
        return false;
    {
        BusyC busy(*this);
        SaveFiles();
    }
    // Mail another program added while the files were written is read now.
    ReadNewFiles();
    SetChanged(false);
    UpdateIcon();
    Trace(1, "Folder save complete");
    return true;
}

void MhFolderC::SaveFiles()
{
    Trace(1, "Saving folder: %s", name.data);
    bool showing = active && !StoreAppHost().Exiting();
    if (showing)
        MsgListHost().DeferMsgBoxRefresh(true);
    // When another message took a message's number, the folder is read
    // afresh first: a status the user gave one message must not rewrite or
    // remove another.  Files rewritten in place are read again one by one.
    if (!scanned || AnyFileIn(MhMsgC::FileStateT::Replaced)) {
        lastDirRead = readAgain;
        ScanDirectory();
    }
    int kept = 0;
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        if (kept % 10 == 0)
            StoreAppHost().MainWindowMessage(
                ("Saving " + label + " - " + StringC(std::to_string(kept).c_str()) + " messages")
                    .data);
        if (message->IsDeleted())
            continue;
        // No longer new is kept in the index file: no reason to write the
        // message's file.
        if (message->IsNew() && StoreSettings().MarkNewAsUnread()) {
            bool changed = message->IsChanged();
            message->ClearStatus(MSG_NEW, StatusStore::Skip);
            if (!changed)
                message->ClearStatus(MSG_CHANGED, StatusStore::Skip);
        }
        bool saved = true;
        if (message->IsChanged()) {
            Trace(1, "   updating file: %s", static_cast<MhMsgC*>(message)->FileName().data);
            saved = SaveMsgFile(message);
        }
        if (saved)
            ++kept;
    }
    StoreAppHost().MainWindowMessage(
        ("Saving " + label + " - " + StringC(std::to_string(kept).c_str()) + " messages").data);
    if (showing) {
        MsgListHost().DeleteMsgs(*deletedItems);
        deletedItems->RemoveAll();
    }
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        auto* message = static_cast<MhMsgC*>((*msgList)[i]);
        if (!message->IsDeleted())
            continue;
        Trace(2, "   removing message: %lld", static_cast<long long>(message->Number()));
        // A piece of an unfinished message/partial set leaves its set.
        ForgetPartialPiece(message);
        // A file that another message took the place of meanwhile stays.
        if (message->FileState() != MhMsgC::FileStateT::Replaced)
            message->SetFile(message->FileName().data, true);
        DiscardMsg(message);
        msgList->Replace(static_cast<MsgC*>(nullptr), i);
    }
    msgList->RemoveNulls();
    deletedItems->RemoveAll();
    if (showing) {
        SortMgrC* sorter = SortMgr();
        if (sorter && sorter->threaded)
            MsgListHost().SortMsgBox();
        MsgListHost().DeferMsgBoxRefresh(false);
    }
    CreateIndex();
}
