#include "mailstore/FileFolderMsgC.h"

#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "foundation/FromLinePattern.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/RangeWriterC.h"
#include "mailstore/IndexRecordC.h"
#include "mailstore/FileFolderC.h"
#include "mailstore/HeaderBlockWriteBack.h"
#include "mailstore/PositionedReaderC.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

using Reach = PositionedReaderC::Reach;

FileFolderMsgC::FileFolderMsgC(FileFolderC* folder, int messageNumber, long headerOffset)
    : MsgC(folder), fileFolder(folder)
{
    number = messageNumber;
    body->headerOffset = headerOffset;
    body->messageFile = folder->name;
}

// A record whose texts are not stored has its block read through a root
// part of its own, as a scan reads it.
FileFolderMsgC::FileFolderMsgC(FileFolderC* folder, int messageNumber, const IndexRecordC& record)
    : MsgC(folder, RootLetGoT()), fileFolder(folder)
{
    number = messageNumber;
    extent.headerOffset = record.headerOffset;
    if (record.Has(IndexRecordC::READ_BLOCK)) {
        auto root = std::make_unique<MsgPartC>();
        root->msg = this;
        root->headerOffset = record.headerOffset;
        root->messageFile = folder->name;
        body.Hold(std::move(root));
    }
}

bool FileFolderMsgC::ReadHeaders(MimeLineReaderC* in)
{
    // The first read of a message's block: through the scan's reader, or
    // where an index record the folder checked (or proved by its stamp)
    // says it stands.  There is nothing read before to check it against.
    if (!fileFolder->OpenFile())
        return false;
    FILE* fp = fileFolder->Stream();
    // The sample is taken from the scan's reader, whose block holds the
    // header block's start already; without one it stays as it was (a
    // record gave it, or it is taken when a record is written).
    char start[IndexRecordC::sampleBytes];
    unsigned got = 0;
    if (in) {
        // The header scan moves to the block's start itself.
        MimeLineReaderC::MarkT mark = in->Mark();
        bool placed = in->Seek(HeaderOffset());
        while (placed && got < sizeof start &&
               in->Next(static_cast<long>(sizeof start - got)) > 0) {
            std::memcpy(start + got, in->Piece().data, in->Piece().length);
            got += in->Piece().length;
        }
        in->Return(mark);
    }
    // The list needs only a few of the lines: the rest are read again
    // from the folder file when asked for.
    bool ok = in ? ScanHeaders(*in, KeptHeaders::None) : ScanHeaders(fp, KeptHeaders::None);
    fileFolder->CloseFile();
    if (in)
        sample = ok ? SampleOf(start, got) : HeaderSampleC();
    return ok;
}

FileFolderMsgC::HeaderSampleC FileFolderMsgC::SampleOf(const char* start, unsigned got) const
{
    if (got < IndexRecordC::SampleLength(HeaderBytes()))
        return {};
    return {IndexRecordC::HeaderSample(start, HeaderBytes()), HeaderBytes()};
}

void FileFolderMsgC::ReadSample()
{
    sample = {};
    if (uint64_t now = fileFolder->Reader().SampleNow(*this))
        sample = {now, HeaderBytes()};
}

uint64_t FileFolderMsgC::HeaderSample()
{
    // A block written anew by a save (a status line added) has other
    // bytes: its sample is taken again from the file.
    if (!SampleHolds())
        ReadSample();
    return sample.hash;
}

FileFolderMsgC* FileFolderMsgC::Of(MsgC* message)
{
    bool own = message && (message->IsUnixMsg() || message->IsMmdfMsg());
    return own ? static_cast<FileFolderMsgC*>(message) : nullptr;
}

bool FileFolderMsgC::StartAsRead(CharSpanC& separator, uint64_t& taken) const
{
    separator = SeparatorLine();
    taken = sample.hash;
    return SampleHolds();
}

// The new block of a message the save copied begins with the bytes its
// sample was taken from: only its size is new.  Any other is read again.
void FileFolderMsgC::TakeStartAgain()
{
    if (startWrittenAsStored && sample.hash != 0) {
        sample.headerBytes = HeaderBytes();
        startWrittenAsStored = false;
        return;
    }
    ReadSample();
}

CharSpanC FileFolderMsgC::SeparatorLine() const
{
    return CharSpanC();
}

// Line by line as the body scan reads them, but in memory; a format with a
// separator lead looks only at the lines that begin with it.
bool FileFolderMsgC::HoldsSeparator(const CharSpanC& text)
{
    PartLineTestFn endsBody = SeparatorFn();
    const int lead = SeparatorLead();
    const char* end = text.data + text.length;
    bool previousBlank = true;
    for (const char* line = text.data; line < end;) {
        const char* next = static_cast<const char*>(std::memchr(line, '\n', end - line));
        next = next ? next + 1 : end;
        CharSpanC piece(line, static_cast<unsigned>(next - line));
        if ((lead < 0 || *line == lead) && endsBody(this, piece, previousBlank))
            return true;
        previousBlank = piece.length == 1 || (piece.length == 2 && line[0] == '\r');
        line = next;
    }
    return false;
}

// The message began with what the record was written from, whatever a block
// read now shows.
void FileFolderMsgC::TakeRecord(const IndexRecordC& record)
{
    sample = {record.headerSample, record.headerBytes};
    if (!record.Has(IndexRecordC::READ_BLOCK)) {
        TakeIndexRecord(record);
        return;
    }
    ReadHeaders();
    TakeIndexCounts(record.status, record.bodyBytes, record.bodyLines);
    LetHeadersGo();
}

void FileFolderMsgC::FillIndexRecord(IndexRecordC& record)
{
    MsgC::FillIndexRecord(record);
    record.flags &= ~static_cast<unsigned>(IndexRecordC::FOREIGN);
    record.headerSample = HeaderSample();
}

// The lines are read into a part of their own by the rules of the first
// read; the root part keeps the content facts that read gave it.  A root
// built again reads its block itself, content facts and all.
void FileFolderMsgC::ReadHeadersAgain()
{
    // A root made anew knows nothing of where its block stood: the block is
    // checked against the extent the storage holds.
    if (!body->headersScanned && body->headerBytes < 0)
        RestoreExtent(*body);
    PositionedReaderC& reader = fileFolder->Reader();
    FILE* fp = reader.Place(*this, Reach::Start);
    if (!fp)
        return;
    // The lines read must end the block where the first read ended it:
    // else they are no longer this message's, and go.
    if (!body->headersScanned) {
        long headerBytes = HeaderBytes();
        if (body->ScanHeaders(fp, SeparatorFn()) &&
            !reader.BlockFound(*this, body->headerBytes == headerBytes)) {
            body->ClearHeaders();
            body->headerBytes = headerBytes;
        }
        reader.Release();
        return;
    }
    MsgPartC block;
    block.msg = this;
    block.messageFile = body->messageFile;
    block.headerOffset = body->headerOffset;
    if (block.ScanHeaders(fp, SeparatorFn()) &&
        reader.BlockFound(*this, block.headerBytes == HeaderBytes()))
        body->TakeHeaders(block);
    reader.Release();
}

bool FileFolderMsgC::RootIsPlain() const
{
    const MsgPartC* root = body.IfHeld();
    return root && root->headersScanned && !root->bodyScanned && !root->child &&
           !root->embeddedMsg && root->dataFile.length == 0 && bodyKnown && !IsPartial() &&
           !IsInUse();
}

void FileFolderMsgC::LetHeadersGo()
{
    if (RootIsPlain())
        LetRootGo();
    else if (body.IfHeld())
        DropHeaders();
}

void FileFolderMsgC::BuildRootPart()
{
    auto built = std::make_unique<MsgPartC>();
    MsgPartC* root = built.get();
    root->msg = this;
    root->messageFile = fileFolder->name;
    root->headerOffset = extent.headerOffset;
    body.Hold(std::move(built));
    headersDropped = false;
    // The extent as read is what the block is checked against before it
    // is read again.
    RestoreExtent(*root);
    ReadHeadersAgain();
    RestoreExtent(*root);
    root->SetPartNumber("1");
}

// The block and the body lie one after the other in the file, the block's
// empty line between them: one read takes both, and a read of the body
// after one of the block goes on where that one stopped.
bool FileFolderMsgC::ReadSearchTexts(StringC& out, bool withBody, CharSpanC& block, CharSpanC& text)
{
    if (body.IfHeld() || !bodyKnown || extent.headerBytes < 0 || extent.bodyOffset < 0 ||
        extent.bodyBytes < 0 || extent.headerOffset + extent.headerBytes > extent.bodyOffset)
        return false;
    if (withBody && (extent.externalHeaders || extent.externalBody))
        return false;
    long end = withBody ? extent.bodyOffset + extent.bodyBytes
                        : extent.headerOffset + extent.headerBytes;
    // out holds nothing yet, or the block as a read without the body left it.
    if (out.length != 0 && out.length != static_cast<unsigned long>(extent.headerBytes))
        return false;
    long from = extent.headerOffset + out.length;
    if (end - extent.headerOffset > 0x7fffffffL)
        return false;
    PositionedReaderC& reader = fileFolder->Reader();
    FILE* fp = reader.Place(*this, Reach::Start, from);
    if (!fp)
        return false;
    unsigned held = out.length;
    bool ok = from == end || (out.AppendFile(fp, static_cast<int>(end - from)) &&
                              out.length - held == static_cast<unsigned>(end - from));
    reader.Release();
    if (!ok ||
        !reader.BlockRead(*this, CharSpanC(out.data, static_cast<unsigned>(extent.headerBytes))))
        return false;
    unsigned bodyStart = static_cast<unsigned>(extent.bodyOffset - extent.headerOffset);
    if (withBody &&
        !reader.BodyStands(*this, CharSpanC(out.data + bodyStart, out.length - bodyStart)))
        return false;
    if (withBody) {
        // As GetPartTextHeld reads a body whose "From " lines are not
        // checked yet: the check takes the stored text.
        if (!IsSet(MSG_FROMS_CHECKED))
            CheckFroms(CharSpanC(out.data + bodyStart, out.length - bodyStart));
        if (CheckSafeFroms())
            UnescapeFromLines(out, bodyStart);
        text = CharSpanC(out.data + bodyStart, out.length - bodyStart);
    }
    block = CharSpanC(out.data, static_cast<unsigned>(extent.headerBytes));
    return true;
}

bool FileFolderMsgC::MeasureBody(MimeLineReaderC* shared)
{
    if (bodyKnown || body->bodyBytes >= 0)
        return true;
    // The scan's reader reads the file as it stands.
    FILE* fp = nullptr;
    if (shared ? !fileFolder->OpenFile() : !(fp = fileFolder->Reader().Place(*this, Reach::Block)))
        return false;
    bool ok;
    if (shared) {
        ok = shared->Seek(body->bodyOffset) && MeasureWith(*shared);
    } else {
        ok = fseeko(fp, body->bodyOffset, SEEK_SET) == 0;
        if (ok) {
            MimeLineReaderC in(fp);
            ok = MeasureWith(in);
        }
    }
    fileFolder->CloseFile();
    return ok;
}

int FileFolderMsgC::SeparatorLead() const
{
    return -1;
}

// Reads from the body's start (where in stands) to the separator line,
// which is left unread.
bool FileFolderMsgC::MeasureWith(MimeLineReaderC& in)
{
    PartLineTestFn endsBody = SeparatorFn();
    int lead = SeparatorLead();
    long firstLine = in.Lines();
    bool previousBlank = true;
    // The last two bytes of the body, for the framing's empty line.
    char tail[2] = {0, 0};
    char& beforeLast = tail[0];
    char& last = tail[1];
    for (;;) {
        if (lead >= 0)
            in.SkipLinesNotStarting(static_cast<char>(lead), tail);
        if (in.Next() == 0)
            break;
        CharSpanC piece = in.Piece();
        if (in.LineStart() && endsBody(this, piece, previousBlank)) {
            in.Unread();
            break;
        }
        beforeLast = piece.length > 1 ? piece.data[piece.length - 2] : last;
        last = piece.data[piece.length - 1];
        previousBlank = in.BlankLine();
    }
    if (in.Failed())
        return false;
    long bytes = in.Position() - body->bodyOffset;
    long lines = in.Lines() - firstLine;
    // As after a body scan: the empty line before the next separator line
    // is the format's, not the body's.
    if (type == UNIX_MSG && bytes > 0 && last == '\n' && (bytes == 1 || beforeLast == '\n')) {
        --bytes;
        if (lines > 0)
            --lines;
    }
    body->bodyBytes = bytes;
    body->bodyLines = lines;
    body->ComputeSizes();
    bodyKnown = true;
    return true;
}

bool FileFolderMsgC::ScanBody()
{
    FILE* fp = fileFolder->Reader().Place(*this, Reach::WithBody);
    if (!fp)
        return false;
    bool measured = !bodyKnown;
    bool ok = MsgC::ScanBody(fp);
    // A body that ran to the next separator line ends with the empty line
    // written before it, which belongs to the framing, not the body.  A
    // body that does not end so (the last one of a file another program
    // cut short) keeps every byte.
    // A broken body (a missing closing boundary) also ends there.
    if (measured && type == UNIX_MSG && body->bodyBytes > 0) {
        char tail[2] = {0, 0};
        long end = body->bodyOffset + body->bodyBytes;
        bool blankLast = false;
        if (body->bodyBytes == 1) {
            blankLast = fseeko(fp, end - 1, SEEK_SET) == 0 && std::fread(tail, 1, 1, fp) == 1 &&
                        tail[0] == '\n';
        } else {
            blankLast = fseeko(fp, end - 2, SEEK_SET) == 0 && std::fread(tail, 1, 2, fp) == 2 &&
                        tail[0] == '\n' && tail[1] == '\n';
        }
        if (blankLast) {
            body->bodyBytes--;
            if (body->bodyLines > 0)
                body->bodyLines--;
            body->ComputeSizes();
        }
    }
    fileFolder->CloseFile();
    return ok;
}

bool FileFolderMsgC::GetPartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                                 bool bodyText)
{
    return GetPartTextHeld(part, out, headers, externalHeaders, bodyText);
}

// The body's text before its "From " lines are checked is read once: the
// check takes the stored text, which is then unescaped in memory.
bool FileFolderMsgC::GetPartTextHeld(MsgPartC* part, StringC& out, bool headers,
                                     bool externalHeaders, bool bodyText)
{
    bool checkAfter = bodyText && !headers && externalHeaders && part == body.IfHeld() &&
                      !IsSet(MSG_FROMS_CHECKED);
    bool unescape = bodyText && !checkAfter && CheckSafeFroms();
    FILE* fp = fileFolder->Reader().Place(*this, bodyText ? Reach::WithBody : Reach::Block);
    if (!fp)
        return false;
    unsigned start = out.length;
    bool ok = part->GetText(out, fp, headers, externalHeaders, bodyText, unescape);
    fileFolder->CloseFile();
    if (ok && checkAfter) {
        CheckFroms(CharSpanC(out.data + start, out.length - start));
        if (CheckSafeFroms())
            UnescapeFromLines(out, start);
    }
    return ok;
}

bool FileFolderMsgC::CopyStored(RangeWriterC& out, const CharSpanC& before, const CharSpanC& after,
                                bool& copied)
{
    copied = false;
    startWrittenAsStored = false;
    const MsgPartC* root = body.IfHeld();
    bool external = root ? root->IsExternalBody() : extent.externalBody;
    long bytes = BodyBytes();
    long blockBytes = HeaderBytes();
    if ((root && !headersDropped) || external || !bodyKnown || bytes < 0 || blockBytes < 0 ||
        BodyOffset() != HeaderOffset() + blockBytes + 1)
        return true;
    PositionedReaderC& reader = fileFolder->Reader();
    FILE* fp = reader.Place(*this, Reach::WithBody);
    if (!fp)
        return false;
    int fd = fileno(fp);
    off_t headerOffset = HeaderOffset();
    off_t bodyOffset = BodyOffset();
    off_t bodyEnd = bodyOffset + bytes;
    // The block with the bytes before it where the framing may stand, then
    // the body's last byte with those after it, as many as the file holds:
    // in file order, so that a save reads them with those of the messages
    // that follow.
    std::string own, block, end;
    off_t lead = std::min<off_t>(before.length, headerOffset);
    long blockLength = lead + blockBytes + 1;
    // A block that cannot be read here is left to the line-by-line write,
    // which tells what failed.
    if (const char* at = reader.Bytes(headerOffset - lead, blockLength, own))
        block.assign(at, static_cast<size_t>(blockLength));
    off_t endAt = bytes > 0 ? bodyEnd - 1 : bodyEnd;
    for (long want = after.length + 1; want > 0 && end.empty(); --want) {
        if (const char* at = reader.Bytes(endAt, want, own))
            end.assign(at, static_cast<size_t>(want));
    }
    const char* statusLine = IsSet(MSG_NEW) ? "" : IsSet(MSG_READ) ? "Status: RO" : "Status: O";
    bool readable = !block.empty() && block.back() == '\n';
    StoredBlockC stored = readable ? SplitStoredBlock(CharSpanC(block.data() + lead,
                                                                static_cast<unsigned>(blockBytes)))
                                   : StoredBlockC();
    WriteBack written = readable ? WrittenBlock(stored.lines, CharSpanC(statusLine), bytes)
                                 : WriteBack::Changed;
    bool ok = true;
    if (written != WriteBack::Changed) {
        // Each piece of framing goes out as the file's own bytes where the
        // file holds it there.
        if (lead == before.length && std::memcmp(block.data(), before.data, before.length) == 0)
            ok = out.Range(fd, headerOffset - lead, headerOffset);
        else
            ok = out.Write(before.data, before.length);
        writtenHeaderOffset = out.Position();
        // A status line to add goes last, before the empty line, and ends
        // as that line does.
        if (written == WriteBack::StatusAdded) {
            std::string added = std::string(statusLine) + stored.lineEnd + stored.lineEnd;
            ok = ok && out.Range(fd, headerOffset, headerOffset + stored.lines.length) &&
                 out.Write(added.data(), added.size());
        } else {
            ok = ok && out.Range(fd, headerOffset, bodyOffset);
        }
        writtenBodyOffset = out.Position();
        ok = ok && out.Range(fd, bodyOffset, bodyEnd);
        // As a copy of the body: a last line without its newline gets one.
        unsigned skip = std::min<unsigned>(bytes > 0 ? 1 : 0, static_cast<unsigned>(end.size()));
        CharSpanC following(end.data() + skip, static_cast<unsigned>(end.size()) - skip);
        if (bytes > 0 && (end.empty() || end[0] != '\n'))
            ok = ok && out.Write("\n", 1);
        if (following.StartsWith(after))
            ok = ok && out.Range(fd, bodyEnd, bodyEnd + after.length);
        copied = true;
        // A status line added after the lines leaves the bytes a sample
        // covers as they were where the lines hold all of them.
        startWrittenAsStored = SampleHolds() && (written == WriteBack::Unchanged ||
                                                 stored.lines.length >= IndexRecordC::sampleBytes);
    }
    // The ranges are copied from the stream's file: they go out before it
    // closes.
    if (!fileFolder->StreamStaysOpen() && !out.Flush())
        ok = false;
    reader.Release();
    return ok;
}

bool FileFolderMsgC::BytesStand()
{
    return fileFolder->Reader().Stands(*this, Reach::WithBody);
}

bool FileFolderMsgC::HeaderBlockEnded() const
{
    if (!body.IfHeld())
        return extent.externalHeaders ||
               extent.bodyOffset > extent.headerOffset + extent.headerBytes;
    return body->extHeaders || body->bodyOffset > body->headerOffset + body->headerBytes;
}

bool FileFolderMsgC::GetStoredBody(StringC& out)
{
    BodyBytes();
    FILE* fp = fileFolder->Reader().Place(*this, Reach::WithBody);
    if (!fp)
        return false;
    bool ok = body->GetText(out, fp,
                            PartPieces::ExternalHeaders | PartPieces::Body, StoredFroms::Keep);
    fileFolder->CloseFile();
    return ok;
}

bool FileFolderMsgC::GetPartData(MsgPartC* part, StringC& out)
{
    return GetPartDataHeld(part, out);
}

bool FileFolderMsgC::GetPartDataHeld(MsgPartC* part, StringC& out)
{
    FILE* fp = fileFolder->Reader().Place(*this, Reach::WithBody);
    if (!fp)
        return false;
    bool ok = part->GetData(out, fp);
    fileFolder->CloseFile();
    return ok;
}

bool FileFolderMsgC::GetHeaderBlock(StringC& out)
{
    return GetHeaderBlockHeld(out);
}

bool FileFolderMsgC::GetHeaderBlockHeld(StringC& out)
{
    FILE* fp = fileFolder->Reader().Place(*this, Reach::Block);
    if (!fp)
        return false;
    bool ok = GetHeaderText(fp, out);
    fileFolder->CloseFile();
    return ok;
}

bool FileFolderMsgC::WriteBody(FILE* out, bool addBlank, bool escapeFroms)
{
    if (!bodyKnown)
        ScanBody();
    FILE* fp = fileFolder->Reader().Place(*this, Reach::WithBody);
    if (!fp)
        return false;
    bool ok = CopyBody(fp, out, addBlank, escapeFroms);
    fileFolder->CloseFile();
    return ok;
}

void FileFolderMsgC::CheckFroms(const CharSpanC&)
{
}
