#include "mailstore/FileFolderMsgC.h"

#include "content/HeaderC.h"
#include "foundation/MimeLineReaderC.h"
#include "mailstore/FileFolderC.h"

FileFolderMsgC::FileFolderMsgC(FileFolderC* folder, int messageNumber, long headerOffset)
    : MsgC(folder), fileFolder(folder)
{
    number = messageNumber;
    body->headerOffset = headerOffset;
    body->messageFile = folder->name;
}

bool FileFolderMsgC::ReadHeaders(MimeLineReaderC* in)
{
    if (!fileFolder->OpenFile())
        return false;
    // The list needs only a few of the lines: the rest are read again
    // from the folder file when asked for.
    bool ok = in ? ScanHeaders(*in, KeptHeaders::None)
                 : ScanHeaders(fileFolder->Stream(), KeptHeaders::None);
    fileFolder->CloseFile();
    return ok;
}

// The lines are read into a part of their own by the rules of the first
// read; the root part keeps the content facts that read gave it.
void FileFolderMsgC::ReadHeadersAgain()
{
    if (!fileFolder->OpenFile())
        return;
    MsgPartC block;
    block.msg = this;
    block.messageFile = body->messageFile;
    block.headerOffset = body->headerOffset;
    if (block.ScanHeaders(fileFolder->Stream(), SeparatorFn()))
        body->TakeHeaders(block);
    fileFolder->CloseFile();
}

bool FileFolderMsgC::MeasureBody(MimeLineReaderC* shared)
{
    if (bodyKnown || body->bodyBytes >= 0)
        return true;
    if (!fileFolder->OpenFile())
        return false;
    bool ok;
    if (shared) {
        ok = shared->Seek(body->bodyOffset) && MeasureWith(*shared);
    } else {
        FILE* fp = fileFolder->Stream();
        ok = fseeko(fp, body->bodyOffset, SEEK_SET) == 0;
        if (ok) {
            MimeLineReaderC in(fp);
            ok = MeasureWith(in);
        }
    }
    fileFolder->CloseFile();
    return ok;
}

// Reads from the body's start (where in stands) to the separator line,
// which is left unread.
bool FileFolderMsgC::MeasureWith(MimeLineReaderC& in)
{
    PartLineTestFn endsBody = SeparatorFn();
    long firstLine = in.Lines();
    bool previousBlank = true;
    // The last two bytes of the body, for the framing's empty line.
    char last = 0, beforeLast = 0;
    while (in.Next() > 0) {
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
    if (!fileFolder->OpenFile())
        return false;
    FILE* fp = fileFolder->Stream();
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

bool FileFolderMsgC::GetPartTextHeld(MsgPartC* part, StringC& out, bool headers,
                                     bool externalHeaders, bool bodyText)
{
    bool unescape = bodyText && CheckSafeFroms();
    if (!fileFolder->OpenFile())
        return false;
    bool ok = part->GetText(out, fileFolder->Stream(), headers, externalHeaders, bodyText,
                            unescape);
    fileFolder->CloseFile();
    return ok;
}

bool FileFolderMsgC::HeaderBlockEnded() const
{
    return body->extHeaders || body->bodyOffset > body->headerOffset + body->headerBytes;
}

bool FileFolderMsgC::GetStoredBody(StringC& out)
{
    BodyBytes();
    if (!fileFolder->OpenFile())
        return false;
    bool ok = body->GetText(out, fileFolder->Stream(),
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
    if (!fileFolder->OpenFile())
        return false;
    bool ok = part->GetData(out, fileFolder->Stream());
    fileFolder->CloseFile();
    return ok;
}

bool FileFolderMsgC::GetHeaderBlock(StringC& out)
{
    return GetHeaderBlockHeld(out);
}

bool FileFolderMsgC::GetHeaderBlockHeld(StringC& out)
{
    if (!fileFolder->OpenFile())
        return false;
    bool ok = GetHeaderText(fileFolder->Stream(), out);
    fileFolder->CloseFile();
    return ok;
}

bool FileFolderMsgC::WriteBody(FILE* out, bool addBlank, bool escapeFroms)
{
    if (!bodyKnown)
        ScanBody();
    if (!fileFolder->OpenFile())
        return false;
    bool ok = CopyBody(fileFolder->Stream(), out, addBlank, escapeFroms);
    fileFolder->CloseFile();
    return ok;
}

void FileFolderMsgC::CheckFroms(const CharSpanC&)
{
}
