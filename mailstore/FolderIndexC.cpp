#include "mailstore/FolderIndexC.h"

#include "foundation/CountedStream.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/IndexBlockRewriteC.h"
#include "mailstore/IndexEntry.h"
#include "mailstore/IndexLine.h"
#include "mailstore/IndexRecordC.h"
#include "mailstore/IndexStampC.h"
#include "mailstore/IndexedFolderC.h"
#include "mailstore/RecordedMessages.h"
#include "mailstore/FolderBasicsC.h"
#include "content/MsgListC.h"
#include "mailstore/MsgC.h"
#include "mailstore/StoreSettingsC.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

FolderIndexC::FolderIndexC(IndexedFolderC& owner) : folder(owner)
{
}

FolderIndexC::~FolderIndexC()
{
    Close(true);
}

// The in-box's index lies where the spool directory allows: in QRVIDX when
// set (as for every folder), beside the spool file when that directory is
// writable, else in the home directory (the usual case with a /var/mail
// that only the delivery agent writes).
void FolderIndexC::ChooseFile()
{
    const StringC& name = folder.StorageName();
    StringC path = name;
    struct stat linkStatus;
    if (lstat(name.data ? name.data : "", &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
        path = ResolvePath(name);
        Trace(1, "Folder is a link to: %s", path.data);
    }
    StringC base;
    BaseName(path, base);
    StringC dir(DirName(path));
    StringC indexDir = StoreSettings().IndexDirectory();
    Trace(1, "Dir  name is \"%s\"", dir.data);
    Trace(1, "Base name is \"%s\"", base.data);

    StringC oldToc = dir + "/." + base + "-toc";
    if (access(oldToc.data, F_OK) == 0) {
        Trace(1, "Removing old toc file \"%s\"", oldToc.data);
        unlink(oldToc.data);
    }

    if (indexDir.length > 0) {
        dir = indexDir;
    } else if (folder.IsInBox() && access(dir.length > 0 ? dir.data : "/", W_OK) != 0 &&
               StoreSettings().HomeDirectory().length > 0) {
        dir = StoreSettings().HomeDirectory();
        static bool told = false;
        if (!told) {
            told = true;
            std::fprintf(stderr, "The in-box index file is kept in %s/.%s-idx\n", dir.data,
                         base.data);
        }
    }
    file = dir + "/." + base + "-idx";
    Trace(1, "Index file name is \"%s\"", file.data);
    stat(file.data, &fileStatus);
}

bool FolderIndexC::Open()
{
    ++openCount;
    if (stream)
        return true;
    Trace(2, "Opening index file %s", file.data);
    stream = file.length > 0 ? OpenRegularStream(file.data, folder.IsWritable() ? "r+" : "r")
                             : nullptr;
    if (!stream) {
        int err = file.length > 0 ? errno : ENOENT;
        openCount = 0;
        if (err != ENOENT) {
            StringC text = "Could not open index file: " + file + "\n" + SystemErrorText(err);
            ReportMessage(text.data, ERROR_MESSAGE);
        }
        return false;
    }
    return true;
}

bool FolderIndexC::Close(bool force)
{
    if (!stream)
        return true;
    // A write buffered and refused later leaves the stream's error flag.
    bool sound = std::ferror(stream) == 0;
    bool closed = CloseCounted(stream, openCount, force, "Closing index file ", file);
    if (wroteSinceOpen)
        Wrote(sound && closed);
    if (stream)
        return true;
    appendEnd = -1;
    int error = writeError;
    writeError = 0;
    wroteSinceOpen = false;
    if (error == 0)
        return true;
    DropHalfWritten(error);
    return false;
}

bool FolderIndexC::Wrote(bool ok)
{
    wroteSinceOpen = true;
    if (!ok && writeError == 0)
        writeError = errno ? errno : EIO;
    return ok;
}

void FolderIndexC::DropHalfWritten(int error)
{
    Discard();
    MsgListC& messages = folder.Messages();
    for (unsigned i = 0; i < messages.Size(); ++i)
        DropEntry(messages[i]);
    if (failureReported)
        return;
    failureReported = true;
    StringC text = "Could not write index file \"" + file + "\".\n" + SystemErrorText(error) +
                   "\nThe file was removed; it is made again from the folder later.";
    ReportMessage(text.data, ERROR_MESSAGE);
}

void FolderIndexC::RefreshStatus()
{
    if (openCount == 0 && file.length > 0)
        stat(file.data, &fileStatus);
}

long FolderIndexC::Append(const std::string& line, uint32_t status)
{
    if (!Open())
        return -1;
    // Right after an append the stream stands at the end: a seek to the
    // end would flush and look up the file's size for every line.
    long offset = EndOffset();
    if (offset >= 0) {
        Wrote(std::fwrite(line.data(), 1, line.size(), stream) == line.size());
        appendEnd = offset + static_cast<long>(line.size());
        stampStale = true;
    }
    if (!Close())
        offset = -1;
    RefreshStatus();
    if (offset >= 0)
        summary.Add(status);
    return offset;
}

long FolderIndexC::AppendEntry(uint32_t status, long bytes, long lines, const StringC& id)
{
    std::string line;
    FormatIndexLine(line, status, bytes, lines, id);
    return Append(line, status);
}

long FolderIndexC::AppendMessage(MsgC* message)
{
    static std::string line;
    line.clear();
    uint32_t status = FormatIndexEntry(message, folder.KeepsIndexRecords(), line);
    return Append(line, status);
}

// Where the last append left the stream it stands at the end; else it is
// put there.  -1 when it cannot be.
long FolderIndexC::EndOffset()
{
    long offset = std::ftell(stream);
    if (offset < 0 || offset != appendEnd)
        offset = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    return offset;
}

// The entries are put together in a buffer and written a megabyte at a
// time, their offsets counted along: a save writes one per message.
void FolderIndexC::AppendMessages(bool onlyWithout)
{
    if (!Open())
        return;
    long offset = EndOffset();
    MsgListC& messages = folder.Messages();
    static constexpr size_t writeAt = 1 << 20;
    std::string batch;
    auto write = [&]() {
        Wrote(std::fwrite(batch.data(), 1, batch.size(), stream) == batch.size());
        offset += static_cast<long>(batch.size());
        batch.clear();
    };
    bool appended = false;
    uint32_t statuses = 0;
    unsigned first = 0;
    if (onlyWithout && entriesShape == folder.ListReshapes())
        first = std::min(entriesBelow, messages.Size());
    for (unsigned i = first; i < messages.Size(); ++i) {
        MsgC* message = messages[i];
        if (onlyWithout && message->IndexOffset() >= 0)
            continue;
        if (offset < 0) {
            DropEntry(message);
            continue;
        }
        size_t start = batch.size();
        statuses |= FormatIndexEntry(message, folder.KeepsIndexRecords(), batch) &
                    ~static_cast<uint32_t>(MSG_VIEWED);
        message->SetIndexOffset(offset + static_cast<long>(start));
        appended = true;
        if (batch.size() >= writeAt)
            write();
    }
    if (!batch.empty())
        write();
    if (appended) {
        appendEnd = offset;
        stampStale = true;
        summary.Added(statuses);
    }
    // A write that fails yet drops every entry as the stream closes.
    if (offset >= 0) {
        entriesBelow = messages.Size();
        entriesShape = folder.ListReshapes();
    }
    Close();
    RefreshStatus();
}

void FolderIndexC::DropEntry(MsgC* message)
{
    message->SetIndexOffset(-1);
    entriesBelow = 0;
}

bool FolderIndexC::RewriteEntry(MsgC* message)
{
    if (message->IsImap())
        return true;
    if (rewriteHolds > 0 && message->Number() > 0) {
        auto bit = static_cast<size_t>(message->Number() - 1);
        if (heldRewrites.size() <= bit)
            heldRewrites.resize(std::max<size_t>(bit + 1, folder.Messages().Size()));
        heldRewrites[bit] = true;
        return true;
    }
    if (!WriteEntry(message))
        return false;
    RefreshStatus();
    summary.Forget();
    return true;
}

bool FolderIndexC::WriteEntry(MsgC* message)
{
    if (!Open())
        return false;
    // A file opened afresh may have been written by another run.
    if (openCount == 1)
        ReadForm();
    if (message->IndexOffset() < firstEntry ||
        std::fseek(stream, message->IndexOffset(), SEEK_SET) != 0) {
        Close();
        return false;
    }
    std::string bytes;
    if (ReadsRecords()) {
        CharSpanC stored;
        bool read = ReadIndexLine(stream, stored);
        bytes = IndexEntryAgain(message, true, read ? &stored : nullptr);
        std::fseek(stream, message->IndexOffset(), SEEK_SET);
    } else {
        bytes = IndexEntryAgain(message, false, nullptr);
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    written = Wrote(std::fflush(stream) == 0 && written);
    return Close() && written;
}

void FolderIndexC::HoldRewrites(bool hold)
{
    if (hold) {
        ++rewriteHolds;
        return;
    }
    if (rewriteHolds > 0 && --rewriteHolds == 0)
        WriteHeldRewrites();
}

// The held entries in list order (the file's), a block of the file at a
// time (IndexBlockRewriteC).  An entry that does not end within the block
// read from its start, or whose new bytes would not cover its old line as
// RewriteEntry's do, goes out alone as RewriteEntry writes it.  Entries
// are held by message number: one renumbered meanwhile has its entry
// written as it stands, which is never wrong either.
void FolderIndexC::WriteHeldRewrites()
{
    std::vector<bool> held;
    held.swap(heldRewrites);
    if (held.empty() || !Open())
        return;
    if (openCount == 1)
        ReadForm();
    std::fflush(stream);
    IndexBlockRewriteC blocks(fileno(stream));
    auto writeBack = [&]() {
        if (blocks.Dirty())
            Wrote(blocks.WriteBack());
    };
    auto alone = [&](MsgC* message) {
        writeBack();
        blocks.Forget();
        // The stream's buffer knows nothing of the blocks written.
        std::fflush(stream);
        WriteEntry(message);
    };
    MsgListC& messages = folder.Messages();
    for (unsigned i = 0; i < messages.Size(); ++i) {
        MsgC* message = messages[i];
        auto bit = static_cast<size_t>(message->Number() - 1);
        long offset = message->IndexOffset();
        if (message->Number() <= 0 || bit >= held.size() || !held[bit] || offset < firstEntry)
            continue;
        if (!blocks.HoldsLineAt(offset)) {
            writeBack();
            blocks.ReadFrom(offset);
        }
        CharSpanC stored;
        if (!blocks.LineAt(offset, stored)) {
            alone(message);
            continue;
        }
        std::string bytes = IndexEntryAgain(message, ReadsRecords(), &stored);
        size_t covered = ReadsRecords() ? stored.length : stored.length + 1;
        if (ReadsRecords() ? bytes.size() > covered : bytes.size() != covered) {
            alone(message);
            continue;
        }
        blocks.Put(offset, bytes);
    }
    writeBack();
    std::fflush(stream);
    Close();
    RefreshStatus();
    summary.Forget();
}

// The stamp goes first as one that proves nothing and is made good once
// every record is written: a file cut short by a crash is never trusted.
void FolderIndexC::Create()
{
    folder.Lock(true);
    Close(true);
    Trace(1, "Creating index file %s", file.data);
    stream = file.length > 0 ? OpenRegularStream(file.data, "w") : nullptr;
    if (!stream) {
        if (!failureReported) {
            failureReported = true;
            StringC text = "Could not create index file \"" + file + "\".\n" +
                           SystemErrorText(errno);
            ReportMessage(text.data, ERROR_MESSAGE);
        }
        form = Form::Empty;
        folder.Lock(false);
        return;
    }
    staleRecords = false;
    // Every record is written as its message stands.
    std::vector<bool>().swap(heldRewrites);
    openCount = 1;
    summary.Restart();
    form = Form::Lines;
    firstEntry = 0;
    if (folder.KeepsIndexRecords()) {
        std::string line;
        IndexStampC().Format(line);
        Wrote(std::fwrite(line.data(), 1, line.size(), stream) == line.size());
        form = Form::Records;
        firstEntry = appendEnd = static_cast<long>(line.size());
    }
    folder.KeepStorageOpen(true);
    AppendMessages(false);
    folder.KeepStorageOpen(false);
    if (Close() && WriteStamp())
        failureReported = false;
    chmod(file.data, FolderBasics().folderFileMode);
    stat(file.data, &fileStatus);
    folder.Lock(false);
}

void FolderIndexC::ReadForm()
{
    std::rewind(stream);
    CharSpanC line;
    form = Form::Empty;
    firstEntry = 0;
    if (ReadIndexLine(stream, line)) {
        form = IndexStampC::IsStampLine(line) ? Form::Records : Form::Lines;
        if (form == Form::Records)
            firstEntry = std::ftell(stream);
    }
    std::fseek(stream, firstEntry, SEEK_SET);
}

bool FolderIndexC::ReadEntry(MsgC* message)
{
    return message->ReadIndexEntry(stream, ReadsRecords(), &staleRecords);
}

// A stamp that proves nothing is written again at the next update, when
// the folder may know its file whole.
bool FolderIndexC::WriteStamp()
{
    stampStale = false;
    if (!folder.KeepsIndexRecords() || !folder.IsWritable() || !Open())
        return true;
    if (openCount == 1)
        ReadForm();
    if (ReadsRecords()) {
        IndexStampC stamp;
        if (!folder.StampStorage(stamp)) {
            stamp.Clear();
            stampStale = true;
        }
        std::string line;
        stamp.Format(line);
        bool written = std::fseek(stream, 0, SEEK_SET) == 0 &&
                       std::fwrite(line.data(), 1, line.size(), stream) == line.size();
        Wrote(std::fflush(stream) == 0 && written);
    }
    bool kept = Close();
    RefreshStatus();
    return kept;
}

void FolderIndexC::Sync()
{
    if (!folder.IsWritable()) {
        Read();
        return;
    }
    if (access(file.data ? file.data : "", W_OK) != 0) {
        Create();
        return;
    }
    folder.Lock(true);
    Trace(2, "Updating index file \"%s\"", file.data);
    if (Open()) {
        ReadForm();
        // Lines of the first form give their statuses; the file is then
        // written anew as records.
        bool convert = folder.KeepsIndexRecords() && !ReadsRecords();
        bool atEnd = std::feof(stream) != 0;
        bool recreated = false;
        MsgListC& messages = folder.Messages();
        for (unsigned i = 0; i < messages.Size(); ++i) {
            MsgC* message = messages[i];
            if (!atEnd) {
                message->SetIndexOffset(std::ftell(stream));
                if (ReadEntry(message))
                    continue;
                if (!std::feof(stream) || convert) {
                    DropEntry(message);
                    Close();
                    Create();
                    recreated = true;
                    break;
                }
                atEnd = true;
            }
            message->SetIndexOffset(AppendMessage(message));
        }
        if (!recreated && (convert || staleRecords)) {
            Close();
            Create();
        } else if (!recreated) {
            Close();
            if (stampStale)
                WriteStamp();
        }
    }
    folder.Lock(false);
}

void FolderIndexC::Update()
{
    if (folder.IsRemote() || !folder.IsWritable())
        return;
    if (access(file.data ? file.data : "", W_OK) != 0) {
        Create();
        return;
    }
    folder.Lock(true);
    Trace(1, "Updating index file \"%s\"", file.data);
    if (Open()) {
        ReadForm();
        if (folder.KeepsIndexRecords() && (!ReadsRecords() || staleRecords)) {
            Close();
            Create();
            folder.Lock(false);
            return;
        }
        AppendMessages(true);
        Close();
        if (stampStale)
            WriteStamp();
    }
    folder.Lock(false);
}

void FolderIndexC::ReadEntries()
{
    MsgListC& messages = folder.Messages();
    for (unsigned i = 0; i < messages.Size(); ++i) {
        MsgC* message = messages[i];
        message->SetIndexOffset(std::ftell(stream));
        if (!ReadEntry(message)) {
            DropEntry(message);
            break;
        }
    }
}

void FolderIndexC::Read()
{
    Trace(1, "Reading index file \"%s\"", file.data);
    if (!Open())
        return;
    ReadForm();
    ReadEntries();
    Close();
}

void FolderIndexC::Discard()
{
    if (file.length == 0)
        return;
    Close(true);
    std::vector<bool>().swap(heldRewrites);
    entriesBelow = 0;
    unlink(file.data);
    stat(file.data, &fileStatus);
    form = Form::Empty;
    summary.Forget();
}

void FolderIndexC::Remove()
{
    if (file.length > 0)
        unlink(file.data);
}

bool FolderIndexC::IsCurrent() const
{
    return fileStatus.st_mtime >= folder.ModTime();
}

bool FolderIndexC::StatusCacheIsCurrent() const
{
    return summary.IsCurrent(fileStatus.st_mtime);
}

bool FolderIndexC::SummaryPasses(bool (*test)(uint32_t status))
{
    if (file.length == 0)
        return false;
    if (!StatusCacheIsCurrent()) {
        Trace(1, "Checking index status: \"%s\"", file.data);
        summary.Forget();
        if (!Open())
            return false;
        summary.Read(stream);
        Close();
    }
    return summary.Passes(test);
}

bool FolderIndexC::BeginMatch()
{
    mismatch = false;
    matchNext = 0;
    if (!Open())
        return false;
    ReadForm();
    matchNext = firstEntry;
    return true;
}

// The body counts of the line at offset, without taking them.
static bool PeekCounts(FILE* index, long offset, long& bytes, long& lines)
{
    if (std::fseek(index, offset, SEEK_SET) != 0)
        return false;
    CharSpanC line;
    IndexLineT fields;
    if (!ReadIndexLine(index, line) || ParseIndexLine(line, fields) != 3)
        return false;
    bytes = fields.bytes;
    lines = fields.lines;
    return true;
}

// Cuts the stale rest of the file from offset, unless offset is its end.
void FolderIndexC::Truncate(long offset)
{
    std::fseek(stream, offset, SEEK_SET);
    std::fgetc(stream);
    if (std::feof(stream) || !folder.IsWritable())
        return;
    std::fflush(stream);
    if (ftruncate(fileno(stream), offset) != 0)
        Trace(1, "Could not cut index file %s", file.data);
    stampStale = true;
}

bool FolderIndexC::MatchEntry(MsgC* message)
{
    if (!stream || mismatch)
        return false;
    // Not the stream position: status changes made meanwhile (the pieces of
    // a joined message/partial set) rewrite earlier lines through it.
    long offset = matchNext;
    message->SetIndexOffset(offset);
    bool ok = true;
    // A line without an id could belong to any message: only counts that
    // fit make it this one's.
    if (message->Id().length == 0) {
        long bytes, lines;
        ok = PeekCounts(stream, offset, bytes, lines) &&
             folder.IndexCountsFit(message, bytes, lines);
    }
    ok = ok && ReadEntry(message);
    if (!ok) {
        Truncate(offset);
        DropEntry(message);
        mismatch = true;
        return false;
    }
    matchNext = std::ftell(stream);
    if (!folder.IndexCountsFit(message, message->BodyBytes(), message->BodyLines())) {
        Trace(1, "Fixing index entry for message %d", message->Number());
        message->ForgetBodyCounts();
        if (folder.IsWritable())
            RewriteEntry(message);
    }
    return true;
}

// A record that cannot be read, or of a message the folder cannot make
// from it, makes the whole index unfit: it was not written as it stands.
bool FolderIndexC::ReadRecords(long& scanFrom)
{
    scanFrom = 0;
    if (!folder.KeepsIndexRecords() || !Open())
        return false;
    std::rewind(stream);
    CharSpanC line;
    IndexStampC stamp;
    StampFit fit = StampFit::Stale;
    if (ReadIndexLine(stream, line) && stamp.Parse(line))
        fit = folder.FitsStamp(stamp);
    // The stamp is made good again once the folder is read.
    if (fit == StampFit::Stale) {
        stampStale = true;
        Close();
        return false;
    }
    form = Form::Records;
    firstEntry = std::ftell(stream);
    RecordedMessagesC taken =
        TakeRecordedMessages(folder, fileno(stream), firstEntry, fit, stamp.Size());
    scanFrom = taken.scanFrom;
    if (taken.ok) {
        Truncate(taken.end);
        Trace(1, "Took %u messages from index records of \"%s\"", folder.Messages().Size(),
              file.data);
    }
    if (fit == StampFit::Grown || !taken.ok)
        stampStale = true;
    Close();
    return taken.ok;
}

void FolderIndexC::EndMatch(bool opened)
{
    if (!opened) {
        Sync();
        return;
    }
    Close();
    RefreshStatus();
    Update();
}
