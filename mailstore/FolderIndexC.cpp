#include "mailstore/FolderIndexC.h"

#include "foundation/CountedStream.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/IndexLine.h"
#include "mailstore/IndexedFolderC.h"
#include "mailstore/FolderBasicsC.h"
#include "content/MsgListC.h"
#include "mailstore/MsgC.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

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

void FolderIndexC::Close(bool force)
{
    CloseCounted(stream, openCount, force, "Closing index file ", file);
    if (!stream)
        appendEnd = -1;
}

void FolderIndexC::RefreshStatus()
{
    if (openCount == 0 && file.length > 0)
        stat(file.data, &fileStatus);
}

// Eight hexadecimal digits, as "%08x" writes a 32-bit number.
static char* PutHex(char* at, uint32_t value)
{
    for (int i = 7; i >= 0; --i) {
        at[i] = "0123456789abcdef"[value & 15];
        value >>= 4;
    }
    return at + 8;
}

// The line "%08x %08x %08x %s\n", put together without a format: the first
// scan of a folder writes one per message.
void FolderIndexC::WriteLine(uint32_t status, long bytes, long lines, const StringC& id)
{
    char numbers[27];
    char* at = PutHex(numbers, status & ~static_cast<uint32_t>(MSG_VIEWED));
    *at++ = ' ';
    at = PutHex(at, static_cast<uint32_t>(bytes));
    *at++ = ' ';
    at = PutHex(at, static_cast<uint32_t>(lines));
    *at = ' ';
    std::fwrite(numbers, 1, sizeof numbers, stream);
    if (id.data)
        std::fputs(id.data, stream);
    std::fputc('\n', stream);
}

long FolderIndexC::AppendEntry(uint32_t status, long bytes, long lines, const StringC& id)
{
    if (!Open())
        return -1;
    // Right after an append the stream stands at the end: a seek to the
    // end would flush and look up the file's size for every line.
    long offset = std::ftell(stream);
    if (offset < 0 || offset != appendEnd)
        offset = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    if (offset >= 0) {
        WriteLine(status, bytes, lines, id);
        appendEnd = std::ftell(stream);
    }
    Close();
    RefreshStatus();
    if (offset >= 0) {
        statusSummary |= status & ~static_cast<uint32_t>(MSG_VIEWED);
        summaryTime = std::time(nullptr);
    }
    return offset;
}

bool FolderIndexC::RewriteEntry(MsgC* message)
{
    if (message->IsImap())
        return true;
    if (!Open())
        return false;
    if (message->IndexOffset() < 0 || std::fseek(stream, message->IndexOffset(), SEEK_SET) != 0) {
        Close();
        return false;
    }
    WriteLine(message->Status(), message->BodyBytes(), message->BodyLines(), message->Id());
    std::fflush(stream);
    Close();
    RefreshStatus();
    statusSummary = 0;
    summaryTime = 0;
    return true;
}

static void AppendFor(FolderIndexC& index, MsgC* message)
{
    message->SetIndexOffset(index.AppendEntry(message->Status(), message->BodyBytes(),
                                              message->BodyLines(), message->Id()));
}

void FolderIndexC::Create()
{
    folder.Lock(true);
    Close(true);
    Trace(1, "Creating index file %s", file.data);
    stream = file.length > 0 ? OpenRegularStream(file.data, "w") : nullptr;
    if (!stream) {
        // Said once: a folder whose index cannot be made still works, and
        // every scan would try again.
        if (!createReported) {
            createReported = true;
            StringC text = "Could not create index file \"" + file + "\".\n" +
                           SystemErrorText(errno);
            ReportMessage(text.data, ERROR_MESSAGE);
        }
        folder.Lock(false);
        return;
    }
    createReported = false;
    openCount = 1;
    statusSummary = 0;
    MsgListC& messages = folder.Messages();
    for (unsigned i = 0; i < messages.Size(); ++i)
        AppendFor(*this, messages[i]);
    Close();
    chmod(file.data, FolderBasics().folderFileMode);
    stat(file.data, &fileStatus);
    folder.Lock(false);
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
        std::rewind(stream);
        bool atEnd = std::feof(stream) != 0;
        bool recreated = false;
        MsgListC& messages = folder.Messages();
        for (unsigned i = 0; i < messages.Size(); ++i) {
            MsgC* message = messages[i];
            if (!atEnd) {
                message->SetIndexOffset(std::ftell(stream));
                if (message->ReadIndexEntry(stream))
                    continue;
                if (!std::feof(stream)) {
                    message->SetIndexOffset(-1);
                    Close();
                    Create();
                    recreated = true;
                    break;
                }
                atEnd = true;
            }
            AppendFor(*this, message);
        }
        if (!recreated)
            Close();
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
        MsgListC& messages = folder.Messages();
        for (unsigned i = 0; i < messages.Size(); ++i) {
            if (messages[i]->IndexOffset() < 0)
                AppendFor(*this, messages[i]);
        }
        Close();
    }
    folder.Lock(false);
}

void FolderIndexC::Read()
{
    Trace(1, "Reading index file \"%s\"", file.data);
    if (!Open())
        return;
    std::rewind(stream);
    MsgListC& messages = folder.Messages();
    for (unsigned i = 0; i < messages.Size(); ++i) {
        MsgC* message = messages[i];
        message->SetIndexOffset(std::ftell(stream));
        if (!message->ReadIndexEntry(stream)) {
            message->SetIndexOffset(-1);
            break;
        }
    }
    Close();
}

void FolderIndexC::Discard()
{
    if (file.length == 0)
        return;
    Close(true);
    unlink(file.data);
    stat(file.data, &fileStatus);
    statusSummary = 0;
    summaryTime = 0;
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
    return summaryTime != 0 && summaryTime >= fileStatus.st_mtime;
}

bool FolderIndexC::SummaryPasses(bool (*test)(uint32_t status))
{
    if (file.length == 0)
        return false;
    if (!StatusCacheIsCurrent())
        ReadStatusSummary();
    return summaryTime != 0 && test(statusSummary);
}

// Whole lines, however long: a long id must not end the summary early.
void FolderIndexC::ReadStatusSummary()
{
    if (file.length == 0 || StatusCacheIsCurrent())
        return;
    Trace(1, "Checking index status: \"%s\"", file.data);
    statusSummary = 0;
    summaryTime = 0;
    if (!Open())
        return;
    std::rewind(stream);
    CharSpanC line;
    while (ReadIndexLine(stream, line)) {
        IndexLineT fields;
        if (ParseIndexLine(line, fields) >= 1)
            statusSummary |= fields.status;
    }
    Close();
    summaryTime = std::time(nullptr);
}

bool FolderIndexC::BeginMatch()
{
    mismatch = false;
    matchNext = 0;
    if (!Open())
        return false;
    std::rewind(stream);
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
    ok = ok && message->ReadIndexEntry(stream);
    if (!ok) {
        Truncate(offset);
        message->SetIndexOffset(-1);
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
