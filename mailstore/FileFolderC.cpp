#include "mailstore/FileFolderC.h"

#include "foundation/CountedStream.h"
#include "foundation/Trace.h"
#include "content/HeaderC.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/RangeWriterC.h"
#include "foundation/FileUtils.h"
#include "mailstore/CarriedMarksC.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/IndexRecordC.h"
#include "mailstore/IndexStampC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/PopFetch.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"
#include "mailstore/MsgC.h"
#include "mailstore/ReplaceFile.h"
#include "mailstore/SortMgrC.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

static StringC Number(long long n)
{
    return StringC(std::to_string(n).c_str());
}

FileFolderC::FileFolderC(const char* folderName, int folderType, bool create)
    : FolderC(folderName, folderType, create), inboxLock(name)
{
    // A new account has no spool file until its first mail: the in-box is
    // empty until then, and the new-mail check watches for the file.
    struct stat status;
    if (inBox && !create && stat(name.data, &status) != 0 && errno == ENOENT) {
        writable = true;
        opened = true;
        return;
    }
    if (!StatStorage(status, create, "folder", MakeFile))
        return;
    readState.Seen(status);
    if (!S_ISREG(status.st_mode)) {
        if (name.Compare(StringC("/dev/null")) != 0) {
            StringC text = name + " is not a folder.";
            ReportMessage(text.data, ERROR_MESSAGE);
            return;
        }
        // An empty folder that nothing may replace, and with no index
        // file beside the device.
        regularFile = false;
        writable = false;
        index.SetFile("");
        opened = true;
        return;
    }
    if (access(name.data, R_OK) != 0) {
        StringC text = "Folder \"" + name + "\" cannot be read.\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        return;
    }
    writable = access(name.data, W_OK) == 0;
    if (!writable) {
        StringC text = "Folder \"" + name + "\" is not writable and will be opened read-only";
        ReportMessage(text.data, WARNING_MESSAGE);
    } else if (Lock(true)) {
        Lock(false);
    } else {
        StringC text = "Folder \"" + name + "\" cannot be locked and will be opened read-only.\n" +
                       LockErrorText(errno);
        ReportMessage(text.data, WARNING_MESSAGE);
        writable = false;
    }
    MendFromLeftoverCopies();
    opened = true;
}

void FileFolderC::CheckFirstLine(bool (*fits)(const MimeLineReaderC& in), const char* refusal)
{
    if (!opened || readState.SeenStatus().st_size <= 0 || !OpenFile())
        return;
    MimeLineReaderC in(Stream());
    bool fitting = in.Next() > 0 && fits(in);
    CloseFile();
    if (!fitting) {
        StringC text = name + refusal;
        ReportMessage(text.data, ERROR_MESSAGE);
        opened = false;
    }
}

FileFolderC::~FileFolderC()
{
    CloseFile(true);
    if (removeStorage && name.length > 0)
        unlink(name.data);
}

// ---- The folder stream.

bool FileFolderC::OpenFile()
{
    ++fileOpenCount;
    if (folderStream)
        return true;
    Trace(2, "Opening folder file %s", name.data);
    // Never creating or truncating: a file that vanished is noticed by the
    // next new-mail check, which makes it again.  Only "/dev/null" may be a
    // device; anything else put in the file's place is refused unread.
    int flags = writable ? O_RDWR : O_RDONLY;
    int fd = regularFile ? OpenRegularFile(name.data, flags) : open(name.data, flags | O_CLOEXEC);
    folderStream = fd >= 0 ? fdopen(fd, writable ? "r+" : "r") : nullptr;
    // A scan goes through the file front to back, moving back a little for
    // each message's header block and body: a buffer that holds several
    // messages serves those moves without reading the file again.  It is
    // made once per folder and never cleared: a sort that reads one header
    // block of each message opens the stream once per message.
    if (folderStream) {
        if (!streamBuffer)
            streamBuffer.reset(new char[streamBufferSize]);
        setvbuf(folderStream, streamBuffer.get(), _IOFBF, streamBufferSize);
    }
    if (!folderStream) {
        int error = errno;
        if (fd >= 0)
            close(fd);
        StringC text = "Could not open file: " + name + "\n" + SystemErrorText(error);
        ReportMessage(text.data, ERROR_MESSAGE);
        fileOpenCount = 0;
        return false;
    }
    return true;
}

void FileFolderC::CloseFile(bool force)
{
    CloseCounted(folderStream, fileOpenCount, force, "Closing folder file ", name);
}

// A failed open was shown already; the count still pairs with the close.
void FileFolderC::KeepStorageOpen(bool keep)
{
    if (keep)
        OpenFile();
    else
        CloseFile();
}

// ---- Locking.

bool FileFolderC::Lock(bool lock)
{
    if (!inBox || !writable)
        return true;
    return inboxLock.Lock(lock);
}

bool FileFolderC::CreateLockFile(const StringC& lockFile)
{
    return inboxLock.CreateLockFile(lockFile);
}

// ---- Checking the file against what was read.

bool FileFolderC::IndexCountsFit(MsgC* message, long bytes, long)
{
    if (!OpenFile())
        return true;
    FILE* fp = Stream();
    // A scan takes the file's size once, not once per message.
    off_t size = scanFileSize;
    struct stat status;
    if (size < 0)
        size = fstat(fileno(fp), &status) == 0 ? status.st_size : -1;
    off_t end = message->BodyOffset() + bytes;
    bool fits = bytes >= 0 && size >= 0 && end <= size;
    // Through the scan's reader, whose block likely holds the place.
    if (fits && scanReader) {
        fits = BodyEndsAt(*scanReader, end, size, bytes);
    } else if (fits) {
        MimeLineReaderC in(fp);
        fits = BodyEndsAt(in, end, size, bytes);
    }
    CloseFile();
    return fits;
}

// The file must be the one last seen, and read to its end since: the
// records then describe all of it.
bool FileFolderC::StampStorage(IndexStampC& stamp)
{
    struct stat now;
    if (!scanned || readState.Incomplete() || changedWhileAsleep || !regularFile ||
        stat(name.data, &now) != 0 || !readState.Unchanged(now))
        return false;
    int fd = OpenRegularFile(name.data, O_RDONLY);
    bool taken = fd >= 0 && stamp.Take(fd, now);
    if (fd >= 0)
        close(fd);
    return taken;
}

StampFit FileFolderC::FitsStamp(const IndexStampC& stamp)
{
    return folderStream ? stamp.Fit(fileno(folderStream)) : StampFit::Stale;
}

MsgC* FileFolderC::MsgFromRecord(const IndexRecordC& record, int number, RecordCheck check)
{
    if ((record.status & MSG_PARTIAL) ||
        (check == RecordCheck::Storage && !RecordStartsMessage(record)))
        return nullptr;
    return MsgOfRecord(record, number);
}

// A file that only grew may have been rewritten in its middle all the same
// (a status line added to one message, as much cut from another; two
// messages of one size and separator line swapped): what lies before the
// recorded header block must be the message's separator line, and the
// block's first bytes must have the recorded sample.
bool FileFolderC::RecordStartsMessage(const IndexRecordC& record)
{
    return BeginsAt(record.read.separator, record.headerOffset, record.headerBytes,
                    record.headerSample, true);
}

bool FileFolderC::BeginsAt(const CharSpanC& separator, long headerOffset, long headerBytes,
                           uint64_t sample, bool readAhead)
{
    const long window = separator.length + 64;
    const long from = headerOffset > window ? headerOffset - window : 0;
    const long before = headerOffset - from;
    if (!folderStream)
        return false;
    const char* at = recordBytes.At(fileno(folderStream), from,
                                    before + IndexRecordC::SampleLength(headerBytes), readAhead);
    return at && SeparatorEnds(CharSpanC(at, static_cast<unsigned>(before)), from == 0, separator) &&
           IndexRecordC::HeaderSample(at + before, headerBytes) == sample;
}

const char* FileFolderC::FileBytes(long from, long length, std::string& own)
{
    if (!folderStream || length < 0)
        return nullptr;
    int fd = fileno(folderStream);
    if (readPass)
        return recordBytes.At(fd, from, length);
    own.resize(static_cast<size_t>(length));
    return pread(fd, &own[0], own.size(), from) == length ? own.data() : nullptr;
}

FileFolderC::ReadPassC::ReadPassC(FileFolderC& folder) : folder(folder)
{
    folder.recordBytes.Forget();
    folder.readPass = true;
}

FileFolderC::ReadPassC::~ReadPassC()
{
    folder.readPass = false;
    folder.recordBytes.Forget();
}

// A check alone reads only the bytes it compares; a save's, between the
// reads of its copies, reads ahead with them.
bool FileFolderC::StartsAsRead(MsgC* message)
{
    if (message->StorageType() != MsgStorage())
        return true;
    CharSpanC separator;
    uint64_t sample;
    return message->StartAsRead(separator, sample) &&
           BeginsAt(separator, message->HeaderOffset(), message->HeaderBytes(), sample, readPass);
}

// The empty line that ended the block when it was read stands just before
// the body.
bool FileFolderC::BlockEndsAsRead(MsgC* message)
{
    long bodyOffset = message->BodyOffset();
    if (bodyOffset != message->HeaderOffset() + message->HeaderBytes() + 1)
        return true;
    char end[2];
    size_t want = message->HeaderBytes() > 0 ? 2 : 1;
    return pread(fileno(Stream()), end, want, bodyOffset - static_cast<long>(want)) ==
               static_cast<ssize_t>(want) &&
           end[0] == '\n' && end[want - 1] == '\n';
}

bool FileFolderC::BodyEndsAsRead(MsgC* message)
{
    struct stat status;
    if (fstat(fileno(Stream()), &status) != 0)
        return false;
    MimeLineReaderC in(Stream());
    long bytes = message->BodyBytes();
    return BodyEndsAt(in, message->BodyOffset() + bytes, status.st_size, bytes);
}

bool FileFolderC::ListedAsRead(MsgC* last, bool bodyMayGoOn)
{
    bool listed = true;
    for (unsigned i = 0; listed && i < msgList->Size(); ++i)
        listed = StartsAsRead((*msgList)[i]);
    recordBytes.Forget();
    return listed && BlockEndsAsRead(last) && (bodyMayGoOn || BodyEndsAsRead(last));
}

// ---- Scanning and new mail.

bool FileFolderC::Scan()
{
    return RunScan(false);
}

bool FileFolderC::ScanNew()
{
    return RunScan(true);
}

bool FileFolderC::RunScan(bool onlyNew)
{
    if (!opened)
        return false;
    NewScanT state = NewScanT::Read;
    bool ok = true;
    {
        BusyC busy(*this);
        Lock(true);
        addedDuringScan = false;
        if (onlyNew) {
            state = ScanNewMessages();
            ok = state == NewScanT::Read;
        } else {
            ok = ScanFile();
        }
        Lock(false);
    }
    // What an append wrote while the scan ran is read now that it is over:
    // the scan may have stopped short of it.
    while (ok && addedDuringScan && !IsBusy()) {
        BusyC busy(*this);
        addedDuringScan = false;
        Lock(true);
        state = ScanNewMessages();
        ok = state == NewScanT::Read;
        Lock(false);
    }
    if (state == NewScanT::Moved) {
        // A known message is not where it was: the file was rewritten by
        // another program.
        ReadAgain("Mail folder " + name + " appears to be different than I think it should be.\n" +
                  "I will now re-read it.");
        return scanned;
    }
    return ok;
}

void FileFolderC::SkipFraming(MimeLineReaderC&)
{
}

static long long Seconds(time_t since)
{
    return static_cast<long long>(std::time(nullptr) - since);
}

// Reads the messages that begin at or after from.  Each body is skipped
// by its known counts (from the index) or scanned to where the next
// message begins; lines between a message's end and the next message's
// start are passed over.
void FileFolderC::ReadMessages(long from, bool matchIndex, bool showNew)
{
    FILE* fp = Stream();
    bool progress = StoreAppHost().MainWindowShown() && StoreAppHost().MainWindowMapped();
    bool indexOpened = matchIndex && BeginIndexMatch();
    MsgC* firstNew = nullptr;
    MsgC* lastNew = nullptr;
    if (showNew && active)
        MsgListHost().DeferMsgBoxRefresh(true);
    auto showProgress = [&]() {
        if (progress)
            StoreAppHost().MainWindowMessage(
                (label + " - Scanning messages: " + Number(msgList->Size())).data);
    };
    std::optional<MimeLineReaderC> in;
    struct stat status;
    scanFileSize = fstat(fileno(fp), &status) == 0 ? status.st_size : -1;
    bool ok = fseeko(fp, from, SEEK_SET) == 0;
    if (ok) {
        in.emplace(fp);
        scanReader = &*in;
    }
    while (ok && in->Next() > 0) {
        MsgC* message = MsgStartingAt(*in, static_cast<int>(msgList->Size()) + 1);
        if (!message)
            continue;
        showProgress();
        long consumed = in->Position();
        msgList->AppendNew(message);
        if (indexOpened)
            MatchIndexEntry(message);
        if (showNew && active) {
            ShowAddedMsg(message);
            if (message->Item()) {
                if (!firstNew)
                    firstNew = message;
                lastNew = message;
            }
        }
        if (message->IsPartial())
            HoldPartial(message);
        ok = ReadPastBody(message, *in, consumed);
    }
    showProgress();
    EndRead(fp, ok ? &*in : nullptr);
    if (matchIndex)
        EndIndexMatch(indexOpened);
    JoinCompletedPartials();
    if (showNew && active) {
        if (lastNew && StoreSettings().ScrollToNew()) {
            MsgListHost().ScrollToMsgItem(lastNew->Item());
            MsgListHost().ScrollToMsgItem(firstNew->Item());
        }
        MsgListHost().DeferMsgBoxRefresh(false);
    }
}

// The header block and the body are read through the scan's own reader,
// front to back: no seek per message.
bool FileFolderC::ReadPastBody(MsgC* message, MimeLineReaderC& in, long consumed)
{
    message->MeasureBody(&in);
    long next = message->BodyOffset() + message->BodyBytes();
    message->LetHeadersGo();
    if (!in.Seek(next > consumed ? next : consumed))
        return false;
    SkipFraming(in);
    return true;
}

// A read error is no end of the file: until a scan reads to the end, the
// list lacks what lies behind it, and no save may drop that.
void FileFolderC::EndRead(FILE* fp, const MimeLineReaderC* in)
{
    scanFileSize = -1;
    scanReader = nullptr;
    if (in && !std::ferror(fp)) {
        readState.ReadTo(fileno(fp), in->Position());
        return;
    }
    readState.ReadFailed();
    StringC text = "Could not read file: \"" + name + "\".\n" +
                   SystemErrorText(errno ? errno : EIO);
    ReportMessage(text.data, ERROR_MESSAGE);
}

bool FileFolderC::ScanFile()
{
    time_t started = std::time(nullptr);
    StringC trace = StringC(ClassName()) + "(" + StringC(BaseName(name)) + ")::Scan";
    Trace(1, "Entering %s", trace.data);
    // An in-box without its file is empty until its first mail arrives.
    bool absent = inBox && access(name.data, F_OK) != 0 && errno == ENOENT;
    if (!absent && !OpenFile())
        return false;
    if (msgList->Size() > 0)
        ClearMsgs();
    if (!absent) {
        // Records proven to fit the file spare reading its header blocks:
        // only what follows the last of them is read.
        long from = 0;
        bool recorded = ReadIndexRecords(from);
        recordBytes.Forget();
        if (!recorded && msgList->Size() > 0)
            ClearMsgs();
        ReadMessages(recorded ? from : 0, !recorded, false);
        CloseFile();
    }
    scanned = true;
    // Now that the list holds the whole file, the index's stamp can say so.
    if (!absent)
        UpdateIndex();
    SetChanged(false);
    UpdateIcon();
    StoreAppHost().MainWindowMessage(" ");
    Trace(1, "Leaving %s after %lld seconds", trace.data, Seconds(started));
    return true;
}

FileFolderC::NewScanT FileFolderC::ScanNewMessages()
{
    time_t started = std::time(nullptr);
    StringC trace = StringC(ClassName()) + "(" + StringC(BaseName(name)) + ")::ScanNew";
    Trace(1, "Entering %s", trace.data);
    if (!OpenFile())
        return NewScanT::Unreadable;
    MsgC* last = nullptr;
    for (unsigned i = msgList->Size(); i > 0 && !last; --i) {
        if ((*msgList)[i - 1]->StorageType() == MsgStorage())
            last = (*msgList)[i - 1];
    }
    long from = 0;
    if (last) {
        from = last->BodyOffset() + last->BodyBytes();
        // A body that ran to where the file was last read to may have gone
        // on since (a delivery still writing it): measured again, it keeps
        // every byte, and a save cannot cut what followed.
        bool bodyMayGoOn = readState.BodyMayGoOn(from);
        // Growth alone leaves every known message where it was; a file
        // rewritten in place by another program and grown does not.
        if (!ownGrowth && !ListedAsRead(last, bodyMayGoOn)) {
            CloseFile();
            return NewScanT::Moved;
        }
        if (bodyMayGoOn) {
            last->ForgetBodyCounts();
            last->MeasureBody();
            last->LetHeadersGo();
            if (last->BodyOffset() + last->BodyBytes() != from) {
                from = last->BodyOffset() + last->BodyBytes();
                RewriteIndexEntry(last);
            }
        }
    }
    ReadMessages(from, false, true);
    CloseFile();
    scanned = true;
    UpdateIndex();
    Trace(1, "Leaving %s after %lld seconds", trace.data, Seconds(started));
    return NewScanT::Read;
}

bool FileFolderC::ReadAgain(const StringC& lead)
{
    changedWhileAsleep = false;
    CarriedMarksC marks;
    marks.Take(*msgList, MsgStorage());
    unsigned found = 0;
    Rescan([&] { found = marks.GiveBack(*msgList); });
    readState.Look(name);
    if (saving)
        readAgainWhileSaving = true;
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

bool FileFolderC::ReadChanges(bool evenAsleep)
{
    bool asleep = !evenAsleep && StoreAppHost().Asleep();
    struct stat now;
    if (stat(name.data, &now) != 0) {
        if (asleep)
            changedWhileAsleep = true;
        else
            MissFile(errno);
        return false;
    }
    Trace(2, "Folder is %lld bytes at time %lld", static_cast<long long>(now.st_size),
          static_cast<long long>(now.st_mtime));
    bool same = readState.Unchanged(now);
    // A change noted while asleep is read now when the caller must have
    // every message (a save).
    if (same && !(evenAsleep && changedWhileAsleep)) {
        Trace(2, "No change.");
        return false;
    }
    if (now.st_size < readState.SeenStatus().st_size) {
        if (asleep) {
            changedWhileAsleep = true;
            return false;
        }
        return ReadAgain("Mail folder " + name + " has shrunk from " +
                         Number(readState.SeenStatus().st_size) + " bytes to " + Number(now.st_size) +
                         " bytes.");
    }
    Trace(2, "Folder changed.");
    readState.Seen(now);
    if (asleep) {
        changedWhileAsleep = true;
        return true;
    }
    changedWhileAsleep = false;
    return ReadGrowth(now);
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

bool FileFolderC::ReadGrowth(const struct stat& now)
{
    int before = NewMsgCount();
    ownGrowth = readState.TakeOwnAppend(now);
    if (scanned)
        ScanNew();
    else
        Scan();
    ownGrowth = false;
    int d = NewMsgCount() - before;
    if (d > 0) {
        if (!StoreAppHost().Exiting())
            UpdateIcon();
        Trace(2, "%lld new message%s", static_cast<long long>(d), d > 1 ? "s" : "");
    }
    return d > 0;
}

bool FileFolderC::NewMail()
{
    if (IsBusy())
        return false;
    Trace(2, "Checking for new mail in folder %s", name.data);
    if (changedWhileAsleep && !StoreAppHost().Asleep()) {
        Trace(2, "Incorporating changes made while asleep.");
        return ReadAgain();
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
    return ReadChanges(false);
}

// ---- Appending.

bool FileFolderC::AddMsg(MsgC* message)
{
    return Append(message, nullptr, nullptr);
}

bool FileFolderC::AddFile(HeaderC* headers, const char* bodyFile)
{
    return Append(nullptr, headers, bodyFile);
}

// Writes through a stream of its own, never the folder stream, which a
// scan in progress may be reading; what was written is read into the list
// once no scan runs.  A failed write is cut off again, so no half message
// stays in the file.
bool FileFolderC::Append(MsgC* message, HeaderC* headers, const char* bodyFile)
{
    if (!writable || !regularFile) {
        errno = regularFile ? EACCES : NotRegularFileError;
        return false;
    }
    auto fail = [this](int error) {
        StringC text = "Could not save message to folder: " + name + ".\n" + LockErrorText(error);
        ReportMessage(text.data, ERROR_MESSAGE);
        errno = error;
        return false;
    };
    // Every append takes the locks the delivery agents and other mail
    // programs take, not only the in-box's: one of them may be rewriting
    // the file.
    if (!inboxLock.Lock(true))
        return fail(errno);
    ReadStateC::BeforeAppendC before = readState.BeforeAppend(name);
    int fd = OpenRegularFile(name.data, O_RDWR | O_APPEND | O_CREAT, FolderPrefs().folderFileMode);
    off_t oldSize = fd >= 0 ? lseek(fd, 0, SEEK_END) : -1;
    FILE* out = oldSize >= 0 ? fdopen(fd, "a+") : nullptr;
    if (!out) {
        int error = errno;
        if (fd >= 0)
            close(fd);
        inboxLock.Lock(false);
        return fail(error);
    }
    errno = 0;
    bool ok = true;
    // A last line without its newline would swallow the next separator.
    char last = '\n';
    if (oldSize > 0 && pread(fd, &last, 1, oldSize - 1) == 1 && last != '\n')
        ok = std::fputc('\n', out) != EOF;
    ok = ok && (message ? WriteMsg(message, out) : WriteFileMsg(headers, bodyFile, out));
    ok = std::fflush(out) == 0 && ok;
    ok = ok && fsync(fd) == 0;
    int error = errno ? errno : EIO;
    if (!ok && ftruncate(fd, oldSize) != 0)
        Trace(1, "Could not cut the failed message off %s", name.data);
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        inboxLock.Lock(false);
        return fail(error);
    }
    readState.Appended(before, name);
    if (IsBusy())
        addedDuringScan = true;
    else if (scanned)
        ReadChanges(false);
    UpdateIcon();
    inboxLock.Lock(false);
    return true;
}

// ---- Saving.

bool FileFolderC::WriteKeptMsg(MsgC* message, RangeWriterC& out)
{
    FILE* stream = out.Stream();
    return stream && WriteMsg(message, stream);
}

bool FileFolderC::WriteKept(FILE* out, bool& wroteFileMsg)
{
    ReadPassC pass(*this);
    RangeWriterC writer(out);
    long written = 0;
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        if (written % 10 == 0)
            StoreAppHost().MainWindowMessage(
                (label + " - Writing messages: " + Number(written)).data);
        if (message->IsDeleted())
            continue;
        if (message->IsFileMsg())
            wroteFileMsg = true;
        // The stored bytes are copied from where they were read: they must
        // still be that message's.
        if (!StartsAsRead(message)) {
            keptMsgMoved = true;
            errno = ESTALE;
            return false;
        }
        // The lines read again for the copy go again: a save must not
        // bring every header block of the folder back into memory.
        bool dropped = message->HeadersDropped();
        if (!WriteKeptMsg(message, writer))
            return false;
        if (dropped)
            message->LetHeadersGo();
        ++written;
    }
    StoreAppHost().MainWindowMessage((label + " - Writing messages: " + Number(written)).data);
    return writer.Flush();
}

// How often a save is made again when its file changed meanwhile.
static const int saveAttempts = 3;

bool FileFolderC::ReplaceWithKept(ReplaceResultT& result, bool& wroteFileMsg)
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
    result = ReplaceFile(
        name, bytesNeeded, [&](FILE* out) { return WriteKept(out, wroteFileMsg); }, inBox, options);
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
            message->TakeStartAgain();
            continue;
        }
        Trace(2, "   removing message: %lld", static_cast<long long>(message->Number()));
        ForgetPartialPiece(message);
        delete message;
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
bool FileFolderC::SaveKept(ReplaceResultT& result, bool& wroteFileMsg)
{
    struct SavingC {
        bool& on;
        ~SavingC() { on = false; }
    } during{saving};
    saving = true;
    readAgainWhileSaving = keptMsgMoved = false;
    for (int attempt = 1;; ++attempt) {
        while (ReadChanges(true)) {}
        if (readAgainWhileSaving)
            return false;
        if (!scanned || readState.Incomplete()) {
            StringC text = "Could not save folder: " + name +
                           ".\nIts file could not be read to its end.";
            ReportMessage(text.data, ERROR_MESSAGE);
            return false;
        }
        wroteFileMsg = false;
        if (!ReplaceWithKept(result, wroteFileMsg))
            return false;
        if (result.stage != ReplaceStage::Changed || attempt == saveAttempts)
            break;
        Trace(1, "Folder %s changed while it was saved; saving again", name.data);
    }
    if (result.replaced)
        return true;
    if (keptMsgMoved) {
        ReadAgain("Could not save folder: " + name + ".\nA message of its file no longer " +
                  "begins where it was read; the file was left as it was.");
    } else {
        ReportSaveFailure(result);
        // A copy back that failed part-way left the folder file changed:
        // what the list knows of it is read again from the file.
        if (result.stage == ReplaceStage::CopyBack) {
            Rescan();
            readState.Look(name);
        }
    }
    return false;
}

// The list follows the file just saved: the deleted messages go, the others
// take their new places.
void FileFolderC::FollowSavedFile(const ReplaceResultT& result, bool wroteFileMsg, bool showing)
{
    readState.ReadWhole(name);
    const struct timespec& changed = readState.SeenStatus().st_mtim;
    struct timespec times[2] = {changed, changed};
    utimensat(AT_FDCWD, result.target.data, times, 0);
    if (wroteFileMsg) {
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
    ReplaceResultT result;
    bool wroteFileMsg = false;
    if (!locked || !SaveKept(result, wroteFileMsg)) {
        if (showing)
            MsgListHost().DeferMsgBoxRefresh(false);
        if (locked)
            Lock(false);
        return false;
    }
    if (!result.ok) {
        StringC text = "Folder " + name + " was saved, but its directory could not be synced.\n" +
                       SystemErrorText(result.error);
        ReportMessage(text.data, WARNING_MESSAGE);
    }
    FollowSavedFile(result, wroteFileMsg, showing);
    Lock(false);
    Trace(1, "Folder save complete");
    return true;
}
