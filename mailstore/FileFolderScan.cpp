// Scanning a single-file folder: the whole file, or what follows the known
// messages once the file shows them as read, with the messages an append of
// the folder's own wrote meanwhile.
#include "mailstore/FileFolderC.h"

#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/Trace.h"
#include "mailstore/MsgC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/ScanRunC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <ctime>
#include <optional>
#include <unistd.h>

// Called from outside, a scan knows nothing of what changed the file: it
// checks every known message.
bool FileFolderC::Scan()
{
    return ScanEnded(RunScan(false, Growth::Replaced));
}

bool FileFolderC::ScanNew()
{
    return ScanEnded(RunScan(true, Growth::Replaced));
}

bool FileFolderC::ScanEnded(ScanResult result)
{
    if (result != ScanResult::Moved)
        return result == ScanResult::Read;
    ReadMovedAgain(ChangesFor::Check);
    return scanned;
}

FileFolderC::ScanResult FileFolderC::RunScan(bool onlyNew, Growth growth)
{
    if (!opened)
        return ScanResult::Unreadable;
    ScanRunC run(scanRun);
    ScanResult result = ScanResult::Read;
    {
        BusyC busy(*this);
        Lock(true);
        if (onlyNew)
            result = ScanNewMessages(run, growth);
        else if (!ScanFile(run))
            result = ScanResult::Unreadable;
        Lock(false);
    }
    // What an append wrote while the scan ran is read now that it is over:
    // the scan may have stopped short of it.
    while (result == ScanResult::Read && run.appended && !IsBusy()) {
        BusyC busy(*this);
        run.appended = false;
        Lock(true);
        result = ScanNewMessages(run, growth == Growth::Own ? Growth::Own : Growth::InPlace);
        Lock(false);
    }
    return result;
}

// A known message is not where it was: the file was rewritten by another
// program.
bool FileFolderC::ReadMovedAgain(ChangesFor purpose)
{
    return ReadAgain("Mail folder " + name +
                         " appears to be different than I think it should be.\n" +
                         "I will now re-read it.",
                     purpose);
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
void FileFolderC::ReadMessages(ScanRunC& run, long from, bool matchIndex, bool showNew)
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
    run.fileSize = fstat(fileno(fp), &status) == 0 ? status.st_size : -1;
    bool ok = fseeko(fp, from, SEEK_SET) == 0;
    if (ok) {
        in.emplace(fp);
        run.reader = &*in;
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
    run.fileSize = -1;
    run.reader = nullptr;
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
    if (in && !std::ferror(fp)) {
        readState.ReadTo(fileno(fp), in->Position());
        return;
    }
    readState.ReadFailed();
    StringC text = "Could not read file: \"" + name + "\".\n" +
                   SystemErrorText(errno ? errno : EIO);
    ReportMessage(text.data, ERROR_MESSAGE);
}

bool FileFolderC::ScanFile(ScanRunC& run)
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
    // Every message is read afresh: none stands moved.
    reader.ReadAfresh();
    if (!absent) {
        // Records proven to fit the file spare reading its header blocks:
        // only what follows the last of them is read.
        long from = 0;
        bool recorded = ReadIndexRecords(from);
        recordBytes.Forget();
        if (!recorded && msgList->Size() > 0)
            ClearMsgs();
        ReadMessages(run, recorded ? from : 0, !recorded, false);
        CloseFile();
    }
    MarkScanned();
    // Now that the list holds the whole file, the index's stamp can say so.
    if (!absent)
        UpdateIndex();
    SetChanged(false);
    UpdateIcon();
    StoreAppHost().MainWindowMessage(" ");
    Trace(1, "Leaving %s after %lld seconds", trace.data, Seconds(started));
    return true;
}

FileFolderC::ScanResult FileFolderC::ScanNewMessages(ScanRunC& run, Growth growth)
{
    time_t started = std::time(nullptr);
    StringC trace = StringC(ClassName()) + "(" + StringC(BaseName(name)) + ")::ScanNew";
    Trace(1, "Entering %s", trace.data);
    if (!OpenFile())
        return ScanResult::Unreadable;
    long from = 0;
    if (GrowthStart(growth, from) == ScanResult::Moved) {
        CloseFile();
        return ScanResult::Moved;
    }
    ReadMessages(run, from, false, true);
    CloseFile();
    MarkScanned();
    UpdateIndex();
    Trace(1, "Leaving %s after %lld seconds", trace.data, Seconds(started));
    return ScanResult::Read;
}

FileFolderC::ScanResult FileFolderC::GrowthStart(Growth growth, long& from)
{
    MsgC* last = nullptr;
    for (unsigned i = msgList->Size(); i > 0 && !last; --i) {
        if ((*msgList)[i - 1]->StorageType() == MsgStorage())
            last = (*msgList)[i - 1];
    }
    from = 0;
    if (!last)
        return ScanResult::Read;
    from = last->BodyOffset() + last->BodyBytes();
    // A body that ran to where the file was last read to may have gone on
    // since (a delivery still writing it): measured again, it keeps every
    // byte, and a save cannot cut what followed.
    bool bodyMayGoOn = readState.BodyMayGoOn(from);
    // Growth alone leaves every known message where it was; a file
    // rewritten in place by another program and grown does not.
    if (growth != Growth::Own && !ListedAsRead(last, bodyMayGoOn, growth))
        return ScanResult::Moved;
    if (bodyMayGoOn) {
        last->ForgetBodyCounts();
        last->MeasureBody();
        last->LetHeadersGo();
        if (last->BodyOffset() + last->BodyBytes() != from) {
            from = last->BodyOffset() + last->BodyBytes();
            RewriteIndexEntry(last);
        }
    }
    return ScanResult::Read;
}
