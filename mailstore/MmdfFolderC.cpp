#include "mailstore/MmdfFolderC.h"

#include "content/HeaderC.h"
#include "content/MimeLineReaderC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/FileUtils.h"
#include "mailstore/MailStoreHostC.h"
#include "mailstore/MmdfMsgC.h"

#include <ctime>
#include <optional>
#include <string>

static void Trace(const StringC& text)
{
    std::printf("%s\n", text.data ? text.data : "");
    std::fflush(stdout);
}

static StringC Seconds(time_t since)
{
    return StringC(std::to_string(std::time(nullptr) - since).c_str());
}

static bool IsSeparatorPiece(const MimeLineReaderC& in)
{
    return in.LineStart() && IsMmdfSeparator(nullptr, in.Piece(), false);
}

MmdfFolderC::MmdfFolderC(const char* folderName, bool create)
    : FileFolderC(folderName, FOLDER_MMDF, create)
{
    if (!opened || fileStatus.st_size <= 0 || !OpenFile())
        return;
    MimeLineReaderC in(Stream());
    bool separatorFirst = in.Next() > 0 && IsSeparatorPiece(in);
    CloseFile();
    if (!separatorFirst) {
        StringC text = name + " is not an MMDF-format mail folder.\n" +
                       "An MMDF folder begins with a line containing four ctrl-A's.";
        ReportMessage(text.data, ERROR_MESSAGE);
        opened = false;
    }
}

bool MmdfFolderC::Scan()
{
    return RunScan(false);
}

bool MmdfFolderC::ScanNew()
{
    return RunScan(true);
}

// Reads the messages from offset from on.  Separator lines are passed
// over; any other line begins a message, whose body ends at its closing
// separator line, so text between a closing and an opening separator line
// becomes a message of its own.
bool MmdfFolderC::ReadMessages(long from, bool matchIndex, bool showNew)
{
    MailStoreHostC& host = MailStoreHost();
    FILE* fp = Stream();
    bool progress = host.MainWindowShown();
    bool indexOpened = matchIndex && BeginIndexMatch();
    MsgC* firstNew = nullptr;
    MsgC* lastNew = nullptr;
    if (showNew && active)
        host.DeferMsgBoxRefresh(true);
    std::optional<MimeLineReaderC> in;
    bool ok = fseeko(fp, from, SEEK_SET) == 0;
    if (ok)
        in.emplace(fp);
    while (ok && in->Next() > 0) {
        if (IsSeparatorPiece(*in))
            continue;
        long headerOffset = in->PieceStart();
        if (progress)
            host.MainWindowMessage(
                (label + " - Scanning messages: " + StringC(std::to_string(msgList->Size()).c_str())).data);
        auto* message = new MmdfMsgC(this, static_cast<int>(msgList->Size()) + 1, headerOffset);
        msgList->Append(message);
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
            AddPartial(message);
        long next = message->BodyOffset() + message->BodyBytes();
        ok = fseeko(fp, next > headerOffset ? next : headerOffset + in->Piece().length, SEEK_SET) == 0;
        if (!ok)
            break;
        // Up to and including the closing separator line.
        in.emplace(fp);
        while (in->Next() > 0 && !(in->LineStart() && in->Piece().data[0] == '\1')) {
        }
    }
    if (progress)
        host.MainWindowMessage(
            (label + " - Scanning messages: " + StringC(std::to_string(msgList->Size()).c_str())).data);
    if (matchIndex)
        EndIndexMatch(indexOpened);
    if (showNew && active) {
        if (lastNew && host.ScrollToNew()) {
            host.ScrollToMsgItem(lastNew->Item());
            host.ScrollToMsgItem(firstNew->Item());
        }
        host.DeferMsgBoxRefresh(false);
    }
    return true;
}

bool MmdfFolderC::ScanFile()
{
    time_t started = std::time(nullptr);
    if (Debug1())
        Trace("Entering MmdfFolderC(" + StringC(BaseName(name)) + ")::Scan");
    if (!OpenFile())
        return false;
    if (msgList->Size() > 0)
        ClearMsgs();
    ReadMessages(0, true, false);
    CloseFile();
    scanned = true;
    SetChanged(false);
    UpdateIcon();
    MailStoreHost().MainWindowMessage(" ");
    if (Debug1())
        Trace("Leaving MmdfFolderC(" + StringC(BaseName(name)) + ")::Scan after " + Seconds(started) + " seconds");
    return true;
}

bool MmdfFolderC::ScanNewMessages()
{
    time_t started = std::time(nullptr);
    if (Debug1())
        Trace("Entering MmdfFolderC(" + StringC(BaseName(name)) + ")::ScanNew");
    if (!OpenFile())
        return true;
    MsgC* last = nullptr;
    for (unsigned i = msgList->Size(); i > 0 && !last; --i) {
        if ((*msgList)[i - 1]->IsMmdfMsg())
            last = (*msgList)[i - 1];
    }
    long from = 0;
    if (last) {
        FILE* fp = Stream();
        bool there = fseeko(fp, last->HeaderOffset(), SEEK_SET) == 0;
        if (there) {
            MimeLineReaderC in(fp);
            HeaderC* first = last->Headers();
            there = in.Next() > 0 && (last->HeaderBytes() == 0
                                          ? in.BlankLine()
                                          : first && in.Piece().StartsWith(first->key, 0, true));
        }
        if (!there) {
            CloseFile();
            return false;
        }
        from = last->BodyOffset() + last->BodyBytes();
    }
    ReadMessages(from, false, true);
    CloseFile();
    scanned = true;
    UpdateIndex();
    if (Debug1())
        Trace("Leaving MmdfFolderC(" + StringC(BaseName(name)) + ")::ScanNew after " + Seconds(started) + " seconds");
    return true;
}

bool MmdfFolderC::IndexCountsFit(MsgC* message, long bytes, long)
{
    if (!OpenFile())
        return true;
    FILE* fp = Stream();
    struct stat status;
    long end = message->BodyOffset() + bytes;
    bool fits = false;
    if (bytes >= 0 && fstat(fileno(fp), &status) == 0 && end <= status.st_size) {
        if (end == status.st_size) {
            fits = true;
        } else if (fseeko(fp, end, SEEK_SET) == 0) {
            MimeLineReaderC in(fp);
            fits = in.Next() > 0 && IsSeparatorPiece(in);
        }
    }
    CloseFile();
    return fits;
}

bool MmdfFolderC::WriteMsg(MsgC* message, FILE* out)
{
    bool ok = std::fwrite(MMDF_SEPARATOR, 1, MMDF_SEPARATOR_LENGTH, out) == MMDF_SEPARATOR_LENGTH;
    bool headerBlank = !message->IsMmdfMsg() || static_cast<MmdfMsgC*>(message)->HeaderBlockEnded();
    ok = ok && message->WriteHeaders(out, true, true, headerBlank);
    ok = ok && message->WriteBody(out, false, false);
    return ok && std::fwrite(MMDF_SEPARATOR, 1, MMDF_SEPARATOR_LENGTH, out) == MMDF_SEPARATOR_LENGTH;
}

// An empty file counts as ending with one.
static bool EndsWithNewline(const char* fileName)
{
    FILE* fp = std::fopen(fileName, "re");
    if (!fp)
        return true;
    bool ends = std::fseek(fp, -1, SEEK_END) != 0 || std::fgetc(fp) == '\n';
    std::fclose(fp);
    return ends;
}

bool MmdfFolderC::WriteFileMsg(HeaderC* headers, const char* bodyFile, FILE* out)
{
    bool ok = std::fwrite(MMDF_SEPARATOR, 1, MMDF_SEPARATOR_LENGTH, out) == MMDF_SEPARATOR_LENGTH;
    StringListC lines;
    for (HeaderC* header = headers; header; header = header->next)
        lines.Add(header->raw + "\n");
    ok = ok && AppendLines(lines, nullptr, FinalNewline::Add, out);
    ok = ok && CopyFile(bodyFile, nullptr, FinalNewline::Omit, FromLines::Copy, nullptr, out);
    // A body without a final newline would hide the closing separator line.
    if (ok && !EndsWithNewline(bodyFile))
        ok = std::fputc('\n', out) != EOF;
    return ok && std::fwrite(MMDF_SEPARATOR, 1, MMDF_SEPARATOR_LENGTH, out) == MMDF_SEPARATOR_LENGTH;
}
